/*
 * Builds the healing effects. Several factories check the request and pass it to NewCHealing with
 * a colour, a pulse count and a burst size, while SpawnEffect23 constructs CAreaHealing directly
 * and SpawnEffect390 adds a staggered rain of lights and crosses before a delayed healing.
 * CAreaHealing runs in two phases on its clock: Update calls gathering_cross until kGathered, then
 * makes the central burst and counts sparkle pulses until the limit ends the effect. Crosses and
 * sparkles are placed from the position, radius and height held at that moment, so a setter
 * changes only later ones.
 */
#include "effect/catalogue/area_healing.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/cure_and_revival.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;

// One gathering cross rising through the column and flashing ten times.
void gathering_cross(const efEffect::CAreaHealing& h) {
  const double life = (0.5 + 0.3 * u()) * 2.0;
  const float size = (0.4f + 0.6f * u()) * h.size_factor;
  const float a0 = random_angle();
  // The square root spreads the crosses evenly over the disc's area; a plain u() would crowd them
  // at the centre.
  const float reach = std::sqrt(u()) * h.radius;
  const float b = random_angle();
  const float lift = u() * h.height / 2.0f;
  const D3DXVECTOR3 q = h.position + D3DXVECTOR3(reach * std::cos(b), lift, reach * std::sin(b));
  const float rise = u();
  const bool back = (sorvane::Xorshift::shared_next() & 1u) != 0;
  // Between half a turn and a full turn, so each cross visibly rotates; the low random bit picks
  // the direction.
  const float turn = kTwoPi - kPi * u();
  const std::uint32_t m = sorvane::Xorshift::shared_next();
  auto* cross = new (std::nothrow) CBillboard(life, square(q, size, with_alpha(h.colour, 0), a0), 5);
  if (!cross) return;
  cross->depth_test = true;
  cross->time_scale = 1.5;
  // The start lies 0 to height/2 above the position and the climb adds height/2 to height, so a
  // cross ends between 0.5 and 1.5 heights up.
  move_to(cross, D3DXVECTOR3(q.x, q.y + h.height / 2.0f + rise * h.height / 2.0f, q.z), ease_square);
  const float to = a0 + turn * (back ? -1.0f : 1.0f);
  // The peak brightness is a random 128 to 254 scaled by the opacity and cut to a whole 255th. At
  // opacity 200 the lowest is 128 * 200 / 255 = 100.4, cut to 100, or about 0.39.
  cross->SetTrack(kTrackAngle, tween_float, ease_linear, &to, 1);
  const float peak =
      std::floor(static_cast<float>((m % 127u + 128u) * static_cast<std::uint32_t>(h.opacity)) / 255.0f) / 255.0f;
  cross->SetTrack(kTrackAlpha, tween_float, ease_abs_sin10, &peak, 1);
  finish(cross, "cross_00");
}

// The height the command's word gives, 0 when it is not finite.
float column_height(float value) { return sorvane::effect::catalogue::finite_or_zero(value, "a height"); }

// Only the position and scale can refuse the request, giving null; a height that is not finite
// becomes 0 and the healing is still made.
CEffect* healing(const D3DXVECTOR3& p, float s, float h, float k, std::uint32_t colour, int pulses, float burst) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  return efEffect::NewCHealing(s, column_height(h), p, k, colour, pulses, burst);
}

}  // namespace

