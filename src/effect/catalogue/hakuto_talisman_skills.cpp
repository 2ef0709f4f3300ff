/*
 * Throws paper talismans at a target and plays what follows when they land. Each effect class owns
 * one talisman billboard, moves it along a straight line in `Update` and draws it in its own
 * `Draw`. Two classes end with the flight; the other two stay at the destination and, in the
 * single update that crosses the landing, launch all later glows, smoke, bolts and cues at once
 * with delays. The spawn functions check their input, place one or more talismans round the target
 * and return null in every case.
 */
#include "effect/catalogue/hakuto_talisman_skills.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/fire_spears_and_spear_volleys.h"
#include "effect/catalogue/galaxy_ball_and_galaxy_thunder.h"
#include "effect/catalogue/held_anchors.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue/status_clouds.h"
#include "effect/effect_assets.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kThreeTurns = 6.0f * kPi;

// True when the moment lies after the step's start and up to its end, so steps that follow on from
// each other hit it exactly once. For moment 0.3, the step from 0.29 to 0.31 is a hit and the next
// one is not.
bool crosses(double t, double dt, double moment) { return t >= moment && t - dt < moment; }

// The talisman: a "fuda" quad of the size's width 0.33536586 × size, fading out over its last 5 % of
// the effect's duration; null when it could not be made.
template <class Quad>
std::unique_ptr<CBillboard> make_talisman(const D3DXVECTOR3& at, float size, float angle, std::uint32_t colour,
                                          double life) {
  std::unique_ptr<CBillboard> talisman(new (std::nothrow)
                                           Quad(life, quad(at, 0.33536586f * size, size, colour, angle), 2));
  if (!talisman) return nullptr;
  alpha_fade(talisman.get(), 0.0f, 0.95f);
  D3DTexture* picture = nullptr;
  // A missing picture is tolerated: the talisman is returned without one. The local reference is
  // released only after the texture has been handed over.
  if (LoadEffectTexture(&picture, "fuda")) {
    talisman->SetTexture(picture);
    picture->Release();
  }
  return talisman;
}

// Advances the owned talisman by the owner's step and puts it at the point.
void place_talisman(CBillboard* talisman, const CEffect& owner, double dt, const D3DXVECTOR3& at) {
  if (!talisman) return;
  // The position is written after the advance, so the owner's path has the last word over whatever
  // the billboard's own step did.
  sorvane::effect::catalogue::advance_held(*talisman, owner, dt);
  talisman->current.position = at;
}

// The same, turned to the angle.
void place_talisman(CBillboard* talisman, const CEffect& owner, double dt, const D3DXVECTOR3& at, float angle) {
  place_talisman(talisman, owner, dt, at);
  // The call above accepts a null talisman, so the pointer has to be tested again here.
  if (talisman) talisman->current.angle = angle;
}

// Reports true with or without a talisman; a failed allocation only leaves nothing to see.
bool draw_talisman(CBillboard* talisman) {
  if (talisman) sorvane::effect::catalogue::draw_owned_picture(*talisman);
  return true;
}

// A billboard at the point growing from nothing to the size over its life, without depth test.
CBillboard* growing(CBillboard* b, float to, float attack, float release) {
  // Null passes through, which lets callers nest a `new (std::nothrow)` directly inside this call
  // and hand the result on to `finish`.
  if (!b) return nullptr;
  size_to(b, to, to, ease_linear);
  alpha_fade(b, attack, release);
  b->depth_test = false;
  return b;
}

// A unit vector from two fresh angles, drawn in that order.
D3DXVECTOR3 random_unit() {
  const float alpha = random_angle();
  const float beta = random_angle();
  return random_direction(alpha, beta);
}

bool placed(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale) {
  return sorvane::effect::catalogue::finite_request(position, scale) &&
         sorvane::effect::catalogue::finite_request(target, scale);
}

}  // namespace

