/*
 * Builds two healing effects out of many short-lived pieces that are registered on their own and
 * can outlast the effect that made them. CHealing sends two streams of crosses up round an axis,
 * throws a burst from its top and, if cycles were asked for, scatters sparkles on a second clock.
 * CPointCure sends out turning discs, then one flash, and ends with it. Both find their one-time
 * moment by comparing the clock before and after the step. The functions that create them check
 * the request for values that are not finite first.
 */
#include "effect/catalogue/healing_spiral_and_point_cure.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/simple_heal_and_flashes.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;

// A blinking cross of the spiral or the burst at the point: registered with its picture, running 1.5
// times as fast as real time; null when it could not be made. Its colour's alpha is 0; the caller
// gives it its motion, then its blinking.
CBillboard* healing_cross(const D3DXVECTOR3& at, float size_scale, std::uint32_t rgb, float* angle) {
  // This gives 1.0 to 1.6 s of the cross's own time, about 0.67 to 1.07 s at the faster rate set
  // below.
  const double life = 2.0 * (0.5 + 0.3 * u());
  const float size = (0.4f + 0.6f * u()) * size_scale;
  *angle = random_angle();
  CBillboard* cross =
      finish(new (std::nothrow) CBillboard(life, square(at, size, rgb & 0xFFFFFFu, *angle), 5), "cross_00");
  if (cross) cross->time_scale = 1.5;
  return cross;
}

}  // namespace

