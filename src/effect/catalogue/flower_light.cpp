/*
 * Keeps a light burning round a point by emitting short-lived particles on ticks of its own clock.
 * Each update reads the position and scale as they stand, so the setters change only what is
 * emitted afterwards. The soft glow, the streaks and the motes share one tick count, while the
 * ring has a slower one. The effect keeps no pointer to its particles, so hiding or ending it
 * stops the emission alone.
 */
#include "effect/catalogue/flower_light.h"

#include <bit>
#include <cmath>
#include <new>

#include "core/log.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/streak_path.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

// The flat quad and the camera-facing one of a glow or a ring, fading in over a tenth of the life and
// out from 0.7; growing from nothing to the size when `grow` is set.
void glow_pair(const char* texture, const D3DXVECTOR3& at, float size, std::uint32_t colour, double life, bool grow) {
  const float start = grow ? 0.0f : size;
  auto* flat = new (std::nothrow) CPrimitive(life, square(at, start, colour), 5);
  auto* facing = new (std::nothrow) CBillboard(life, square(at, start, colour), 5);
  // Each quad is tested by itself, so when one allocation fails the other still appears.
  for (CBillboard* b : {static_cast<CBillboard*>(flat), facing}) {
    if (!b) continue;
    if (grow) size_to(b, size, size, ease_sqrt);
    alpha_fade(b, 0.1f, 0.7f);
    b->depth_test = true;
    finish(b, texture);
  }
}

// A light streak from a circle round the centre, rising and drifting a little outward.
void streak(const D3DXVECTOR3& p, float s) {
  const float w = (0.2f + 0.2f * u()) * s;
  const float radius = (0.9f + 0.1f * u()) * 0.9f * s;
  const float a = random_angle();
  const D3DXVECTOR3 from = p + D3DXVECTOR3(radius * std::cos(a), 0.0f, radius * std::sin(a));
  auto* q = new (std::nothrow) CPrimitive(1.2, quad(from, 0.1f * w, 2.0f * w, 0x78969632u), 5);
  // The end lies 1.125 times as far out as the start: for a scale of 2 and a radius of 1.6 the
  // streak drifts out to 1.8, while it rises by at least 1.8.
  const D3DXVECTOR3 to(p.x + 1.125f * radius * std::cos(a), p.y + (1.8f + 0.9f * u()) * s / 2.0f,
                       p.z + 1.125f * radius * std::sin(a));
  if (finish(q, "ball_03")) sorvane::effect::catalogue::fly_streak(*q, from, to);
}

// A mote floating straight up from inside the circle (denser near the centre).
void mote(const D3DXVECTOR3& p, float s) {
  // An even draw of the radius, not of the area, makes the centre denser: half the motes start in
  // the inner half of the radius, which is a quarter of the area.
  const float fraction = u();
  const float a = random_angle();
  const float g = (0.2f + 0.2f * u()) * s;
  const D3DXVECTOR3 from = p + D3DXVECTOR3(fraction * s * std::cos(a), 0.0f, fraction * s * std::sin(a));
  auto* m = new (std::nothrow) CBillboard(1.4, quad(from, g, 2.0f * g, 0x5D969632u), 5);
  if (!finish(m, "ball_02")) return;
  m->depth_test = true;
  move_to(m, from + D3DXVECTOR3(0.0f, (2.0f + 0.5f * u()) * s, 0.0f), ease_linear);
  alpha_fade(m, 0.1f, 0.7f);
}

}  // namespace

namespace efEffect {

CFlowerLight::CFlowerLight(const D3DXVECTOR3& at, float s) : CEffect(16, 0.0, 1), position(at), scale(s) {}

// A null pointer keeps the last position.
void CFlowerLight::SetPosition(const D3DXVECTOR3* at) {
  if (at) position = *at;
}

void CFlowerLight::SetParam(std::uint32_t value) {
  // The word has to carry float bits: 0x3F800000 is a scale of 1, whereas the integer 1 would be
  // read as a tiny but finite scale and accepted.
  const float s = std::bit_cast<float>(value);
  if (std::isfinite(s)) {
    scale = s;
  } else if (!bad_scale_logged) {
    bad_scale_logged = true;
    DebugPrintf("effect 402: a scale that is not a finite number keeps the scale %g", static_cast<double>(scale));
  }
}

// This assigns and does not latch: a non-zero value that comes before the next update takes an
// earlier 0 back.
void CFlowerLight::SetParam3(std::uint32_t value) { ended = value == 0; }

void CFlowerLight::SetFlag(bool on, std::uint32_t) { shown = on; }

bool CFlowerLight::Update(double dt) {
  if (ended) return false;
  // Returning true keeps a hidden light alive; the test for the end stands first, so a hidden
  // light can still be ended.
  if (!shown) return true;
  const D3DXVECTOR3 p = position;
  const float s = scale;
  const std::uint32_t ticks = CountEffectTicks(0.1, time, dt);
  for (std::uint32_t i = 0; i < ticks; ++i) glow_pair("circle_02", p, 0.9f * s, 0x28969632u, 0.5, false);
  const std::uint32_t rings = CountEffectTicks(0.9, time, dt);
  for (std::uint32_t i = 0; i < rings; ++i) glow_pair("circle_11", p, 1.2f * s, 0x3C969632u, 2.4, true);
  for (std::uint32_t i = 0; i < ticks; ++i) streak(p, s);
  for (std::uint32_t i = 0; i < ticks; ++i) mote(p, s);
  return true;
}

}  // namespace efEffect

CEffect* efEffect::NewCFlowerLight(float scale, const D3DXVECTOR3& position) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  return new (std::nothrow) CFlowerLight(position, scale);
}
