/*
 * Throws spinning talismans that either hold or drop away, and builds a capture from turning rings
 * and falling sparks. A throw spawns its talismans a little apart and uses the rest time
 * SpawnTalisman returns to delay the outcome's cues. Talismans and sparks are made in full at the
 * request, with negative ages as delays, while CHokaku has to be updated to add its rings. Both
 * colour tables go through colour_of, which sends unknown kinds to entry 0.
 */
#include "effect/catalogue/talismans_and_capture_rings.h"

#include <cmath>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/refused_input.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159274f;
constexpr float kTwoPi = 6.28318548f;
// This is both the thrown talisman's life and the delay of what follows it, so the resting quad
// appears just as the flying one ends.
constexpr double kRestAfter = 0.7;

// The kind's row of a table whose entry 0 is the "any other" row; a kind outside 0 to 7 logs.
D3DCOLOR colour_of(const D3DCOLOR (&table)[8], int kind) {
  // The range test comes first, so the lookup below is reached only with kinds 1 to 7.
  if (sorvane::effect::catalogue::kind_outside_table(kind) || kind == 0) return table[0];
  return table[kind];
}

// A "fuda" talisman on layer 2, not depth-tested, its alpha fading as asked, after the delay.
CBillboard* talisman(const D3DXVECTOR3& at, float w, float h, D3DCOLOR colour, float angle, double life, float attack,
                     float release, double delay) {
  auto* b = new (std::nothrow) CBillboard(life, quad(at, w, h, colour, angle), 2);
  if (!b) return nullptr;
  b->age = -delay;
  b->depth_test = false;
  alpha_fade(b, attack, release);
  return b;
}

void turn_to(CBillboard* b, float angle) { b->SetTrack(kTrackAngle, tween_float, ease_linear, &angle, 1); }

// The talismans after their delays, then the outcome's cues once, at the first one's rest.
CEffect* throw_talismans(const D3DXVECTOR3& at, int kind, float size, bool holds, int count) {
  // Refusing before the first cue keeps a bad request silent as well as invisible.
  if (sorvane::effect::catalogue::refuses_unplaced(at, size)) return nullptr;
  PlayEffectSound("ef037", 100, 0.0);
  double rest = 0.0;
  for (int i = 0; i < count; ++i) {
    const double r = SpawnTalisman(at, kind, size, holds, 0.08 * i);
    // Only the first talisman sets the cue time, 0.7 s; the second and third come to rest at 0.78
    // and 0.86 s without cues of their own.
    if (i == 0) rest = r;
  }
  if (holds) {
    PlayEffectSound("ef906", 90, rest);
    PlayEffectSound("ef014", 100, rest);
  } else {
    PlayEffectSound("se023", 100, rest);
  }
  return nullptr;
}

}  // namespace

D3DCOLOR talisman_colour(int kind) {
  static constexpr D3DCOLOR kColours[8] = {0xFFFFFFFFu, 0xFFFA5A32u, 0xFF5A5AFFu, 0xFF6EDC6Eu,
                                           0xFFF0F032u, 0xFF7832F0u, 0xFFFAA032u, 0xFF64B4FAu};
  return colour_of(kColours, kind);
}

// These colours are translucent, unlike the talismans' opaque ones, and the sparks derive their
// starting alpha from them.
D3DCOLOR capture_colour(int kind) {
  static constexpr D3DCOLOR kColours[8] = {0x64787878u, 0x6EFA5032u, 0x823C3CFAu, 0x6432C832u,
                                           0x64789632u, 0x785032A0u, 0x6EC88232u, 0x6E64A0DCu};
  return colour_of(kColours, kind);
}

// Three phases share one delay: the throw, then either a hold with glow and crosses or a fall. The
// return value is the delay plus 0.7 s, and it stays the same even if a quad could not be
// allocated.
double SpawnTalisman(const D3DXVECTOR3& p, int kind, float z, bool holds, double d) {
  const D3DCOLOR k = talisman_colour(kind);
  const float rest_angle = -kPi / 4.0f;
  // The talisman starts at three times its resting size and at 8.639380 rad, which is 495°; ending
  // at −45° it makes one and a half turns on the way.
  if (CBillboard* thrown = talisman(p, 1.5f * z, 3.0f * z, k, 8.639380f, kRestAfter, 0.1f, 1.0f, d)) {
    size_to(thrown, 0.5f * z, z, ease_linear);
    turn_to(thrown, rest_angle);
    finish(thrown, "fuda");
  }
  const double rest = d + kRestAfter;
  if (holds) {
    const D3DCOLOR glow_colour = with_alpha(k, 0x80u);
    // The thrown quad has no fade-out and this one no fade-in, so the change from one to the other
    // shows no dip in brightness.
    finish(talisman(p, 0.5f * z, z, k, rest_angle, 0.7, 0.0f, 0.7f, rest), "fuda");
    if (CBillboard* glow = talisman(p, 0.5f * z, z, glow_colour, rest_angle, 0.7, 0.0f, 0.7f, rest)) {
      size_to(glow, 0.7f * z, 1.4f * z, ease_sqrt);
      finish(glow, "fuda");
    }
    for (int i = 0; i < 2; ++i)
      if (CBillboard* cross = MakeEffectBillboard("cross_01", p, 3.0f * z, glow_colour, 5, 0.4))
        cross->age = -(rest + 0.08 * i);
  } else if (CBillboard* fall = talisman(p, 0.5f * z, z, k, rest_angle, 0.8, 0.0f, 0.7f, rest)) {
    // A talisman that fails to hold sinks 1.5 sizes while it tips from −45° to −90°.
    move_to(fall, p - D3DXVECTOR3(0.0f, 1.5f * z, 0.0f), ease_square);
    turn_to(fall, -kPi / 2.0f);
    finish(fall, "fuda");
  }
  return rest;
}

