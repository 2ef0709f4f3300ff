/*
 * Keeps markers running at a point until something outside ends them: their Update methods return
 * true in all cases. CMarker holds the position, size, colour and level that the setters may
 * change at any time, and the derived markers read them afresh whenever they emit. Emission is
 * counted in ticks over the step that held_step gives. In most of them a level of 0 pauses the
 * emission without ending the marker.
 */
#include "effect/catalogue/persistent_markers_and_default_effect.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/held_anchors.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/simple_heal_and_flashes.h"
#include "effect/catalogue/trap_circle_emitter.h"
#include "effect/effect_runtime.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::held_step;

namespace {

constexpr float kTwoPi = 6.28318531f;

// The colour's alpha byte scaled by the level, truncated.
std::uint32_t level_alpha(std::uint32_t colour, int level) {
  // Alpha 200 at level 128 gives 25600 / 255, cut to 100; level 255 leaves the alpha as it is. The
  // level must not be negative, which SetParam3 ensures.
  return (colour >> 24) * static_cast<std::uint32_t>(level) / 255u;
}

}  // namespace

namespace efEffect {

CMarker::CMarker(const D3DXVECTOR3* at, float marker_size, std::uint32_t marker_colour, int mode)
    : CEffect(16, 0.0, mode), position(at ? *at : D3DXVECTOR3(0, 0, 0)), size(marker_size), colour(marker_colour) {}

void CMarker::SetPosition(const D3DXVECTOR3* at) { StoreEffectPosition(&position, at); }

void CMarker::SetParam(std::uint32_t value) {
  // The 32 bits are a float's pattern, not a number to convert: 0x3F800000 means 1.0. An infinite
  // or NaN value leaves the old size.
  const float s = std::bit_cast<float>(value);
  if (std::isfinite(s)) size = s;
}

void CMarker::SetParam2(std::uint32_t value) { colour = value; }

// Read as signed before clamping, so 0xFFFFFFFF is -1 and becomes 0, while 300 becomes 255.
void CMarker::SetParam3(std::uint32_t value) { level = std::clamp(std::bit_cast<std::int32_t>(value), 0, 255); }

CCircleTrap::CCircleTrap(const D3DXVECTOR3* at, float marker_size) : CMarker(at, marker_size, 0x64FFFFFFu, 1) {
  resources.PreloadTexture("ball_03");
  // Runs the marker one second ahead and makes that second's particles at once, so the circle does
  // not start out empty. The same second is passed on the next line as both time and step, and
  // Update carries on from there.
  time += 1.0;
  SpawnTrapCircleParticles(&position, colour, size, level, particle_layer, flag, 1.0, 1.0);
}

bool CCircleTrap::Update(double dt) {
  if (level != 0)
    SpawnTrapCircleParticles(&position, colour, size, level, particle_layer, flag, time, held_step(*this, dt));
  return true;
}

CTwinkle::CTwinkle(const D3DXVECTOR3* at, float marker_size) : CMarker(at, marker_size, 0xFFFFFFFFu, 1) {
  resources.PreloadTexture("cross_00");
}

bool CTwinkle::Update(double dt) {
  if (level == 0) return true;
  const std::uint32_t n = CountEffectTicks(0.2, time, held_step(*this, dt));
  for (std::uint32_t i = 0; i < n; ++i) {
    // From 1.1 to 1.76 s.
    const double life = (0.3 * u() + 0.5) * 2.2;
    const float cross_size = (0.3f * u() + 0.3f) * size;
    const float angle = random_angle();
    const float theta = random_angle();
    // Uniform in the radius, not in the area, so the crosses gather toward the centre.
    const float r = size * u();
    const D3DXVECTOR3 at = position + D3DXVECTOR3(r * std::cos(theta), 0.0f, r * std::sin(theta));
    // The colour has no alpha of its own; the alpha track below brings the cross into view. The
    // marker's colour gives only its alpha, its red, green and blue are not used.
    auto* cross =
        finish(new (std::nothrow) CBillboard(life, square(at, cross_size, 0x00505050u, angle), 5), "cross_00");
    if (!cross) continue;
    move_to(cross, at + D3DXVECTOR3(0.0f, (0.5f * u() + 2.0f) * size, 0.0f), ease_linear);
    // Ends up to one full turn away from the start, in either direction.
    const float turned = angle + 2.0f * kTwoPi * u() - kTwoPi;
    cross->SetTrack(kTrackAngle, tween_float, ease_linear, &turned, 1);
    // A random 180 to 254 out of 255 of the marker's scaled alpha, so crosses differ in
    // brightness; it is then brought to the range 0 to 1 for the track.
    const std::uint32_t peak = level_alpha(colour, level) * (180u + sorvane::Xorshift::shared_next() % 75u) / 255u;
    const float to = static_cast<float>(peak) / 255.0f;
    cross->SetTrack(kTrackAlpha, tween_float, ease_abs_sin10, &to, 1);
  }
  return true;
}

CEncount::CEncount(const D3DXVECTOR3* at, float marker_size) : CMarker(at, marker_size, 0, 0) {}

// Drops the value, so the colour stays at the 0 given by the constructor; the rings have their
// own.
void CEncount::SetParam2(std::uint32_t) {}

bool CEncount::Update(double dt) {
  // Taken once and shared, so the four columns count their ticks over the same step.
  const double step = held_step(*this, dt);
  struct column_t {
    double interval;
    float height, radius;  // in sizes
  };
  // Higher rings are rarer and, from the second on, sit as high as they are wide: at size 2 the
  // second comes every 0.1 s, 1.6 up with a radius of 1.6.
  for (const column_t& c : {column_t{0.05, 0.0f, 1.0f}, {0.1, 0.8f, 0.8f}, {0.15, 0.65f, 0.65f}, {0.2, 0.55f, 0.55f}}) {
    const std::uint32_t n = CountEffectTicks(c.interval, time, step);
    for (std::uint32_t i = 0; i < n; ++i)
      SpawnOrbRingBlueDouble(position + D3DXVECTOR3(0.0f, c.height * size, 0.0f), c.radius * size, 0.35f * size);
  }
  return true;
}

CMagicBarrier::CMagicBarrier(const D3DXVECTOR3* at, float marker_size) : CMarker(at, marker_size, 0xC8C85032u, 0) {
  // Layers are 0.3 s apart in age, the spacing Update keeps, so the barrier looks already running:
  // ages 0 to 1.5 fall within a layer's life of 1.6 s.
  for (int i = 0; i < 60; ++i) EmitBarrierLayer(0.3 * i);
}

void CMagicBarrier::EmitBarrierLayer(double age) {
  auto* layer = new (std::nothrow) CBillboard(1.6, square(position + D3DXVECTOR3(0.0f, size, 0.0f), size, colour), 5);
  if (!finish(layer, "mag_deff")) return;
  size_to(layer, 1.7f * size, 1.7f * size, ease_sqrt);
  alpha_fade(layer, 0.2f, 0.7f);
  // A layer given an age starts part of the way through its growth and fade.
  layer->age = age;
}

bool CMagicBarrier::Update(double dt) {
  if (level == 0) return true;
  const std::uint32_t n = CountEffectTicks(0.3, time, held_step(*this, dt));
  for (std::uint32_t i = 0; i < n; ++i) EmitBarrierLayer(0.0);
  return true;
}

CSmokeTest::CSmokeTest(const D3DXVECTOR3* at, double smoke_rate, float marker_size)
    : CMarker(at, marker_size, 0x80808080u, 1), rate(smoke_rate) {
  resources.PreloadTexture("smoke_00");
}

bool CSmokeTest::Update(double dt) {
  if (level == 0) return true;
  // A higher rate shortens the gap, 0.06 s at rate 1 and 0.03 s at rate 2, so the rate must be
  // above 0.
  const std::uint32_t n = CountEffectTicks(0.06 / rate, time, held_step(*this, dt));
  const std::uint32_t cloud_colour = with_alpha(colour, level_alpha(colour, level));
  for (std::uint32_t i = 0; i < n; ++i) {
    // Runs from three sizes down to 1 as u() goes from 0 to 1: at size 2, from 6 to 1.
    const float k = 3.0f * size + u() * (1.0f - 3.0f * size);
    const float phi = random_angle();
    const float psi = random_angle();
    const D3DXVECTOR3 d = k * random_direction(phi, psi);
    const float cloud_size = (u() + 1.0f) * size;
    const float rise = 2.0f * u() + 3.0f;
    // Half the sideways offset, reversed, so the cloud drifts back toward the middle while it
    // rises by 3 to 5.
    const D3DXVECTOR3 drift(-0.5f * d.x, rise, -0.5f * d.z);
    SpawnSmokeCloud(position + d, cloud_colour, cloud_size, &drift, 0.0, rate);
  }
  return true;
}

}  // namespace efEffect

namespace {

// A marker of the request's position and scale; null when they are not finite.
template <class Marker>
CEffect* marker(const D3DXVECTOR3& p, float s) {
  // Tested before anything is built, since the constructors store what they get and some emit at
  // once.
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  return new (std::nothrow) Marker(&p, s);
}

}  // namespace

CEffect* SpawnEffect691(const D3DXVECTOR3& p, float s) { return marker<efEffect::CTwinkle>(p, s); }
CEffect* SpawnEffect692(const D3DXVECTOR3& p, float s) { return marker<efEffect::CCircleTrap>(p, s); }
CEffect* SpawnEffect693(const D3DXVECTOR3& p, float s) { return marker<efEffect::CMagicBarrier>(p, s); }
CEffect* SpawnEffect694(const D3DXVECTOR3& p, float s) { return marker<efEffect::CEncount>(p, s); }

CEffect* SpawnEffect106(const D3DXVECTOR3& p, float s) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return nullptr;
  // Does not go through marker(), because this constructor takes a rate between the position and
  // the size.
  return new (std::nothrow) efEffect::CSmokeTest(&p, 1.0, s);
}
