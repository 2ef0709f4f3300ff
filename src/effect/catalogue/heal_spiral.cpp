/*
 * Plays a heal in timed steps. Update first lets spiral() emit pairs of particles for 0.7 s; the
 * cross form then throws its fountain() once and, if waves were asked for, leaves the rest of its
 * life to sparkles(). The phase and the inherited clock carry the state from step to step, and the
 * clock starts again with the second phase. The spawn functions at the end choose only colour,
 * sizes and wave count, through two helpers that take their sizes from different parts of the
 * request.
 */
#include "effect/catalogue/heal_spiral.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/simple_heal_and_flashes.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/saturating_cast.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;
// Ends the first phase in Update and scales the time in spiral(), so the path reaches its full
// height just as the phase ends.
constexpr double kSpiralTime = 0.7;

// The heal of the ids whose sizes come from the command's scale alone.
void heal_by_scale(const D3DXVECTOR3& position, float scale, std::uint32_t colour, int waves) {
  // A scale of 3 gives a unit of 1: a path of radius 3 and height 5, with particle sizes
  // multiplied by 0.8 without waves and 0.9 with them. The pointer can be dropped because the
  // constructor registers the effect.
  const float unit = scale / 3.0f;
  new (std::nothrow) efEffect::CHeal(&position, colour, waves, true, unit, (waves == 0 ? 0.8f : 0.9f) * unit);
}

// The heal of the ids that read their wave count and radius unit from the command's words (a radius
// of 0 is 1).
efEffect::CHeal* heal_by_words(const EffectCommand& command, std::uint32_t colour, bool crosses) {
  // The two words hold the bits of floats, not integers: a number of 0x40000000 reads as 2.0f and
  // asks for two waves.
  const float e1 = std::bit_cast<float>(command.number);
  const float e2 = std::bit_cast<float>(command.flag);
  // Without crosses the count is ignored, as Update ends that form before any sparkles. A plain
  // cast of a float too large for int would be undefined.
  const int waves = crosses ? saturating_cast<int>(e1) : 0;
  return new (std::nothrow)
      efEffect::CHeal(&command.position, colour, waves, crosses, e2 == 0.0f ? 1.0f : e2, command.scale);
}

}  // namespace

