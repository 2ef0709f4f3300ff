/*
 * Builds a fire tornado and a charged beam out of many short-lived pieces. Both effects work the
 * same way: the constructor starts what is due at once, then Update turns the elapsed time into
 * whole ticks with CountEffectTicks and spawns pieces per tick, while member counters cap the
 * totals across frames. The storm ends on its clock, the beam once its counters are full. The
 * factories at the end check a request before allocating, and the two id functions only convert
 * their arguments for them. Allocations do not throw, so a piece that cannot be made is skipped
 * and the effect carries on.
 */
#include "effect/catalogue/fire_storm_and_god_power.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <new>

#include "core/random/xorshift.h"
#include "effect/catalogue/cone_rings.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/hit_thrust_and_bubble_poison.h"
#include "effect/catalogue/ice_needles_and_hit_thrust_3.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/wind_effects.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/saturating_cast.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;

// The god power's glow colours, taken in turn.
constexpr D3DCOLOR kGlowColours[12] = {0x64FFFFFFu, 0x6464FA14u, 0x6432C832u, 0x646464C8u, 0x643232C8u, 0x64643296u,
                                       0x64969632u, 0x64C86432u, 0x64C85032u, 0x64C83232u, 0x64C86496u, 0x64FFFFFFu};

// The pieces a charge ring makes: its band and its cue.
constexpr std::int64_t kChargeRingPieces = 2;

double uniform_double() { return sorvane::Xorshift::shared_uniform_double(0.0, 1.0); }

// One delay covers the whole list, which lets a charge ring hold its cues back by as much as its
// band.
void cues(std::initializer_list<const char*> names, double delay = 0.0) {
  for (const char* name : names) PlayEffectSound(name, 100, delay);
}

// A white "effect06" band of the god power (32 segments, radii 1.2 and 0.6, clear at its first ring,
// 150 at its second) along the direction, from one scale to another and from one place to another.
CEffectModel* god_band(const D3DXVECTOR3& from, const D3DXVECTOR3& to, const D3DXVECTOR3& scale,
                       const D3DXVECTOR3& scale_to, const D3DXVECTOR3& direction, ease_curve_t curve, double life) {
  sorvane::effect::catalogue::ring_model_t r;
  r.desc.position = from;
  r.desc.scale = scale;
  r.desc.rect = BillboardRect{0.0f, 0.0f, 3.0f, 1.0f};
  r.life = life;
  r.segments = 32;
  r.inner_radius = 1.2f;
  r.outer_radius = 0.6f;
  r.texture = "effect06";
  CEffectModel* band = sorvane::effect::catalogue::make_ring_model(r);
  if (!band) return nullptr;
  band->SetTrack(kModelPosition, tween_vec3, curve, to, 3);
  band->SetTrack(kModelScale, tween_vec3, curve, scale_to, 3);
  const float attack = 0.1f, release = 0.7f;
  band->SetTrack(kModelAlpha, tween_float_attack_release, ease_linear, &attack, 1, &release);
  sorvane::effect::catalogue::set_ring_alphas(*band, 0, 150);
  sorvane::effect::catalogue::align_to_axis(*band, direction);
  return band;
}

}  // namespace

CBillboard* SpawnRisingSmoke(const D3DXVECTOR3& position, D3DCOLOR colour, float size, float rise, float stretch,
                             double life) {
  // The random start width also sets the end size, so big puffs stay big: with size 10, q is 4 to
  // 6 and the puff ends 9.6 to 14.4 wide.
  const float q = (0.4f + 0.2f * u()) * size;
  auto* puff = new (std::nothrow) CBillboard(life, square(position, q, colour), 5);
  if (!puff) return nullptr;
  move_to(puff, position + D3DXVECTOR3(0.0f, rise, 0.0f), ease_linear);
  // With q = 5 and the storm's stretch of 4 the puff ends 12 wide and 48 tall, which draws it out
  // into a column.
  size_to(puff, 2.4f * q, 2.4f * q * stretch, ease_linear);
  alpha_fade(puff, 0.2f, 0.6f);
  return finish(puff, "smoke_00");
}

