/*
 * Blows streaks and flakes across a point by counting the hundredths of a second passed in each
 * update and spawning a separate billboard or spark for each. One class serves two forms, told
 * apart in the update by whether an area billboard is held. The held form advances that billboard
 * and stops when this fails, while the registered form runs for its own life and throws its
 * particles over a wider band. The spawn functions at the end choose the form, the sizes and the
 * sounds.
 */
#include "effect/catalogue/blizzard.h"

#include <bit>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/held_anchors.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;
// The line the wind blows along: 70° and −110°.
constexpr float kBlow = -11.0f * kPi / 18.0f;

// These draws advance a stream shared with other code, so adding, dropping or reordering one
// changes the values that later draws get.
double uniform() { return sorvane::Xorshift::shared_uniform_double(0.0, 1.0); }
std::uint32_t raw() { return sorvane::Xorshift::shared_next(); }

// The blizzards of ids 663 and 664 (and their circle-less twins 679 and 680): `kinds` pairs of
// (size, spread) in blizzard sizes, each made twice with the spread 1 and 1.3 times as far.
void place_blizzards(const D3DXVECTOR3& p, float s, bool circles, int kinds) {
  // Row k holds one size and spread, so kinds may be at most 2. At s = 1 the first row is placed
  // with spreads 12 and 15.6, the second with 16.5 and 21.45.
  const float sizes[2][2] = {{8.0f, 12.0f}, {11.0f, 16.5f}};
  for (int j = 0; j < 2; ++j)
    for (int k = 0; k < kinds; ++k)
      new (std::nothrow) efEffect::CBlizzard(p, true, !circles, 3.0, 0.0, sizes[k][0] * s,
                                             sizes[k][1] * s * (1.0f + 0.3f * static_cast<float>(j)));
}

void play_blizzard_cues(bool with_gust) {
  for (const char* cue : {"ef077b", "ef117c", "ef121"}) PlayEffectSound(cue, 100, 0.0);
  if (with_gust) PlayEffectSound("ef075", 100, 0.0);
}

}  // namespace

