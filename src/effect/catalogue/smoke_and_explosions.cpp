/*
 * Emits smoke, light streaks and fire over time. An emitter's constructor stores its settings and
 * preloads its textures; Update then asks CountEffectTicks how many intervals fell into the step,
 * makes particles for that many ticks and gives them their motion, size and fade tracks. Its
 * return value says whether the emitter goes on, judged by its clock against its duration. The
 * free functions below turn commands and whole-number sizes into constructor arguments, and add
 * the cues where there are any.
 */
#include "effect/catalogue/smoke_and_explosions.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/effect_runtime.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kTwoPi = 6.28318548f;

std::uint32_t word() { return sorvane::Xorshift::shared_next(); }

// The colour with its alpha scaled by (low + w mod span) / 255.
D3DCOLOR scaled_alpha(std::uint32_t colour, std::uint32_t low, std::uint32_t span) {
  // The remainder stays below span, so 200 and 55 give factors of 200 to 254: an alpha of 200
  // becomes 156 to 199. span must not be 0.
  return with_alpha(colour, (colour >> 24) * (low + word() % span) / 255u);
}

// A random direction: over the ball, or round the horizontal circle.
D3DXVECTOR3 puff_direction(bool spherical) {
  // Both forms have length 1, so the factor a caller multiplies by is the distance from the
  // centre.
  if (!spherical) {
    const float a = random_angle();
    return D3DXVECTOR3(std::cos(a), 0.0f, std::sin(a));
  }
  const float a = random_angle(), b = random_angle();
  return D3DXVECTOR3(std::cos(a) * std::cos(b), std::sin(a), std::cos(a) * std::sin(b));
}

// The three explosion factories: both cues, then a flat explosion of radius z.
void explosion(const D3DXVECTOR3& position, int z, std::uint32_t colour) {
  PlayEffectSound("ef060", 100, 0.0);
  PlayEffectSound("ef061", 100, 0.0);
  const float size = static_cast<float>(z);
  // Puff size has a floor of 3 and the duration a ceiling of 0.8 s: size 5 gives 3 and 0.5 s, size
  // 10 gives 5 and 0.8 s. Size 0 gives a duration of 0, which ends the effect without puffs,
  // though the cues have played.
  new (std::nothrow) efEffect::CExplode(position, std::max(3.0f, 0.5f * size), 0.0f, size, false, colour, 0xFFFFFFFFu,
                                        false, std::min(0.800000011920929, 0.1 * size));
}

D3DXVECTOR3 smoke_point(const EffectCommand& command) {
  return command.position + D3DXVECTOR3(0.0f, 0.25f * command.scale, 0.0f);
}

// The command's number carries the bits of a float, the drift along x; a plain cast would convert
// the integer and give another value.
D3DXVECTOR3 smoke_drift(const EffectCommand& command) {
  return D3DXVECTOR3(std::bit_cast<float>(command.number), 0.0f, 0.0f);
}

}  // namespace

