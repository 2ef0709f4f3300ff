/*
 * Releases showers of leaf primitives as an accompaniment to two healing effects. Each spawner
 * refuses a non-finite request, starts its healing effect, then creates staggered emitters and
 * returns null even on success. An emitter turns elapsed time into batches of petals and ends once
 * its count is used up. A petal gets its whole course as tracks at birth, so the emitter keeps no
 * hold on it.
 */
#include "effect/catalogue/falling_petals.h"

#include <cmath>
#include <limits>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/area_healing.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/request_checks.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;

// Showers of `count_per_scale`·s petals from `lift`·h above the position, 0.2 s apart.
void showers(int n, const D3DXVECTOR3& p, float s, float h, float lift, float reach_per_scale, float count_per_scale) {
  // The limit is applied before the cast, because converting a double beyond the int range is
  // undefined.
  const auto count = static_cast<int>(sorvane::effect::catalogue::bounded_count(
      static_cast<double>(count_per_scale * s), std::numeric_limits<int>::max(), "a petal count"));
  for (int i = 0; i < n; ++i) {
    auto* shower = new (std::nothrow) efEffect::CSakura();
    if (!shower) return;
    shower->time = -0.2 * i;
    shower->centre = p + D3DXVECTOR3(0.0f, lift * h, 0.0f);
    shower->spread = 1.4f * reach_per_scale * s;
    shower->petal_count = count;
    shower->floor_height = p.y;
  }
}

// The height the command's word gives, 0 when it is not finite.
float petal_height(float value) { return sorvane::effect::catalogue::finite_or_zero(value, "a height"); }

}  // namespace

namespace efEffect {

bool CSakura::Update(double dt) {
  // A step of 0.05 s is worth about 50 petals, so one long frame can use up a whole small shower.
  const std::uint32_t n = 10u * CountEffectTicks(0.01, time, dt);
  for (std::uint32_t i = 0; i < n; ++i) {
    const double r = sorvane::Xorshift::shared_uniform_double(0.0, 1.0);
    const float a = random_angle();
    const float b = random_angle();
    const float u1 = u();
    const float c = random_angle();
    const float u2 = u();
    const auto k = static_cast<int>(sorvane::Xorshift::shared_next() % 100u);
    const float u3 = u();
    const float u4 = u();
    const double life = (0.9 + 0.2 * r) * petal_life;
    // The absolute sine keeps the burst in the upper half. The horizontal part has length 0.7
    // whatever the angle, so the normalisation never meets a zero vector.
    D3DXVECTOR3 d(0.7f * std::cos(a), std::fabs(std::sin(b)), 0.7f * std::sin(a));
    D3DXVec3Normalize(&d, &d);
    const D3DXVECTOR3 start = centre + d;
    const float z = petal_size * (0.75f + 0.5f * u1);
    auto* petal = new (std::nothrow) CPrimitive(life, square(start, z, colour, c), 2);
    if (finish(petal, texture_name.c_str())) {
      const float reach = spread * (0.6f + 0.3f * u2);
      // The middle stop lies at 70 % of the horizontal way to the resting point, while still
      // rising by 0.7 of the reach times d.y.
      const D3DXVECTOR3 stop(start.x + 0.7f * 1.3f * reach * d.x, start.y + 0.7f * reach * d.y,
                             start.z + 0.7f * 1.3f * reach * d.z);
      const D3DXVECTOR3 rest(start.x + 1.3f * reach * d.x, floor_height, start.z + 1.3f * reach * d.z);
      petal->SetTrack(kTrackPosition, tween_vec3_three_phase, curve_slot_number(k), &stop.x, 3, &rest.x);
      const float target[2] = {0.0f, z};
      // The first angle stays within 0.3π either way, the second within 8π, which is four turns.
      const float angles[2] = {(0.6f * u3 - 0.3f) * kPi, (16.0f * u4 - 8.0f) * kPi};
      petal->SetTrack(kTrackSize, tween_float_three_phase, ease_linear, target, 2, angles);
      alpha_fade(petal, 0.0f, 0.9f);
    }
    // A petal that could not be made counts too, so failed allocations cannot keep the emitter
    // alive.
    if (++emitted >= petal_count) return false;
  }
  return true;
}

}  // namespace efEffect

CEffect* SpawnEffect392(const D3DXVECTOR3& p, float s, float value) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  const float h = petal_height(value);
  efEffect::NewCHealing(s, h, p, 0.9f, 0xC86464C8u, 0, 0.0f);
  // At scale 2 this asks for two showers of 26 petals with a spread of 3.64.
  showers(2, p, s, h, 1.0f, 1.3f, 13.0f);
  return nullptr;
}

CEffect* SpawnEffect393(const D3DXVECTOR3& p, float s, float value) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  const float h = petal_height(value);
  new (std::nothrow) efEffect::CAreaHealing(p, 1.0f, 0, 0, 0, 1.2f * s, s, h);
  showers(3, p, s, h, 0.7f, 0.9f, 9.0f);
  return nullptr;
}