namespace efEffect {

CBlizzard::CBlizzard(const D3DXVECTOR3& at, bool register_now, bool no_circle, double emit_life, double start_time,
                     float final_size, float blow_spread)
    : CEffect(register_now ? 16 : 5, start_time, register_now ? 5 : 0),
      life(emit_life),
      position(at),
      size(final_size),
      spread(blow_spread) {
  // The area starts at size 0 and grows to the final size in step with the circle, so the screen
  // rectangle follows what is seen on the ground.
  if (!register_now) {
    area.reset(new (std::nothrow) CBillboard(life, square(at, 0.0f, 0xFFFFFFFFu), 5));
    if (area) size_to(area.get(), size, size, ease_sqrt4);
  }
  if (no_circle) return;
  auto* circle = new (std::nothrow) CBillboard(life, square(at, 0.0f, 0x786464C8u), 5);
  if (!circle) return;
  size_to(circle, size, size, ease_sqrt4);
  alpha_fade(circle, 0.0f, 0.8f);
  circle->depth_test = false;
  finish(circle, "circle_11");
}

bool CBlizzard::Update(double dt) {
  double step = dt;
  if (area) {
    // The step is taken before the area is advanced, and the tick counts below use it in place of
    // dt. When the area can't be advanced the update ends before anything is spawned.
    step = sorvane::effect::catalogue::held_step(*this, dt);
    if (!sorvane::effect::catalogue::advance_held(*area, *this, dt)) return false;
  }
  const bool held = area != nullptr;
  const std::uint32_t streaks = 4 * CountEffectTicks(0.01, time, step);
  for (std::uint32_t n = 0; n < streaks; ++n) {
    const double l = 0.3 + 0.1 * uniform();
    const float s1 = spread * (0.2f + 0.2f * u());
    const std::uint32_t alpha = 160u + raw() % 80u;
    const float w = s1 * (0.002f + 0.018f * u());
    const bool odd = (n & 1u) != 0;
    // Odd streaks start to the right at −110° and even ones to the left at 70°, so the two halves
    // lie along the same line but point opposite ways.
    const float angle = odd ? kBlow : kPi + kBlow;
    const float q = 2.0f * u() - 1.0f;
    // The registered form reaches furthest at mid height: q = 0 gives m = 2, while q = 1 or −1
    // gives 1. The same m also lengthens the streak.
    const float m = held ? 1.0f : 2.0f - std::fabs(q);
    const float along = u() * spread * m;
    const D3DXVECTOR3 start = odd ? D3DXVECTOR3(position.x + along, position.y + spread * (q + 0.3f), position.z)
                                  : D3DXVECTOR3(position.x - along, position.y + spread * (q - 0.3f), position.z);
    const float pivot = 2.7f + 0.5f * u();
    SpawnSparkBall(start, with_alpha(0xFFFFFFu, alpha), m * s1, w, angle, pivot, l);
  }
  const std::uint32_t flakes = CountEffectTicks(0.01, time, step);
  for (std::uint32_t n = 0; n < flakes; ++n) {
    const double l = 0.6 + 0.2 * uniform();
    const float s2 = spread * (0.05f + 0.05f * u());
    const std::uint32_t alpha = 160u + raw() % 80u;
    const float q = 2.0f * u() - 1.0f;
    // The reach peaks a little above the middle: q = 0.4 gives 1.5, q = −1 about 0.71 and q = 1
    // about 1.29.
    const float m = held ? 1.0f : 1.0f + 0.5f * std::cos(kPi * (0.5f * q - 0.2f));
    const float h = held ? 1.0f : 1.2f;
    const D3DXVECTOR3 start(position.x + spread * m, position.y + spread * (q * h + 0.3f), position.z);
    auto* flake = new (std::nothrow) CBillboard(l, quad(start, 0.5f * s2, s2, with_alpha(0xFFFFFFu, alpha), kBlow), 5);
    if (!flake) continue;
    // Twice the starting offset carries a flake across the centre: it starts at +1 spread·m in x,
    // ends near −0.88 and sinks by about 0.68 on the way.
    const float d = 2.0f * spread * m;
    move_to(flake, start + d * D3DXVECTOR3(std::sin(kBlow), std::cos(kBlow), 0.0f), ease_sin_half);
    alpha_fade(flake, 0.1f, 0.9f);
    flake->depth_test = false;
    finish(flake, "ball_02");
  }
  // A held blizzard has no end of its own here, since the area check above has already decided it.
  return held || life > time;
}

void CBlizzard::AddScreenRects(std::vector<float>* rects) {
  if (!area || !rects) return;
  float r[4];
  area->GetScreenRect(r);
  rects->insert(rects->end(), r, r + 4);
}

}  // namespace efEffect

CEffect* SpawnEffect100(const EffectCommand& command) {
  play_blizzard_cues(false);
  const D3DXVECTOR3& p = command.position;
  // The command's number carries the bits of a float, the emitting life in seconds, so it is
  // reinterpreted and not converted.
  return new (std::nothrow)
      efEffect::CBlizzard(D3DXVECTOR3(p.x, p.y, p.z - 1.0f), false, false, std::bit_cast<float>(command.number),
                          command.start_time, command.scale, command.scale);
}

CEffect* SpawnEffect663(const D3DXVECTOR3& position, float scale) {
  place_blizzards(position, scale, true, 1);
  play_blizzard_cues(false);
  return nullptr;
}

CEffect* SpawnEffect679(const D3DXVECTOR3& position, float scale) {
  place_blizzards(position, scale, false, 1);
  return nullptr;
}

CEffect* SpawnEffect664(const D3DXVECTOR3& position, float scale) {
  place_blizzards(position, scale, true, 2);
  play_blizzard_cues(true);
  return nullptr;
}

CEffect* SpawnEffect680(const D3DXVECTOR3& position, float scale) {
  place_blizzards(position, scale, false, 2);
  return nullptr;
}