namespace efEffect {

// The unnamed colour argument is ignored. `inward` starts false, so a caller wanting shrinking
// streaks sets it before the first update.
CConcentrate::CConcentrate(const D3DXVECTOR3& at, float streak_length, float streak_width, std::uint32_t streak_colour,
                           std::uint32_t, int layer_of_streaks, double emit_for, double every)
    : CEffect(16, 0.0, 1),
      duration(emit_for),
      interval(every),
      position(at),
      length(streak_length),
      width(streak_width),
      colour(streak_colour),
      particle_layer(layer_of_streaks) {
  resources.PreloadTexture("ball_03");
  resources.PreloadTexture("ball_05");
}

bool CConcentrate::Update(double dt) {
  const std::uint32_t n = CountEffectTicks(interval, time, dt);
  for (std::uint32_t i = 0; i < n; ++i) {
    const double life = 0.5 + 0.39999998 * u();
    const float theta = kTwoPi * u();
    const D3DCOLOR streak = scaled_alpha(colour, 200, 55);
    const float k = 1.1f + 0.69999993f * u();
    const float b = (0.5f + 0.5f * u()) * width;
    // Inward streaks start at full length and shrink to nothing; outward ones start with no length
    // and grow quickly at first. Base and current pivot are set alike, off the quad, which holds
    // the streak away from the point. Tracks are added only once finish has succeeded.
    if (inward) {
      const float a = (0.5f + 0.5f * u()) * length;
      auto* s = new (std::nothrow) CBillboard(life, quad(position, b, a, streak, theta), particle_layer);
      if (!s) continue;
      s->base.pivot = s->current.pivot = D3DXVECTOR2(0.0f, k);
      s->depth_test = false;
      if (!finish(s, (word() & 1u) ? "ball_05" : "ball_03")) continue;
      size_to(s, u() * b, 0.0f, ease_cube);
      alpha_fade(s, 0.4f, 1.0f);
    } else {
      auto* s = new (std::nothrow) CBillboard(life, quad(position, u() * b, 0.0f, streak, theta), particle_layer);
      if (!s) continue;
      s->base.pivot = s->current.pivot = D3DXVECTOR2(0.0f, k);
      s->depth_test = false;
      if (!finish(s, (word() & 1u) ? "ball_05" : "ball_03")) continue;
      size_to(s, b, (0.5f + 0.5f * u()) * length, ease_sqrt);
      alpha_fade(s, 0.0f, 0.6f);
    }
  }
  return duration > time;
}

// The drift is copied, so the caller's vector need not outlive this call; null leaves the velocity
// at zero.
CSmoke::CSmoke(const D3DXVECTOR3& at, float factor, float from_radius, float to_radius, std::uint32_t puff_colour,
               const D3DXVECTOR3* drift, double every)
    : CEffect(16, 0.0, 1),
      position(at),
      size_factor(factor),
      interval(every),
      start_radius(from_radius),
      end_radius(to_radius),
      colour(puff_colour),
      alpha(puff_colour >> 24),
      has_velocity(drift != nullptr) {
  if (drift) velocity = *drift;
  resources.PreloadTexture("smoke");
}

bool CSmoke::Update(double dt) {
  const std::uint32_t n = CountEffectTicks(interval, time, dt);
  if (n != 0) {
    // p is the share of the 0.6 s course. As it grows, the radius widens evenly, the outward speed
    // s1 falls from the end radius to 0.3 of it, and the inward pull h and lift v set in, the lift
    // last. With radii 0 and 4 at 0.3 s, p is 0.5: r = 2, s1 is about 3.6, h about 0.35 and v
    // about 0.06.
    const double p = std::min(time, 0.6) / 0.6;
    const float r = start_radius + (end_radius - start_radius) * static_cast<float>(p);
    const float s1 = static_cast<float>((0.3 + 0.7 * std::sqrt(std::max(0.0, 1.0 - p * p))) * end_radius);
    const float h = static_cast<float>(std::pow(p, 1.5) * 0.25 * end_radius);
    const float v = static_cast<float>(std::pow(p, 4.0) * 0.25 * end_radius);
    float rgba[4];
    UnpackColor(colour, rgba);
    for (std::uint32_t i = 0; i < n; ++i) {
      const float theta = kTwoPi * u();
      const float c = std::cos(theta), sn = std::sin(theta);
      const float s1u = 0.2f + 0.10000001f * u();
      const float s2u = 0.6f + 0.39999998f * u();
      const float s = s1u * s2u * (1.2f * end_radius + 0.25f * r) * size_factor;
      // The factor runs from 0.8 to 1.2, so a high alpha could pass 255 without the cap: 240 could
      // reach 288.
      const auto a = std::min(255u, static_cast<std::uint32_t>((0.8f + 0.40000004f * u()) * static_cast<float>(alpha)));
      const double life = 0.7 + 0.19999999 * u();
      auto* b = new (std::nothrow)
          CBillboard(life, square(position + D3DXVECTOR3(r * c, 0.0f, r * sn), s, with_alpha(colour, a)), 2);
      if (!b) continue;
      ballistic(b, D3DXVECTOR3(s1 * c, 0.0f, s1 * sn) + velocity, D3DXVECTOR3(-h * c, v, -h * sn), ease_linear);
      size_to(b, 2.0f * s, 2.0f * s, ease_linear);
      alpha_fade(b, 0.15f, 0.7f);
      // The puff darkens to between 50 and 80 % of its red, green and blue as it ages.
      const float k = 0.5f + 0.3f * u();
      const float to[4] = {rgba[0] * k, rgba[1] * k, rgba[2] * k, rgba[3]};
      b->SetTrack(kTrackColour, tween_vec4, ease_square, to, 4);
      finish(b, "smoke");
    }
  }
  return 0.6 > time;
}

CSmokeBall::CSmokeBall(const D3DXVECTOR3& at, double time_factor)
    : CEffect(16, 0.0, 1), position(at), speed(time_factor) {
  resources.PreloadTexture("smoke_00");
  PlayEffectSound("ef072", 100, 0.0);
}

bool CSmokeBall::Update(double dt) {
  // speed divides both the interval and the lifetime, so the number of clouds stays near 50: speed
  // 2 means one every 0.01 s for 0.5 s. It must be above 0.
  const std::uint32_t n = CountEffectTicks(0.02 / speed, time, dt);
  for (std::uint32_t i = 0; i < n; ++i) {
    const float r = 4.0f - 3.0f * u();
    const float a = random_angle(), b = random_angle();
    const D3DXVECTOR3 o = r * D3DXVECTOR3(std::cos(a) * std::cos(b), std::sin(a), std::cos(a) * std::sin(b));
    const D3DCOLOR cloud = with_alpha(alternate ? first_colour : second_colour, 70 + word() % 70);
    const float size = 1.5f + 1.5f * u();
    // The sideways velocity points back toward the axis, in proportion to the cloud's distance
    // from it, so the ball narrows as it rises.
    const D3DXVECTOR3 velocity(-0.5f * o.x, 3.0f + 2.0f * u(), -0.5f * o.z);
    SpawnSmokeCloud(position + o, cloud, size, &velocity, 0.0, speed);
    alternate = !alternate;
  }
  return 1.0 / speed > time;
}

// A ball ticks twice as often as a disc, as it has more room to fill.
CExplode::CExplode(const D3DXVECTOR3& at, float size, float from_radius, float to_radius, bool ball,
                   std::uint32_t puff_colour, std::uint32_t mask, bool depth, double grow_for)
    : CEffect(16, 0.0, 1),
      duration(grow_for),
      centre(at),
      puff_size(size),
      start_radius(from_radius),
      end_radius(to_radius),
      spherical(ball),
      colour(puff_colour),
      particle_mask(mask),
      interval(ball ? 0.05 : 0.1),
      depth_test(depth) {
  resources.PreloadTexture("explo_00");
}

void CExplode::EmitPuff(const D3DXVECTOR3& point) {
  // Counted before the allocation: Update keeps the effect alive while the count is 0, so a failed
  // puff must count too or the effect might not end.
  ++puffs_made;
  const double life = 0.6 + 0.29999995 * u();
  const float angle = kTwoPi * u();
  auto* b = new (std::nothrow) CBillboard(life, square(point, 0.0f, scaled_alpha(colour, 100, 100), angle), 5);
  if (!b) return;
  b->update_mask = b->draw_mask = particle_mask;
  b->depth_test = depth_test;
  if (!finish(b, "explo_00")) return;
  const D3DXVECTOR3 rise(0.0f, u() * 0.4f * puff_size, 0.0f);
  b->SetTrack(kTrackPosition, tween_vec3_offset, ease_linear, rise, 3);
  const float m = (0.7f + 0.7f * u()) * puff_size;
  size_to(b, m, m, ease_sqrt2);
  alpha_fade(b, 0.0f, 0.6f);
  // Only the current colour loses its alpha, so the puff starts invisible while its base colour
  // keeps the alpha to fade to.
  b->current.colour &= 0x00FFFFFFu;
}

bool CExplode::Update(double dt) {
  // Must come before the division by the duration below.
  if (duration == 0.0) return false;
  const std::uint32_t n = CountEffectTicks(interval, time, dt);
  if (end_radius == FLT_MAX) {
    for (std::uint32_t i = 0; i < 4 * n; ++i) {
      const D3DXVECTOR3 d = puff_direction(spherical);
      // The square root spreads puffs evenly over a disc's area: a quarter of them fall within
      // half the radius.
      EmitPuff(centre + d * (std::sqrt(u()) * start_radius));
    }
  } else {
    for (std::uint32_t i = 0; i < n; ++i) {
      // Places a tick at its own moment within the step, so a long frame still widens smoothly.
      // With a duration of 0.5, an interval of 0.05, time 0.2 and dt 0.1, two ticks get f = 0.2
      // and 0.3.
      const auto f = static_cast<float>(((time - dt) + i * interval) / duration);
      const float rho = start_radius + (end_radius - start_radius) * f;
      for (int k = 0; k < 4; ++k) {
        const D3DXVECTOR3 d = puff_direction(spherical);
        EmitPuff(centre + d * (rho * (1.2f - 0.40000004f * u())));
      }
    }
  }
  // A duration shorter than the first tick would otherwise end the effect before it showed
  // anything.
  if (puffs_made == 0) return true;
  return duration > time;
}

}  // namespace efEffect