namespace efEffect {

// The size factor stays at k up to a radius of 3 and grows by k for each further 6 units: radius 9
// with k 1 gives 6 / 6 + 1 = 2. The three ignored words leave colour and opacity at their member
// defaults.
CAreaHealing::CAreaHealing(const D3DXVECTOR3& at, float k, std::uint32_t, std::uint32_t, std::uint32_t, float burst,
                           float s, float h)
    : CEffect(16, 0.0, 1),
      position(at),
      radius(s),
      height(h),
      size_factor((std::max(s - 3.0f, 0.0f) / 6.0f + 1.0f) * k),
      burst_size(burst) {
  for (const char* name : {"cross_00", "cross_01", "circle_01"}) resources.PreloadTexture(name);
  PlayEffectSound("ef071", 100, 0.0);
}

CAreaHealing::~CAreaHealing() { resources.Clear(); }

void CAreaHealing::SetPosition(const D3DXVECTOR3* at) {
  if (at) position = *at;
}

// The lower bound also matters to gathering_cross, which casts the opacity to unsigned before
// multiplying; a negative value would wrap to a huge one there.
void CAreaHealing::SetParam3(std::uint32_t value) { opacity = std::clamp(static_cast<std::int32_t>(value), 0, 255); }

// Expects time to include dt already, so time - dt is where the step began. Returning false ends
// the effect.
bool CAreaHealing::Update(double dt) {
  const double before = time - dt;
  if (before < kGathered) {
    // Two crosses per tick of 1/150 s, so about 70 ticks and 140 crosses over the 7/15 s, whatever
    // the frame rate.
    const std::uint32_t crosses = 2u * CountEffectTicks(1.0 / 150.0, time, dt);
    for (std::uint32_t i = 0; i < crosses; ++i) gathering_cross(*this);
    // Reached in the single step that crosses kGathered, because the outer test needs the step to
    // have begun before it; the burst and its sound therefore happen once.
    if (time >= kGathered) {
      if (pulses == 0) return false;
      const D3DXVECTOR3 centre = position + D3DXVECTOR3(0.0f, height / 2.0f, 0.0f);
      if (burst_size > 0.0f) SpawnHealSparkle(centre, with_alpha(colour, 255), burst_size, kPi / 4.0f, 0.8333, 0.0);
      if (sound) PlayEffectSound(burst_size > 0.0f ? "ef112" : "ef108", 100, 0.0);
    }
  }
  if (pulses == 0 || time < kGathered) return true;
  // The pulses have their own clock, so their 0.05 s ticks count from the end of the gathering and
  // not from the effect's start.
  pulse_clock += dt;
  const std::uint32_t ticks = CountEffectTicks(0.05, pulse_clock, dt);
  for (std::uint32_t i = 0; i < ticks; ++i) {
    for (float reach : {2.6f, 4.0f}) {
      const double r = sorvane::Xorshift::shared_uniform_double(0.0, 1.0);
      const float a = random_angle();
      // Sparkles land between 0.6 and 1.3 radii from the centre, so some fall outside the disc;
      // each pulse makes one small and one large.
      const float j = (0.6f + 0.7f * u()) * radius;
      const float size = (0.8f + 0.4f * u()) * reach * size_factor;
      const D3DXVECTOR3 at = position + D3DXVECTOR3(j * std::cos(a), height / 2.0f, j * std::sin(a));
      SpawnHealSparkle(at, with_alpha(colour, 255), size, kPi / 4.0f, (0.5 * r + 1.0) / 1.5, 0.0);
    }
    // Ends at the limit even when a long step still has ticks left, so no extra pulse is made.
    if (++pulse_count >= pulses) return false;
  }
  return true;
}

}  // namespace efEffect

CEffect* SpawnEffect20(const D3DXVECTOR3& p, float s, float h) { return healing(p, s, h, 0.9f, 0xC86464C8u, 0, 0.0f); }

CEffect* SpawnEffect22(const D3DXVECTOR3& p, float s, float h) {
  return healing(p, s, h, 1.0f, 0xC86464C8u, 6, 3.6f * s);
}

// Unlike its neighbours, this returns a CAreaHealing, with a burst of 1.2 times the scale and the
// default six pulses.
CEffect* SpawnEffect23(const D3DXVECTOR3& p, float s, float h) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  return new (std::nothrow) efEffect::CAreaHealing(p, 1.0f, 0, 0, 0, 1.2f * s, s, column_height(h));
}