namespace efEffect {

// Up to a radius of 3 the crosses keep the given scale; beyond that they grow by a sixth of it per
// unit, so a radius of 9 doubles them. The cycle count is held at 0 or above because Update ends
// after the burst only on exactly 0; a negative count would still play one cycle.
CHealing::CHealing(const D3DXVECTOR3* at, float spiral_radius, float column_height, float scale,
                   std::uint32_t heal_colour, int sparkle_cycles, float sparkle)
    : CEffect(16, 0.0, 1),
      position(at ? *at : D3DXVECTOR3(0, 0, 0)),
      radius(spiral_radius),
      height(column_height),
      size_scale((std::max(spiral_radius - 3.0f, 0.0f) / 6.0f + 1.0f) * scale),
      colour(heal_colour & 0xFFFFFFu),
      alpha(static_cast<int>(heal_colour >> 24)),
      cycles(std::max(sparkle_cycles, 0)),
      sparkle_size(sparkle) {
  for (const char* name : {"cross_00", "cross_01", "circle_01"}) resources.PreloadTexture(name);
  PlayEffectSound("ef071", 100, 0.0);
}

void CHealing::SetPosition(const D3DXVECTOR3* at) { StoreEffectPosition(&position, at); }

// Only the low byte counts: 0x180 sets 128, and 0x100 sets 0, which makes the next Update return
// false. Other values reach the crosses made afterwards, while the sparkles keep full alpha.
void CHealing::SetParam3(std::uint32_t value) { alpha = static_cast<int>(value & 0xFFu); }

D3DXVECTOR3 CHealing::centre() const { return position + D3DXVECTOR3(0.0f, 0.5f * height, 0.0f); }

bool CHealing::Update(double dt) {
  if (alpha == 0) return false;
  // cycle_clock leaves 0 once the sparkle cycles begin, which shuts the spiral off from then on.
  if (cycle_clock == 0.0) spiral(dt);
  // True in the one step that carries the clock past the spiral time, however long that step is,
  // so the burst comes once. The last pairs of the spiral have just been made above.
  if (time >= kSpiralTime && time - dt < kSpiralTime) {
    burst();
    if (cycles == 0) return false;
    if (sparkle_size > 0.0f) {
      SpawnHealSparkle(centre(), colour | 0xFF000000u, sparkle_size, kPi / 4.0f, 5.0 / 6.0, 0.0);
      PlayEffectSound("ef112", 100, 0.0);
    } else {
      PlayEffectSound("ef108", 100, 0.0);
    }
  }
  if (cycles == 0 || time < kSpiralTime) return true;
  // The step of the burst is counted in full on this clock, so a long one can bring the first
  // cycle at once.
  cycle_clock += dt;
  const std::uint32_t n = CountEffectTicks(0.05, cycle_clock, dt);
  for (std::uint32_t tick = 0; tick < n; ++tick) {
    // One cycle is a smaller and a larger sparkle, each 0.7 to 1.5 times the radius from the
    // centre; two cycles make four sparkles.
    for (const float kind : {2.6f, 4.0f}) {
      const double life = (1.0 + 0.5 * sorvane::Xorshift::shared_uniform_double(0.0, 1.0)) / 1.5;
      // Separate statements fix the order of the random draws, which would be unspecified inside
      // one argument list.
      const float a = random_angle();
      const float b = random_angle();
      const float d = (0.7f + 0.8f * u()) * radius;
      const float size = (0.8f + 0.4f * u()) * kind * size_scale;
      SpawnHealSparkle(centre() + d * random_direction(a, b), colour | 0xFF000000u, size, kPi / 4.0f, life, 0.0);
    }
    // cycles_done lives across updates, and reaching the count drops any ticks left in this step.
    if (++cycles_done >= cycles) return false;
  }
  return true;
}

void CHealing::spiral(double dt) {
  const std::uint32_t n = CountEffectTicks(1.0 / 150.0, time, dt);
  for (std::uint32_t tick = 0; tick < n; ++tick) {
    // Each tick gets its own moment within the step, so a long frame leaves no gap in the streams.
    const double t = (time - dt) + tick / 150.0;
    // A step may run past the end of the spiral, where 1 - k would be negative and its square root
    // NaN.
    const double k = std::min(t, kSpiralTime) / kSpiralTime;
    const auto theta = static_cast<float>(4.0 * kPi * k);
    // At k = 15/16 the fourth root of 1/16 still leaves half the radius, so the streams close in
    // mostly at the very end, after nearly two turns.
    const auto r = static_cast<float>(radius * std::sqrt(std::sqrt(1.0 - k)));
    const D3DXVECTOR3 axis(position.x, position.y + static_cast<float>(k) * height, position.z);
    const D3DXVECTOR3 o(r * std::cos(theta), 0.0f, r * std::sin(theta));
    for (const D3DXVECTOR3& at : {axis - o, axis + o}) {
      float angle = 0.0f;
      CBillboard* cross = healing_cross(at, size_scale, colour, &angle);
      if (!cross) continue;
      // The drop is 1 to 2 units whatever the height or radius of the spiral.
      move_to(cross, at - D3DXVECTOR3(0.0f, 1.0f + u(), 0.0f), ease_square);
      const float sign = (sorvane::Xorshift::shared_next() & 1u) != 0 ? -1.0f : 1.0f;
      const float to = angle + sign * (kTwoPi - kPi * u());
      cross->SetTrack(kTrackAngle, tween_float, ease_linear, &to, 1);
      flicker_to(cross, alpha);
    }
  }
}

void CHealing::burst() {
  const D3DXVECTOR3 top(position.x, position.y + height, position.z);
  for (int i = 0; i < 32; ++i) {
    float angle = 0.0f;
    CBillboard* cross = healing_cross(top, size_scale, colour, &angle);
    if (!cross) continue;
    // The sideways speed grows with the radius but the rise does not, so a wide heal sprays wider,
    // not higher.
    const float r = u() * radius;
    const float phi = random_angle();
    const float rise = 5.0f + 3.0f * u();
    ballistic(cross, D3DXVECTOR3(r * std::cos(phi), rise, r * std::sin(phi)), D3DXVECTOR3(0.0f, -10.0f, 0.0f),
              ease_linear);
    flicker_to(cross, alpha);
  }
}

CPointCure::CPointCure(const D3DXVECTOR3* at, float cure_size, std::uint32_t cure_colour, bool double_cross,
                       float factor)
    : CEffect(16, 0.0, 1),
      position(at ? *at : D3DXVECTOR3(0, 0, 0)),
      size(cure_size),
      colour(cure_colour),
      double_flash(double_cross),
      flash_factor(factor) {
  PlayEffectSound("ef70z", 100, 0.0);
}

void CPointCure::SetPosition(const D3DXVECTOR3* at) { StoreEffectPosition(&position, at); }

// The new alpha reaches later discs, the balls and the ring, while the crosses of the flash are
// forced opaque. Unlike in CHealing, 0 does not end the effect.
void CPointCure::SetParam3(std::uint32_t value) { colour = with_alpha(colour, value & 0xFFu); }

bool CPointCure::Update(double dt) {
  // One disc every 0.03 s makes about ten. The end of the step is what is tested, so a step ending
  // at or past 0.3 s adds none.
  if (time < 0.3) {
    const std::uint32_t n = CountEffectTicks(0.03, time, dt);
    for (std::uint32_t i = 0; i < n; ++i) {
      auto* disc = finish(new (std::nothrow) CPrimitive(0.5, square(position, 0.0f, colour), 5), "wind_00");
      if (!disc) continue;
      size_to(disc, 1.4f * size, 1.4f * size, ease_linear);
      const float turn = kTwoPi;
      disc->SetTrack(kTrackAngle, tween_float, ease_linear, &turn, 1);
      alpha_fade(disc, 0.1f, 0.8f);
      const float a = random_angle();
      const float b = random_angle();
      disc->axis = random_direction(a, b);
      disc->orient = true;
    }
  }
  // Holds in a single step, even if the first one jumps straight past 0.4 s. The effect can end
  // here because the pieces of the flash live on without it.
  if (time >= 0.4 && time - dt < 0.4) {
    flash();
    return false;
  }
  return true;
}

void CPointCure::flash() {
  for (int i = 0; i < 32; ++i) {
    const double life = 0.6 + 0.1 * u();
    const float ball_size = (0.03f + 0.07f * u()) * size;
    auto* ball =
        finish(new (std::nothrow) CBillboard(life, square(position, ball_size, alpha_halved(colour)), 5), "ball_03");
    if (!ball) continue;
    // The balls start at the centre and end 0.7 to 1.5 times size away from it.
    const float d = 1.5f * size - u() * 0.8f * size;
    const float a = random_angle();
    const float b = random_angle();
    move_to(ball, position + d * random_direction(a, b), ease_sqrt);
    alpha_fade(ball, 0.1f, 0.7f);
  }
  // With a size of 1 and a factor of 1.2 the crosses reach 2.4 and the ring of the double flash
  // 3.0.
  const float peak = 2.0f * size * flash_factor;
  for (const float angle : {kPi / 4.0f, 0.0f}) {
    // The diagonal cross is made in both forms, the upright one only in the double flash. The
    // comparison is exact because angle is copied from the list.
    if (angle == 0.0f && !double_flash) break;
    auto* cross =
        finish(new (std::nothrow) CBillboard(0.7, square(position, 0.0f, colour | 0xFF000000u, angle), 5), "cross_01");
    if (!cross) continue;
    size_to(cross, peak, peak, ease_sin_half);
    alpha_fade(cross, 0.1f, 0.6f);
    // With the depth test off, nearer objects such as the target's body do not hide the cross.
    cross->depth_test = false;
  }
  if (double_flash) {
    if (auto* ring = finish(new (std::nothrow) CBillboard(0.7, square(position, 0.0f, colour), 5), "circle_30")) {
      size_to(ring, 2.5f * size * flash_factor, 2.5f * size * flash_factor, ease_sqrt);
      alpha_fade(ring, 0.0f, 0.7f);
      ring->depth_test = false;
    }
  }
  PlayEffectSound(double_flash ? "ef014" : "ef228", 100, 0.1);
}

CEffect* NewCHealing(float spiral_radius, float column_height, const D3DXVECTOR3& position, float scale,
                     std::uint32_t colour, int cycles, float sparkle_size) {
  // A bad position or radius refuses the whole heal, while a bad height becomes 0 and only
  // flattens the spiral.
  if (!sorvane::effect::catalogue::finite_request(position, spiral_radius)) return nullptr;
  const float h = sorvane::effect::catalogue::finite_or_zero(column_height, "a height");
  return new (std::nothrow) CHealing(&position, spiral_radius, h, scale, colour, cycles, sparkle_size);
}

}  // namespace efEffect