void SpawnCaptureSparks(const D3DXVECTOR3& p, D3DCOLOR k, float s, double delay) {
  // The sparks start at 60% of the colour's alpha: 0x64 is 100, which becomes 60, or 0x3C. The
  // glints then climb to the full colour through their track.
  const D3DCOLOR c0 = with_alpha(k, static_cast<std::uint32_t>(static_cast<int>(0.6 * (k >> 24))));
  float to_colour[4];
  UnpackColor(k, to_colour);
  for (int i = 0; i < 60; ++i) {
    // The starts are 0.01 s apart, so the last pair begins 0.59 s after the delay and ends at 1.29
    // s.
    const double start = delay + 0.01 * i;
    const float a = kTwoPi * u();
    const float r = u() * s;
    const float h = (8.0f + 2.0f * u()) * s;
    const float z = (0.2f + 0.2f * u()) * s;
    const D3DXVECTOR3 q(p.x + r * std::cos(a), p.y, p.z + r * std::sin(a));
    if (auto* glint = new (std::nothrow) CBillboard(0.7, quad(q + D3DXVECTOR3(0.0f, h, 0.0f), z, 2.0f * z, c0), 5)) {
      glint->age = -start;
      glint->depth_test = true;
      move_to(glint, q, ease_sqrt);
      size_to(glint, 3.0f * z, 6.0f * z, ease_linear);
      glint->SetTrack(kTrackColour, tween_vec4, ease_linear, to_colour, 4);
      alpha_fade(glint, 0.1f, 0.9f);
      finish(glint, "ball_02");
    }
    const float z2 = (0.2f + 0.2f * u()) * s;
    const float c = 0.9f + 0.1f * u();
    const float b = kTwoPi * u();
    const float y = (1.8f + 0.9f * u()) * s;
    const D3DXVECTOR3 end(p.x + c * s * std::cos(b), p.y, p.z + c * s * std::sin(b));
    const D3DXVECTOR3 aim(p.x + 1.25f * c * s * std::cos(b), p.y + y, p.z + 1.25f * c * s * std::sin(b));
    // The start lies four times as far from the landing point as `aim` does. With p at the origin,
    // s = 1, c = 1, b = 0 and y = 2, `end` is (1, 0, 0), `aim` is (1.25, 2, 0) and `from` is (2,
    // 8, 0), so the streak falls steeply inward.
    const D3DXVECTOR3 from = aim + 3.0f * (aim - end);
    auto* streak = new (std::nothrow) CPrimitive(0.7, quad(from, 0.1f * z2, 2.0f * z2, c0), 5);
    // The random draws of this pass are all done by now, so a failed allocation does not shift the
    // sequence for later sparks.
    if (!streak) continue;
    streak->age = -start;
    streak->depth_test = true;
    move_to(streak, end, ease_sqrt);
    const D3DXVECTOR3 along = from - end;
    D3DXVec3Normalize(&streak->axis, &along);
    streak->orient = true;
    streak->face = true;
    alpha_fade(streak, 0.2f, 0.8f);
    finish(streak, "ball_03");
  }
}

namespace efEffect {

CHokaku::CHokaku(const D3DXVECTOR3& at, D3DCOLOR ring_colour, float spin_rate, double life_time, float ring_size)
    : CEffect(16, 0.0, 1), life(life_time), position(at), size(ring_size), colour(ring_colour), spin(spin_rate) {}

bool CHokaku::Update(double dt) {
  const std::uint32_t n = CountEffectTicks(0.1, time, dt);
  const float phi = static_cast<float>(time) * spin;
  for (std::uint32_t i = 0; i < n; ++i) {
    auto* ring =
        new (std::nothrow) CPrimitive(0.5, square(position + D3DXVECTOR3(0.0f, 0.3f, 0.0f), size, colour, phi), 5);
    if (!ring) continue;
    ring->depth_test = true;
    turn_to(ring, phi + 0.2f * spin);
    alpha_fade(ring, 0.1f, 0.7f);
    finish(ring, "s_ring0");
  }
  // Rings already made live on after the effect ends, up to half a second.
  return life > time;
}

}  // namespace efEffect

CEffect* SpawnEffect640(const D3DXVECTOR3& position, int kind, float scale, bool flag) {
  return throw_talismans(position, kind, scale, flag, 1);
}
CEffect* SpawnEffect641(const D3DXVECTOR3& position, int kind, float scale, bool flag) {
  return throw_talismans(position, kind, scale, flag, 2);
}
CEffect* SpawnEffect642(const D3DXVECTOR3& position, int kind, float scale, bool flag) {
  return throw_talismans(position, kind, scale, flag, 3);
}

CEffect* SpawnEffect586(const D3DXVECTOR3& position, int kind, float scale) {
  if (sorvane::effect::catalogue::refuses_unplaced(position, scale)) return nullptr;
  const D3DCOLOR k = capture_colour(kind);
  PlayEffectSound("ef805", 100, 0.0);
  PlayEffectSound("ef70z2", 100, 0.0);
  // The wider, fainter set of rings turns against the inner one.
  new (std::nothrow) efEffect::CHokaku(position, alpha_halved(k), -1.0f, 1.0, 1.3f * scale);
  new (std::nothrow) efEffect::CHokaku(position, k, 1.0f, 1.0, scale);
  SpawnCaptureSparks(position, k, scale, 0.0);
  // The second shower starts 0.5 s in, while the first is still falling, and carries the sparks on
  // to 1.79 s.
  SpawnCaptureSparks(position, k, scale, 0.5);
  return nullptr;
}
