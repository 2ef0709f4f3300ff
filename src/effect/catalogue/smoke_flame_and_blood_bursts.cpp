// Four bursts with no class of their own: a ground shock with a smoke puff (578), a twisting column of
// flames with two large glows (141, persistent, though it has nothing to hand back), a spray of blood
// splashes (26 and 513) and a single blood splash (467).
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::finite_request;

namespace {

constexpr float kPi = 3.14159265f;

// One blood splash of the texture at the point, growing to twice its size as its four cells run.
void blood_splash(const char* texture, const D3DXVECTOR3& at, float size, double delay) {
  FrameAnimation cells;
  cells.mode = 2;
  cells.duration = 0.7;
  cells.cell_width = cells.cell_height = 0.25f;
  cells.columns = cells.rows = 4;
  cells.count = 4;
  auto* splash = new (std::nothrow) CBBSprite(cells, square(at, size, 0xFFFFFFFFu), 2, 0.7);
  if (!splash) return;
  size_to(splash, 2.0f * size, 2.0f * size, ease_linear);
  alpha_fade(splash, 0.1f, 0.8f);
  splash->depth_test = false;
  splash->age = -delay;
  finish(splash, texture);
}

}  // namespace

CEffect* SpawnEffect578(const D3DXVECTOR3& p, float s) {
  if (!finite_request(p, s)) return nullptr;
  SpawnShockRing(p + D3DXVECTOR3(0.0f, 0.3f, 0.0f), 0xA06464C8u, 3.0f * s, 0xC8C85032u, 1.0f, 0.7);
  // The puff starts 0.2 s into its course.
  if (auto* smoke = new (std::nothrow)
          efEffect::CSmoke(p + D3DXVECTOR3(0.0f, 3.0f, 0.0f), 1.0f, 0.0f, s, 0xA0C8C8C8u, nullptr, 0.012))
    smoke->time = 0.2;
  PlayEffectSound("sb006", 100, 0.0);
  return nullptr;
}

CEffect* SpawnEffect141(const EffectCommand& command) {
  const D3DXVECTOR3& p = command.position;
  const float s = command.scale;
  if (!finite_request(p, s)) return nullptr;
  for (int i = 0; i < 20; ++i) {
    const float h = 0.05f * static_cast<float>(i) + s;
    const float b = (0.9f + 0.2f * u()) * h;
    const double life = 0.4 + 0.1 * sorvane::Xorshift::shared_uniform_double(0.0, 1.0);
    BillboardDesc d = quad(p - D3DXVECTOR3(0.0f, s, 0.0f), 0.5f * b, 0.0f, 0xC86464C8u);
    d.pivot = D3DXVECTOR2(0.0f, -1.0f);  // grows from its lower end
    auto* flame = new (std::nothrow) CBillboard(life, d, 5);
    if (!flame) continue;
    size_to(flame, 1.25f * b, 5.0f * b, ease_linear);
    const float twist = i % 2 == 1 ? kPi : -kPi;
    flame->SetTrack(kTrackAngle, tween_float, ease_sqrt, &twist, 1);
    alpha_fade(flame, 0.4f, 0.9f);
    flame->depth_test = false;
    flame->age = -0.05 * i;
    finish(flame, "ball_02");
  }
  for (const float q : {2.5f * s, 5.0f * s}) {
    auto* glow = new (std::nothrow) CBillboard(1.5, square(p, 0.0f, 0xFF6464C8u), 5);
    if (!glow) continue;
    size_to(glow, q, 2.0f * q, ease_sqrt);
    alpha_fade(glow, 0.1f, 0.8f);
    glow->depth_test = false;
    finish(glow, "ball_03");
  }
  PlayEffectSound("ef104", 100, 0.0);
  return nullptr;
}

CEffect* SpawnEffect26(const D3DXVECTOR3& p, float a) {
  if (!finite_request(p, a)) return nullptr;
  const float z = a / 3.0f;
  for (int i = 0; i < 24; ++i) {
    const float theta = random_angle();
    const float phi = random_angle();
    const float r = std::sqrt(u()) * 3.8f * z;
    const float size = (0.5f + 0.5f * u()) * z;
    blood_splash("blood_00", p + random_direction(theta, phi) * r, size, 0.28 + 0.02 * i);
  }
  blood_splash("blood_00", p, 2.8f * z, 0.0);
  for (const char* cue : {"ef098", "sb022", "sb023"}) PlayEffectSound(cue, 100, 0.0);
  return nullptr;
}

CEffect* SpawnEffect467(const D3DXVECTOR3& p, float s) {
  if (!finite_request(p, s)) return nullptr;
  blood_splash("blood_01", p, 2.8f * s / 3.0f, 0.0);
  PlayEffectSound("se089", 100, 0.0);
  return nullptr;
}