// Snaps the heading to one of four directions by the longer of the two ground distances. dx = 3,
// dz = -5 gives π; dx = -4, dz = 1 gives -π/2. Ties go to x, and equal points give π/2.
float talisman_heading(const D3DXVECTOR3& position, const D3DXVECTOR3& target) {
  const float dx = target.x - position.x, dz = target.z - position.z;
  if (std::fabs(dx) >= std::fabs(dz)) return dx < 0.0f ? -kPi / 2.0f : kPi / 2.0f;
  return dz < 0.0f ? kPi : 0.0f;
}

namespace efEffect {

CHakutoAttack::CHakutoAttack(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float angle, double lasts,
                             float talisman_size)
    : CEffect(2, 0.0, 3),
      duration(lasts),
      start(from),
      destination(to),
      size(talisman_size),
      talisman(make_talisman<CPrimitive>(from, talisman_size, angle, 0xFFFFFFFFu, lasts)) {}

bool CHakutoAttack::Update(double dt) {
  const double t = time;
  // The clamp at 1 keeps a long last frame from carrying the talisman past its destination.
  const auto k = static_cast<float>(std::min(t / duration, 1.0));
  place_talisman(talisman.get(), *this, dt, start + k * (destination - start));
  return duration > t;
}

bool CHakutoAttack::Draw() { return draw_talisman(talisman.get()); }

CHakutoSexy::CHakutoSexy(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float talisman_angle, double lasts,
                         float talisman_size)
    : CEffect(2, 0.0, 3),
      duration(lasts),
      start(from),
      destination(to),
      size(talisman_size),
      angle(talisman_angle),
      talisman(make_talisman<CBillboard>(from, talisman_size, talisman_angle, 0xFFFFA0F0u, lasts)) {}

bool CHakutoSexy::Update(double dt) {
  const double t = time;
  const auto k = static_cast<float>(std::min(t / duration, 1.0));
  // Three whole turns end in the orientation they began with, so falling back to the plain angle
  // at the landing shows no jump.
  const float turned = t < duration ? angle + kThreeTurns * k : angle;
  place_talisman(talisman.get(), *this, dt, start + k * (destination - start), turned);
  return duration > t;
}

bool CHakutoSexy::Draw() { return draw_talisman(talisman.get()); }

// a is the flight and b the stay. The talisman's life is their sum, so its fade falls at the end
// of the stay and not at the landing.
CHakutoHold::CHakutoHold(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float talisman_angle, double a, double b,
                         float talisman_size)
    : CEffect(2, 0.0, 3),
      total(a + b),
      flight(a),
      burst_time(b),
      flight_fraction(static_cast<float>(a / (a + b))),
      start(from),
      destination(to),
      size(talisman_size),
      angle(talisman_angle),
      talisman(make_talisman<CBillboard>(from, talisman_size, talisman_angle, 0xFFFFFFFFu, a + b)) {}

// Runs once at the landing and schedules the whole stay. Two glows swell over the full time b, and
// everything else waits until w, 80 % of it. With b = 1.5 that is 1.2 s after the landing.
void CHakutoHold::burst() const {
  const D3DXVECTOR3& d = destination;
  const float q = 2.0f * size;
  const double b = burst_time, w = 0.8 * b;
  finish(growing(new (std::nothrow) CBillboard(b, square(d, 0.0f, 0x64FFFFFFu), 6), 2.4f * q, 0.5f, 0.9f), "circle_02");
  finish(growing(new (std::nothrow) CBillboard(b, square(d, 0.0f, 0xF0C86432u), 5), 2.0f * q, 0.5f, 0.9f), "ball_05");
  for (int i = 0; i < 3; ++i) {
    CBillboard* ring = growing(new (std::nothrow) CBillboard(0.6, square(d, q, 0x28C86432u), 5), 1.6f * q, 0.0f, 0.7f);
    if (!ring) continue;
    // A negative age is the delay: with w = 1.2 the three rings open at 1.2, 1.35 and 1.5 s.
    ring->age = -(w + 0.15 * i);
    finish(ring, "circle_11");
  }
  // Sixty puffs 0.01 s apart in alternating colours, so the smoke keeps pouring out for about 0.6
  // s after w.
  for (int i = 0; i < 60; ++i) {
    const std::uint32_t colour = i % 2 == 1 ? 0xA0C86432u : 0xA0969632u;
    const float puff = (0.8f + 0.4f * u()) * q;
    if (CBillboard* smoke = SpawnSmokeColumn(d, colour, puff, nullptr, false, 5.0f, 2, 0.6, 0.0))
      smoke->age = -(w + 0.01 * i);
  }
  // These two are effects rather than billboards, so the delay goes into their clock `time`
  // instead of an age.
  if (auto* cloud = new (std::nothrow) CSmoke(d, 1.0f, 0.0f, 2.0f * q, 0xC8969632u, nullptr, 0.015)) cloud->time = -w;
  if (auto* bind = new (std::nothrow) CBatFailItem(d, 0xA0C86432u, q / 3.0f, 0.8f)) bind->time = -(w + 0.2);
  PlayEffectSound("ef075", 100, 0.0);
  PlayEffectSound("ef064", 100, w);
  PlayEffectSound("ef098", 100, w);
}

bool CHakutoHold::Update(double dt) {
  const double t = time;
  // Progress is measured against the flight alone, so the talisman stays at its destination
  // through the burst time.
  const auto k = static_cast<float>(std::min(t / flight, 1.0));
  const float turned = t < flight ? angle + kThreeTurns * k : angle;
  place_talisman(talisman.get(), *this, dt, start + k * (destination - start), turned);
  // Tested after the talisman has been placed. The burst's objects do not depend on this effect
  // and may outlive it.
  if (crosses(t, dt, flight)) burst();
  return total > t;
}

bool CHakutoHold::Draw() { return draw_talisman(talisman.get()); }

CHakutoGourai::CHakutoGourai(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float talisman_angle, double a, double b,
                             float talisman_size)
    : CEffect(2, 0.0, 3),
      total(a + b),
      flight_fraction(static_cast<float>(a / (a + b))),
      start(from),
      destination(to),
      size(talisman_size),
      angle(talisman_angle),
      talisman(make_talisman<CPrimitive>(from, talisman_size, talisman_angle, 0xFFFFFFFFu, a + b)) {}

// Position at the time r on the effect's clock. With a 0.3 s flight in a total of 2 s the fraction
// is 0.15; r = 0.15 gives k = 0.075, half the way. From the fraction on it is the destination.
D3DXVECTOR3 CHakutoGourai::flight_point(double r) const {
  const auto k = static_cast<float>(std::min(r / total, 1.0));
  if (k < flight_fraction) return start + (k / flight_fraction) * (destination - start);
  return destination;
}

void CHakutoGourai::strike() const {
  const D3DXVECTOR3& d = destination;
  // `stay` is what remains after the flight, and the strike falls at 90 % of it: with 0.3 + 1.7 s,
  // stay is 1.7 and late 1.53 s after the landing.
  const double stay = (1.0 - flight_fraction) * total, late = 0.9 * stay;
  const float q3 = 3.0f * size;
  // The strike lands just above height 0 directly below the talisman, whatever height the talisman
  // hovers at.
  const D3DXVECTOR3 ground(d.x, 0.1f, d.z);
  finish(growing(new (std::nothrow) CBillboard(stay, square(d, 0.0f, 0x64000000u), 2), 1.2f * q3, 0.8f, 0.9f),
         "ball_02");
  finish(growing(new (std::nothrow) CBillboard(stay, square(d, 0.0f, 0xF06464C8u), 5), q3, 0.8f, 0.9f), "ball_05");
  if (auto* glow = new (std::nothrow) CPrimitive(1.2 * stay, square(ground, 0.0f, 0xF06464C8u), 5)) {
    size_to(glow, 2.0f * q3, 2.0f * q3, ease_linear);
    alpha_fade(glow, 0.8f, 0.9f);
    finish(glow, "ball_05");
  }
  // Three bolts share the same foot and height; the first is twice as wide as the others. All wait
  // for the strike through a negative clock.
  for (int i = 0; i < 3; ++i)
    if (CLightningVolt* bolt = SpawnLightningVolt(1.0, ground, d.y, (i == 0 ? 1.2f : 0.6f) * size)) {
      bolt->pinched_ends = true;
      bolt->time = -late;
    }
  if (CBillboard* flash = MakeEffectBillboard("circle_11", ground, 13.0f * 1.6f * size, 0x646464C8u, 5, 0.7))
    flash->age = -late;
  if (auto* ball = new (std::nothrow) CThunderBall(ground, true, 1.1, 6.0f * 1.6f * size, 1.2f)) ball->time = -late;
  PlayEffectSound("ef104", 100, 0.0);
  PlayEffectSound("ef153", 100, 0.1 * late);
  for (const char* cue : {"ef146b", "ef931", "ef930b"}) PlayEffectSound(cue, 100, late);
}

bool CHakutoGourai::Update(double dt) {
  const double t = time;
  const float p = flight_fraction;
  const auto k = static_cast<float>(std::min(t / total, 1.0));
  // Runs from 0 at the landing to 1 at the end. Its cube drives the spin, so the talisman starts
  // slowly: halfway through the stay it has made 1/8 of three turns, 135°. Before the landing the
  // value is negative and not used.
  const float turn = (k - p) / (1.0f - p);
  place_talisman(talisman.get(), *this, dt, flight_point(t), k < p ? angle : angle + kThreeTurns * turn * turn * turn);
  const bool flying = k < p;
  // Sets the reach, width and jitter of the crackle. It is constant in flight and then grows with
  // the stay: with a fraction of 0.15 it ends at 2.7 times its flight value.
  const float sigma = flying ? size / 3.0f : (size / 3.0f) * (1.0f + 2.0f * (k - p));
  // Crackles come closely spaced in flight, to leave a trail, and far more rarely once the
  // talisman hovers.
  const double interval = flying ? 0.02 : 0.15;
  const std::uint32_t ticks = CountEffectTicks(interval, t - dt, dt);
  for (std::uint32_t i = 0; i < ticks; ++i) {
    // Each tick takes its own point on the path, so a long frame spreads the bolts along the
    // flight instead of bunching them at one spot.
    const D3DXVECTOR3 o = flight_point((t - dt) + i * interval);
    for (int j = 0; j < 3; ++j) {
      const D3DXVECTOR3 tip = o + 2.0f * sigma * random_unit();
      // The middle point is halfway, so the bolt's basic line is straight and its bends come from
      // the jitter. The first bolt of each three is twice as wide.
      sorvane::effect::catalogue::galaxy_bolt(o, (o + tip) / 2.0f, tip, j == 0 ? sigma : 0.5f * sigma, sigma, 0.4,
                                              false, 0.0);
    }
  }
  if (crosses(t, dt, p * total)) strike();
  return total > t;
}

bool CHakutoGourai::Draw() { return draw_talisman(talisman.get()); }

}  // namespace efEffect