CEffect* SpawnEffect24(const D3DXVECTOR3& p, float s, float h) { return healing(p, s, h, 0.9f, 0xC8A050F0u, 0, 0.0f); }

CEffect* SpawnEffect601(const D3DXVECTOR3& p, float s, float h) {
  return healing(p, s, h, 1.0f, 0xC8A050F0u, 6, 3.6f * s);
}

CEffect* SpawnEffect676(const D3DXVECTOR3& p, float s, float h) { return healing(p, s, h, 0.9f, 0xC850C810u, 0, 0.0f); }

CEffect* SpawnEffect677(const D3DXVECTOR3& p, float s, float h) { return healing(p, s, h, 1.0f, 0xC850C810u, 4, 0.0f); }

CEffect* SpawnEffect678(const D3DXVECTOR3& p, float s, float h) {
  return healing(p, s, h, 1.0f, 0xC850C810u, 6, 3.6f * s);
}

// Makes two effects but returns only the cure; the healing's pointer is dropped. Checking the
// request first keeps a refused one from making either.
CEffect* SpawnEffect89(const D3DXVECTOR3& p, float s, float h) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  healing(p, s, h, 0.9f, 0xC86464C8u, 0, 0.0f);
  return new (std::nothrow) efEffect::CCureBadStatus(p, 0x78FFFFFFu, 1.0f, s);
}

// Always returns null, so the caller gets no handle to the lights, the crosses or the healing.
CEffect* SpawnEffect390(const D3DXVECTOR3& p, float s, float value) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  const float h = column_height(value);
  for (int i = 0; i < 40; ++i) {
    const float reach = 1.3f * s * std::sqrt(u());
    const float a = random_angle();
    const D3DXVECTOR3 q = p + D3DXVECTOR3(reach * std::cos(a), 0.0f, reach * std::sin(a));
    const float top = (1.4f + 0.35f * u()) * h;
    const float w = 3.0f * (0.02f + 0.02f * u()) * s;
    auto* light = new (std::nothrow) CPrimitive(1.6, square(q + D3DXVECTOR3(0.0f, top, 0.0f), w, 0xC8FFFFFFu), 5);
    if (!finish(light, "ball_02")) continue;
    light->axis = D3DXVECTOR3(0, 1, 0);
    light->orient = true;
    light->face = true;
    light->depth_test = true;
    move_to(light, q, ease_linear);
    alpha_fade(light, 0.1f, 0.9f);
    // A negative age holds the light back: the starts are 0.02 s apart and the last, i = 39, waits
    // 0.78 s.
    light->age = -0.02 * i;
  }
  for (int i = 0; i < 40; ++i) {
    const float f = static_cast<float>(i) / 40.0f;
    const float reach = 1.3f * s * std::sqrt(u());
    const float a = random_angle();
    const float column = (1.4f + 0.35f * u()) * h;
    const float jitter = u();
    // Later crosses sit lower, following the falling lights: the first is at 0.8 to 1.2 of its
    // column, the last (f = 0.975) at about 0.22 to 0.62.
    const float y = (1.0f - 0.6f * f + 0.4f * jitter - 0.2f) * column;
    const float size = (0.15f + 0.15f * u()) * s;
    const D3DXVECTOR3 at = p + D3DXVECTOR3(reach * std::cos(a), y, reach * std::sin(a));
    auto* cross = new (std::nothrow) CBillboard(0.3, square(at, size, 0xFFFFFFFFu, kPi / 4.0f), 5);
    if (!finish(cross, "cross_01")) continue;
    cross->depth_test = false;
    alpha_fade(cross, 0.4f, 0.6f);
    cross->age = -0.02 * i;
  }
  CEffect* later = efEffect::NewCHealing(s, h, p, 0.9f, 0xC8A050F0u, 0, 0.0f);
  // Starting the clock below zero delays the healing by 0.3 s, so the rain is seen first.
  if (later) later->time = -0.3;
  return nullptr;
}