namespace efEffect {

// A null position becomes the origin. The colour is split because crosses start with alpha 0 and
// get the top byte later through their flicker: 0xC8969632 gives rgb 0x969632 and alpha 200. The
// wave count is held at 0 or above because Update tests it for exactly 0; with -1 it would enter
// the second phase, where sparkles() would return true without end.
CHeal::CHeal(const D3DXVECTOR3* at, std::uint32_t heal_colour, int waves, bool crosses, float radius, float size)
    : CEffect(16, 0.0, 1),
      position(at ? *at : D3DXVECTOR3(0, 0, 0)),
      radius_unit(radius),
      size_unit(size),
      colour(heal_colour),
      rgb(heal_colour & 0xFFFFFFu),
      alpha(static_cast<int>(heal_colour >> 24)),
      sparkle_waves(std::max(waves, 0)),
      cross_form(crosses) {
  for (const char* name : {"cross_00", "cross_01", "circle_01"}) resources.PreloadTexture(name);
  if (cue) PlayEffectSound("ef071", 100, 0.0);
}

void CHeal::SetPosition(const D3DXVECTOR3* at) { StoreEffectPosition(&position, at); }

// Zero makes the next Update return false before it emits anything; a nonzero value sent before
// then clears the mark again.
void CHeal::SetParam3(std::uint32_t value) { stopped = value == 0; }

bool CHeal::Update(double dt) {
  if (stopped) return false;
  if (phase == 0) {
    // Runs before the clock is tested, so the step that passes 0.7 s still emits its last pairs.
    spiral(dt);
    if (time < kSpiralTime) return true;
    if (!cross_form) return false;
    fountain();
    if (sparkle_waves == 0) return false;
    phase = 1;
    // sparkles() counts its ticks on this clock, so it restarts here; whatever part of the step
    // lay past 0.7 s is dropped.
    time = 0.0;
    if (cue) PlayEffectSound("ef108", 100, 0.0);
    return true;
  }
  return sparkles(dt);
}

void CHeal::spiral(double dt) {
  const char* texture = cross_form ? "cross_00" : "ball_05";
  const D3DCOLOR k = cross_form ? rgb : colour;
  const std::uint32_t n = CountEffectTicks(0.02, time, dt);
  for (std::uint32_t tick = 0; tick < n; ++tick) {
    // time already includes dt, so ticks are placed from the start of the step and stay evenly
    // spaced when frames are long. Without the clamp, 1 - t could turn negative in the last step
    // and its square root would be NaN.
    const double t = std::min(time - dt + 0.02 * tick, kSpiralTime) / kSpiralTime;
    const auto theta = static_cast<float>(4.0 * kPi * t);
    // The fourth root keeps the path wide until late. At 0.35 s t is 0.5: one full turn is done,
    // the radius is 3 * 0.84 = 2.52 units and the height 2.5 units. At 0.7 s both streams meet on
    // the axis.
    const auto w = static_cast<float>(3.0 * radius_unit * std::sqrt(std::sqrt(1.0 - t)));
    const D3DXVECTOR3 q(position.x, position.y + static_cast<float>(5.0 * radius_unit * t), position.z);
    const D3DXVECTOR3 o(w * std::cos(theta), 0.0f, w * std::sin(theta));
    for (const D3DXVECTOR3& at : {q - o, q + o}) {
      const double life = (0.5 + 0.3 * u()) * (cross_form ? 2.2 : 1.0);
      const float size = (0.4f + 0.6f * u()) * size_unit;
      const float angle = random_angle();
      auto* b = new (std::nothrow) CBillboard(life, square(at, size, k, angle), 5);
      if (!b) continue;
      const D3DXVECTOR3 sink(0.0f, -0.5f - 0.5f * u(), 0.0f);
      b->SetTrack(kTrackPosition, tween_vec3_offset, ease_square, sink, 3);
      if (cross_form) {
        // Between half a turn and a full one, in a direction picked by the low bit of the next
        // random number.
        const float turn = 2.0f * kPi - kPi * u();
        const float to = (sorvane::Xorshift::shared_next() & 1u) != 0 ? angle - turn : angle + turn;
        b->SetTrack(kTrackAngle, tween_float, ease_linear, &to, 1);
        flicker_to(b, alpha);
      } else {
        alpha_fade(b, 0.1f, 0.7f);
      }
      b->depth_test = true;
      finish(b, texture);
    }
  }
}

void CHeal::fountain() {
  const D3DXVECTOR3 top(position.x, position.y + 5.0f * radius_unit, position.z);
  for (int i = 0; i < 32; ++i) {
    const double life = 2.2 * (0.5 + 0.3 * u());
    const float size = size_unit * (0.4f + 0.6f * u());
    const float angle = random_angle();
    auto* b = new (std::nothrow) CBillboard(life, square(top, size, rgb, angle), 5);
    if (!b) continue;
    // The speeds are not multiplied by radius_unit, so a larger heal throws its crosses from
    // higher up but no faster.
    const float speed = 3.0f * u();
    const float rise = 5.0f + 3.0f * u();
    const float phi = random_angle();
    ballistic(b, D3DXVECTOR3(speed * std::cos(phi), rise, speed * std::sin(phi)), D3DXVECTOR3(0.0f, -10.0f, 0.0f),
              ease_linear);
    flicker_to(b, alpha);
    b->depth_test = true;
    finish(b, "cross_00");
  }
}

bool CHeal::sparkles(double dt) {
  if (sparkle_waves_done >= sparkle_waves) return true;
  const std::uint32_t n = CountEffectTicks(0.05, time, dt);
  for (std::uint32_t wave = 0; wave < n; ++wave) {
    for (int j = 0; j < 2; ++j) {
      const float a = random_angle();
      const float b = random_angle();
      // The terms below are a unit vector times m, so a sparkle lies exactly m, 2.1 to 4.5 units,
      // from the middle of the 5 unit column.
      const float m = 3.0f * radius_unit * (0.7f + 0.8f * u());
      const D3DXVECTOR3 at(position.x + m * std::cos(a) * std::cos(b),
                           position.y + 2.5f * radius_unit + m * std::sin(a),
                           position.z + m * std::sin(b) * std::cos(a));
      const float size = (0.8f + 0.4f * u()) * (j == 0 ? 2.0f : 4.0f) * size_unit;
      const double life = 1.0 + 0.5 * u();
      SpawnHealSparkle(at, with_alpha(rgb, 0xFF), size, kPi / 4.0f, life, 0.0);
    }
    // The count is a member because waves may be spread over several updates. The last wave
    // returns at once, so further ticks of a long step add nothing.
    if (++sparkle_waves_done == sparkle_waves) return false;
  }
  return true;
}

// The radius and size come first here but last in the constructor.
CEffect* NewCHeal(float radius_unit, float size_unit, const D3DXVECTOR3& position, std::uint32_t colour, int waves,
                  int crosses) {
  return new (std::nothrow) CHeal(&position, colour, waves, crosses != 0, radius_unit, size_unit);
}

}  // namespace efEffect

// Null is returned here even though the heal is running, so the caller has nothing to move or stop
// it with.
CEffect* SpawnEffect514(const D3DXVECTOR3& position, float scale) {
  heal_by_scale(position, scale, 0xC8969632u, 0);
  return nullptr;
}
CEffect* SpawnEffect515(const D3DXVECTOR3& position, float scale) {
  heal_by_scale(position, scale, 0xC8969632u, 2);
  return nullptr;
}
CEffect* SpawnEffect517(const D3DXVECTOR3& position, float scale) {
  heal_by_scale(position, scale, 0xC86464C8u, 0);
  return nullptr;
}
CEffect* SpawnEffect518(const D3DXVECTOR3& position, float scale) {
  heal_by_scale(position, scale, 0xC86464C8u, 2);
  return nullptr;
}
CEffect* SpawnEffect520(const D3DXVECTOR3& position, float scale) {
  heal_by_scale(position, scale, 0xC8643296u, 0);
  return nullptr;
}
CEffect* SpawnEffect521(const D3DXVECTOR3& position, float scale) {
  heal_by_scale(position, scale, 0xC8643296u, 2);
  return nullptr;
}
CEffect* SpawnEffect523(const D3DXVECTOR3& position, float scale) {
  heal_by_scale(position, scale, 0xC8C83296u, 0);
  return nullptr;
}
CEffect* SpawnEffect524(const D3DXVECTOR3& position, float scale) {
  heal_by_scale(position, scale, 0xC8C83296u, 2);
  return nullptr;
}
CEffect* SpawnEffect348(const EffectCommand& command) { return heal_by_words(command, 0xC85050F0u, true); }
CEffect* SpawnEffect349(const EffectCommand& command) { return heal_by_words(command, 0xC89664F0u, true); }
CEffect* SpawnEffect318(const EffectCommand& command) {
  heal_by_words(command, 0xC828C828u, false);
  return nullptr;
}
CEffect* SpawnEffect319(const EffectCommand& command) {
  heal_by_words(command, 0xC85014F0u, false);
  return nullptr;
}