CEffect* SpawnEffect450(const D3DXVECTOR3& position, const D3DXVECTOR3& target) {
  // Both points must pass the check before anything is made or played.
  if (!placed(position, target, 1.0f)) return nullptr;
  // The pointer is dropped: the effect runs on without the caller, and the null returned below
  // says nothing about success.
  new (std::nothrow) efEffect::CHakutoAttack(position, target, talisman_heading(position, target), 0.3, 1.0f);
  PlayEffectSound("ef037", 100, 0.0);
  return nullptr;
}

CEffect* SpawnEffect447(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale) {
  if (!placed(position, target, scale)) return nullptr;
  const float heading = talisman_heading(position, target);
  // Six talismans go to a circle 60° apart and the seventh, with r = 0, to its centre. All hover
  // at height 12 whatever the target's own height, and share the heading taken from the target's
  // centre.
  for (int i = 0; i < 7; ++i) {
    const float a = static_cast<float>(i) * kPi / 3.0f;
    const float r = i < 6 ? scale : 0.0f;
    const D3DXVECTOR3 d(target.x + r * std::cos(a), 12.0f, target.z + r * std::sin(a));
    new (std::nothrow) efEffect::CHakutoGourai(position, d, heading, 0.3, 1.7, 1.0f);
  }
  PlayEffectSound("ef933", 100, 0.0);
  return nullptr;
}