void SpawnFireFountain(const D3DXVECTOR3& position, float size, float height, double life) {
  // The flame starts 2 sizes wide with no height and ends at full height with no width, so both
  // dimensions cross over during its life.
  BillboardDesc d = quad(position, 2.0f * size, 0.0f, 0x64C86432u);
  d.pivot = D3DXVECTOR2(0.0f, 1.0f);
  if (auto* flame = new (std::nothrow) CBillboard(life, d, 5)) {
    size_to(flame, 0.0f, height, ease_sqrt2);
    alpha_fade(flame, 0.0f, 0.7f);
    finish(flame, "ball_05");
  }
  for (int i = 0; i < 8; ++i) {
    // All the random numbers of a spark are drawn before the allocation, so a spark that cannot be
    // made uses up as many of them as one that can.
    const float spark_size = (0.1f + 0.4f * u()) * size;
    const double spark_life = 0.8 + 0.4 * uniform_double();
    // Gives 140 to 254, which stays inside the alpha byte.
    const std::uint32_t alpha = 140 + sorvane::Xorshift::shared_next() % 115;
    const float phi = random_angle();
    const float psi = random_angle();
    const float q = 5.0f - 4.0f * u();
    // Speeds are tuned for a height of 18 and scale from there: at 18, v is 1 to 2 and lift 20 to
    // 40. The sin(phi) * q part of the upward speed is at most 5 and does not scale, so at that
    // height a spark leaves at 15 or more and the pull of 30 turns it after half a second or
    // later.
    const float v = (1.0f + u()) * height / 18.0f;
    const float lift = (20.0f + 20.0f * u()) * height / 18.0f;
    auto* spark =
        new (std::nothrow) CBillboard(spark_life, square(position, spark_size, with_alpha(0xC86432u, alpha)), 5);
    if (!spark) continue;
    const D3DXVECTOR3 velocity(std::cos(psi) * std::cos(phi) * q * v, lift + std::sin(phi) * q,
                               std::sin(psi) * std::cos(phi) * q * v);
    ballistic(spark, velocity, D3DXVECTOR3(0.0f, -30.0f, 0.0f), ease_linear);
    alpha_fade(spark, 0.0f, 0.7f);
    finish(spark, "ball_02");
  }
}