// The shape flag comes second here but after the radii in the constructor; the unnamed argument is
// ignored.
efEffect::CExplode* MakeExplode(const D3DXVECTOR3& position, bool spherical, float puff_size, float start_radius,
                                float end_radius, std::uint32_t colour, std::uint32_t, bool depth_test,
                                double duration) {
  return new (std::nothrow)
      efEffect::CExplode(position, puff_size, start_radius, end_radius, spherical, colour, 1u, depth_test, duration);
}

// The same pair of puffs as dust_puffs, with both carried along by the command's drift.
CEffect* SpawnEffect139(const EffectCommand& command) {
  const D3DXVECTOR3 q = smoke_point(command), drift = smoke_drift(command);
  const float s = command.scale;
  SpawnSmokePuff(q, 0xA0F0F0F0u, s, &drift);
  const float d = 0.7f - 0.19999999f * u();
  const float theta = random_angle();
  const float size = (0.5f + 0.19999999f * u()) * s;
  SpawnSmokePuff(q + D3DXVECTOR3(std::cos(theta) * d * s, 0.0f, std::sin(theta) * d * s), 0xA0F0F0F0u, size, &drift);
  return nullptr;
}

CEffect* SpawnEffect140(const EffectCommand& command) {
  const D3DXVECTOR3 drift = smoke_drift(command);
  auto* smoke =
      new (std::nothrow) efEffect::CSmoke(smoke_point(command), 1.0f, 0.0f, command.scale, 0xA0F0F0F0u, &drift, 0.015);
  // Skips to two thirds of the widening, as smoke_at does.
  if (smoke) smoke->time = 0.4;
  return nullptr;
}

// This colour and the two below have full alpha, which EmitPuff brings down to 100 to 199.
CEffect* SpawnEffect480(const D3DXVECTOR3& position, int size) {
  explosion(position, size, 0xFFC85032u);
  return nullptr;
}

CEffect* SpawnEffect483(const D3DXVECTOR3& position, int size) {
  explosion(position, size, 0xFF643296u);
  return nullptr;
}

CEffect* SpawnEffect489(const D3DXVECTOR3& position, int size) {
  explosion(position, size, 0xFF969632u);
  return nullptr;
}

// Three crystals in a row along x, the middle one half as large again as its neighbours.
CEffect* SpawnEffect487(const D3DXVECTOR3& position) {
  SpawnIceCrystal(position, 0.6f);
  SpawnIceCrystal(position - D3DXVECTOR3(2.5f, 0.0f, 0.0f), 0.4f);
  SpawnIceCrystal(position + D3DXVECTOR3(2.5f, 0.0f, 0.0f), 0.4f);
  return nullptr;
}

CEffect* SpawnEffect488(const D3DXVECTOR3& position) {
  PlayEffectSound("ef153", 100, 0.0);
  new (std::nothrow) CThunderBall(position, true, 0.5, 8.94999981f, 0.7f);
  return nullptr;
}