CEffect* SpawnEffect445(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale) {
  if (!placed(position, target, scale)) return nullptr;
  // The same circle without the centre, at height 3. Each talisman flies for 0.3 s and holds for
  // 1.5 s.
  for (int i = 0; i < 6; ++i) {
    const float a = static_cast<float>(i) * kPi / 3.0f;
    const D3DXVECTOR3 d(target.x + scale * std::cos(a), 3.0f, target.z + scale * std::sin(a));
    new (std::nothrow) efEffect::CHakutoHold(position, d, 0.0f, 0.3, 1.5, 1.0f);
  }
  PlayEffectSound("ef037", 100, 0.0);
  PlayEffectSound("ef044", 100, 0.0);
  return nullptr;
}

CEffect* SpawnEffect446(const D3DXVECTOR3& position, float scale) {
  if (!sorvane::effect::catalogue::finite_request(position, scale)) return nullptr;
  // Steps of π/20 are 9°, so 80 points go round the circle twice, starting on the -x side. The
  // points light up 0.02 s apart, from 0.3 s to 1.88 s.
  for (int f = 0; f < 80; ++f) {
    const float g = kPi + static_cast<float>(f) * kPi / 20.0f;
    const D3DXVECTOR3 e = position + scale * D3DXVECTOR3(std::cos(g), 0.0f, std::sin(g));
    const double late = 0.3 + 0.02 * f;
    // Only the first point is a target for talismans: three follow each other 0.05 s apart. The
    // first lands after 0.3 s, just as the hearts at that point begin.
    if (f == 0)
      for (int i = 0; i < 3; ++i)
        if (auto* thrown = new (std::nothrow) efEffect::CHakutoSexy(position, e, 0.0f, 0.3, 1.0f))
          thrown->time = -0.05 * i;
    for (int i = 0; i < 6; ++i) {
      const float h = 0.4f + 0.2f * u();
      const float tilt = 0.4f * u() - 0.2f;
      auto* heart = new (std::nothrow) CBillboard(0.4, square(e, h, 0xC8C86496u, tilt), 5);
      if (!heart) continue;
      // Each heart flies 6 units in a random direction, fast at first and slowing, while it grows
      // to three times its size.
      move_to(heart, e + 6.0f * random_unit(), ease_sqrt);
      size_to(heart, 3.0f * h, 3.0f * h, ease_linear);
      alpha_fade(heart, 0.1f, 0.8f);
      heart->depth_test = false;
      heart->age = -late;
      finish(heart, "heart_01");
    }
    SpawnShineFlash(e, 0x00C86496u, 3.5f, 0x00C86496u, 0.5, late);
  }
  PlayEffectSound("ef037", 100, 0.0);
  PlayEffectSound("ef044", 100, 0.0);
  // These cues wait 0.3 s so that they sound with the first landing.
  for (const char* cue : {"ef071", "ef075", "ef108", "ef112", "ef70z2"}) PlayEffectSound(cue, 100, 0.3);
  return nullptr;
}