namespace {

// The point cure at the point; null when the request is not finite or the cure could not be made.
CEffect* point_cure(const D3DXVECTOR3& at, float s, std::uint32_t colour, bool double_flash, float factor) {
  if (!sorvane::effect::catalogue::finite_request(at, s)) return nullptr;
  return new (std::nothrow) efEffect::CPointCure(&at, s, colour, double_flash, factor);
}

}  // namespace

// The centre is raised by the size: a point at height 1 with s = 2 puts the cure at 3. The sum is
// made before the check in point_cure(), which therefore covers the raised point.
CEffect* SpawnEffect213(const D3DXVECTOR3& p, float s) {
  return point_cure(p + D3DXVECTOR3(0.0f, s, 0.0f), s, 0xC8C86496u, false, 1.0f);
}
CEffect* SpawnEffect214(const D3DXVECTOR3& p, float s) {
  return point_cure(p + D3DXVECTOR3(0.0f, s, 0.0f), s, 0xC8C85032u, true, 1.0f);
}
// From here on the point is used as given, without the raise. The two double forms among these ids
// enlarge the flash by 1.2, whereas 214 keeps a factor of 1.
CEffect* SpawnEffect671(const D3DXVECTOR3& p, float s) { return point_cure(p, s, 0xC864FA14u, false, 1.0f); }
CEffect* SpawnEffect672(const D3DXVECTOR3& p, float s) { return point_cure(p, s, 0xC864FA14u, true, 1.2f); }
CEffect* SpawnEffect673(const D3DXVECTOR3& p, float s) { return point_cure(p, s, 0xC8FFD700u, false, 1.0f); }
CEffect* SpawnEffect674(const D3DXVECTOR3& p, float s) { return point_cure(p, s, 0xFFFF6446u, false, 1.0f); }
CEffect* SpawnEffect675(const D3DXVECTOR3& p, float s) { return point_cure(p, s, 0xFFFF6446u, true, 1.2f); }