namespace efEffect {

// Everything scales from the one size: 2 gives a radius scale of 12, a column of 24 and 72 swirls.
// The total is fixed here because both the climb of the swirls and the end time are fractions of
// it.
CFireStorm::CFireStorm(const D3DXVECTOR3& at, float x)
    : CEffect(16, 0.0, 1),
      position(at),
      size(x),
      radius_scale(6.0f * x),
      column_height(12.0f * x),
      swirl_total(saturating_cast<std::uint32_t>(std::trunc(36.0 * static_cast<double>(x)))) {
  // A negative clock holds a ring back, so the three start at 0, 0.1 and 0.2 s.
  for (int i = 0; i < 3; ++i)
    if (CEffectModel* ring = SpawnShockRing(position, 0xC8C86432u, 15.0f * x, 0xC8C83232u, 1.0f, 0.4))
      ring->time = -0.1 * i;
  cues({"ef077", "ef933", "ef803", "ef063", "ef064", "ef072"});
}

bool CFireStorm::Update(double dt) {
  const float a = radius_scale;
  const float b = column_height;
  const std::uint32_t ticks = CountEffectTicks(0.02, time, dt);
  // Both loops test the total, so a long frame with many ticks still stops exactly at it. The test
  // also keeps the division below from ever being by zero, since a total of 0 never enters the
  // body.
  for (std::uint32_t k = 0; k < ticks && swirls < swirl_total; ++k)
    for (int i = 0; i < 5 && swirls < swirl_total; ++i, ++swirls) {
      // The share of the column already climbed, from 0 to just under 1. Swirl 36 of 72 has j =
      // 0.5: half way up, with a yaw of one full turn.
      const float j = static_cast<float>(swirls) / static_cast<float>(swirl_total);
      const float e = (0.9f + 0.2f * u()) * a * 0.5f;
      const double l = 0.7 + 0.2 * u();
      const D3DXVECTOR3 centre = position + D3DXVECTOR3(0.0f, b * j, 0.0f);
      const float yaw = 4.0f * kPi * j;
      // The three layers share place and size but not life: with l = 0.8 they last 0.264, 0.528
      // and 0.8 s, so the faintest goes first and the strongest, reddest one remains.
      SpawnTornadoSwirl(centre, 0x46C86432u, e, 2.0f * e, a / 20.0f, yaw, 5, 0.33 * l);
      SpawnTornadoSwirl(centre, 0x55C85032u, e, 2.0f * e, a / 20.0f, yaw, 5, 0.66 * l);
      SpawnTornadoSwirl(centre, 0x64C83232u, e, 2.0f * e, a / 20.0f, yaw, 5, l);
    }
  // No counter limits the smoke; it keeps coming at three puffs a tick until the effect ends.
  for (std::uint32_t k = 0; k < ticks; ++k)
    for (int i = 0; i < 3; ++i) {
      const float g = (0.4f + 0.1f * u()) * a;
      // Between half of g and g, which leaves the axis free: at size 2 the puffs start 2.4 to 6
      // units out.
      const float rho = (0.5f + 0.5f * u()) * g;
      const float theta = random_angle();
      SpawnRisingSmoke(position + D3DXVECTOR3(std::cos(theta) * rho, 0.0f, std::sin(theta) * rho), 0x64C85032u,
                       g / 3.0f, b, 4.0f, 0.4);
    }
  if (fountains < 6) {
    const std::uint32_t due = CountEffectTicks(0.1, time, dt);
    for (std::uint32_t k = 0; k < due && fountains < 6; ++k, ++fountains) {
      // Fountains stand outside the smoke, at 1 to 1.4 times the radius scale: 12 to 16.8 units
      // from the axis at size 2.
      const float h = (1.0f + 0.4f * u()) * a;
      const float theta = random_angle();
      const float fountain_size = (0.2f + 0.2f * u()) * 2.0f * a;
      const float height = (0.4f + 0.4f * u()) * 2.0f * a;
      SpawnFireFountain(position + D3DXVECTOR3(std::cos(theta) * h, 0.0f, std::sin(theta) * h), fountain_size, height,
                        1.0);
    }
  }
  // At five swirls a tick, 72 swirls take 0.288 s, so the storm ends at 0.688 s. Smoke and any
  // fountains left under the cap go on through the extra 0.4 s.
  return time < static_cast<double>(swirl_total) * 0.02 / 5.0 + 0.4;
}

CGodPower::CGodPower(const D3DXVECTOR3& at, const D3DXVECTOR3& along, float s, int count)
    : CEffect(16, 0.0, 1), position(at), direction(0.0f, 0.0f, 1.0f), size(s) {
  // The direction is already +z, so it is replaced only by a vector that has a length to
  // normalise.
  if (D3DXVec3LengthSq(&along) > 0.0f) D3DXVec3Normalize(&direction, &along);
  const std::int64_t rings =
      sorvane::effect::catalogue::bounded_pieces(static_cast<double>(count), kChargeRingPieces, "a charge ring count");
  // Uses the bounded ring count, not the requested one, so the release follows the rings really
  // started. Two rings start at 0 and 0.15 s and the release comes at 0.3 s, while the second,
  // which lives 0.3 s, is still contracting.
  charge_time = 0.15 * static_cast<double>(rings);
  for (std::int64_t i = 0; i < rings; ++i) {
    const double delay = 0.15 * static_cast<double>(i);
    CEffectModel* band = god_band(position, position + 0.6f * s * direction, D3DXVECTOR3(3.6f * s, -2.0f, 3.6f * s),
                                  D3DXVECTOR3(0.6f * s, -8.0f, 0.6f * s), direction, ease_sqrt, 0.3);
    if (band) band->time = -delay;
    // Only every second ring sounds, so a charge of two plays its cues once, at 0.15 s.
    if (i % 2 == 1) cues({"ef109", "ef70z"}, delay);
  }
}

bool CGodPower::Update(double dt) {
  const double t = time;
  if (t < charge_time) return true;
  const float s = size;
  // True only in the frame whose step crosses the charge time, so the release needs no flag: with
  // 0.3 s of charge and a step of 0.05, a clock of 0.32 passes because the frame before stood at
  // 0.27.
  if (t - dt < charge_time) {
    SpawnThrustSparks(position, 0, s);
    new (std::nothrow) CHitThrust2(position, direction, 0.5f * s, true);
    cues({"ef044", "ef048", "ef082", "ef703", "ef931", "ef933"});
  }
  if (glows < 24) {
    const std::uint32_t ticks = CountEffectTicks(0.02, t, dt);
    // The counter moves on even when a glow cannot be made; otherwise a failed allocation would
    // keep the effect alive. It also picks the colour, so 24 glows run through the table twice.
    for (std::uint32_t k = 0; k < ticks && glows < 24; ++k, ++glows) {
      auto* glow = new (std::nothrow) CBillboard(0.4, square(position, s, kGlowColours[glows % 12]), 5);
      if (!glow) continue;
      move_to(glow, position + 5.0f * s * direction, ease_linear);
      alpha_fade(glow, 0.1f, 0.7f);
      glow->depth_test = false;
      finish(glow, "ball_02");
    }
  }
  if (release_rings < 3) {
    const std::uint32_t ticks = CountEffectTicks(0.1, t, dt);
    // A beam pointing exactly up opens its rings on the point itself. Any other starts them 0.8
    // sizes ahead and draws them back to the point as they widen from 0.8 to 4.8 sizes.
    const D3DXVECTOR3 from = direction.y == 1.0f ? position : position + 0.8f * s * direction;
    for (std::uint32_t k = 0; k < ticks && release_rings < 3; ++k, ++release_rings)
      god_band(from, position, D3DXVECTOR3(0.8f * s, -8.0f, 0.8f * s), D3DXVECTOR3(4.8f * s, -2.0f, 4.8f * s),
               direction, ease_square, 0.4);
  }
  // The glows need about 24 × 0.02 = 0.48 s and the rings 3 × 0.1 = 0.3 s, so normally the glows
  // decide the end.
  return !(glows >= 24 && release_rings >= 3);
}

}  // namespace efEffect

CEffect* SpawnEffect210(const EffectCommand& command) {
  // A command scale of 7 is a storm of size 1, with 36 swirls.
  return efEffect::NewCFireStorm(command.scale / 7.0f, command.position);
}

CEffect* SpawnEffect575(const D3DXVECTOR3& position, float scale, float facing) {
  // The facing is in radians in the ground plane: 0 points along +z, a quarter turn along +x.
  return efEffect::NewCGodPower(position, D3DXVECTOR3(std::sin(facing), 0.0f, std::cos(facing)), scale, 2);
}

CEffect* efEffect::NewCFireStorm(float size, const D3DXVECTOR3& position) {
  // Null means either a refused request or a failed allocation; callers cannot tell which.
  if (!sorvane::effect::catalogue::finite_request(position, size)) return nullptr;
  return new (std::nothrow) CFireStorm(position, size);
}

CEffect* efEffect::NewCGodPower(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float size, int count) {
  if (!sorvane::effect::catalogue::finite_aimed_request(position, size, direction)) return nullptr;
  return new (std::nothrow) CGodPower(position, direction, size, count);
}
