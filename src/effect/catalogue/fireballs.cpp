/*
 * Stages a thrown fireball by setting up the whole act at launch. SpawnEffect654 does the work: it
 * spawns the flash and smoke at the thrower, the flying ball, and the pillars and landing sounds.
 * No piece tells another that the ball has landed; they agree only because all are given the same
 * travel time. While the ball flies, CFireball's Update does nothing but lay the smoke trail. The
 * spawn functions return null even on success, so the result says nothing about whether the
 * request was accepted.
 */
#include "effect/catalogue/fireballs.h"

#include <cmath>
#include <memory>
#include <new>

#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/fatal_hit_and_reppa_bursts.h"
#include "effect/catalogue/held_anchors.h"
#include "effect/catalogue/molotov_fire_and_moving_fire.h"
#include "effect/catalogue/refused_input.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

// In each scheme the two flash colours carry no alpha byte, while the smoke and fire colours do.
constexpr sorvane::effect::catalogue::fireball_colours_t kOrange{0xC86432u, 0xC83232u, 0xC8C85032u, 0xA0C85032u,
                                                                 0xC8F0321Fu};
constexpr sorvane::effect::catalogue::fireball_colours_t kYellow{0x969632u, 0xC86432u, 0x96969632u, 0x78969632u,
                                                                 0xC8FFD700u};
constexpr sorvane::effect::catalogue::fireball_colours_t kRose{0xC86496u, 0x643296u, 0x96C86496u, 0x78C86496u,
                                                               0xC8C86496u};
constexpr sorvane::effect::catalogue::fireball_colours_t kBlue{0x6464C8u, 0x3232C8u, 0x966464C8u, 0x786464C8u,
                                                               0xC81F32F0u};
constexpr sorvane::effect::catalogue::fireball_colours_t kWhite{0xFFFFFFu, 0xFFFFFFu, 0x96FFFFFFu, 0x78FFFFFFu,
                                                                0xC8FFFFFFu};

// A random unit vector from two fresh angles, drawn in that order.
D3DXVECTOR3 random_unit() {
  // Separate statements fix the order of the draws; as two arguments of one call they could be
  // evaluated either way round, and the same seed could give another direction.
  const float a = random_angle();
  const float b = random_angle();
  return random_direction(a, b);
}

// The fire pillars at the landing point: one as the ball lands, then a pair 7 units further each way
// along world z every 0.15 s; only the first throws flames.
void fire_pillars(const D3DXVECTOR3& at, float s, const sorvane::effect::catalogue::fireball_colours_t& colours,
                  double delay) {
  for (int i = 0; i < 3; ++i) {
    // The first pillar is a third larger than the rest: at scale 3 it gets 4 and the others 3.
    const float a = i == 0 ? 4.0f * s / 3.0f : s;
    const int count = i == 0 ? 18 : 0;
    for (const float side : {1.0f, -1.0f}) {
      // Without an offset both sides fall on the same point, so the first step makes one pillar.
      // The later steps make pairs at 7 and 14 units, five pillars in all.
      if (i == 0 && side < 0.0f) break;
      const D3DXVECTOR3 where(at.x, at.y, at.z + side * 7.0f * static_cast<float>(i));
      auto* fire = new (std::nothrow)
          efEffect::CFire(&where, a, a, 0.5f, 12.0f, count, colours.fire_1, colours.fire_2, false, 0.03, 1.6);
      // The negative clock waits out the flight first: with a delay of 1 s the pillars start at
      // 1.0, 1.15 and 1.3 s.
      if (fire) fire->time = -(delay + 0.15 * i);
    }
  }
}

}  // namespace

namespace sorvane::effect::catalogue {

const fireball_colours_t& fireball_colours(int scheme) {
  kind_outside_table(scheme);
  switch (scheme) {
    case 1:
      return kOrange;
    case 4:
      return kYellow;
    case 5:
      return kRose;
    case 7:
      return kBlue;
    default:
      return kWhite;
  }
}

D3DXVECTOR3 unit_or_forward(const D3DXVECTOR3& v) {
  const float length = D3DXVec3Length(&v);
  // Written as a negated comparison so that a NaN length is caught too; the second test catches a
  // length that is infinite. Either would otherwise spoil every direction derived from the result.
  if (!(length > 0.0f) || !std::isfinite(length)) return D3DXVECTOR3(0.0f, 0.0f, 1.0f);
  return v / length;
}

}  // namespace sorvane::effect::catalogue

namespace efEffect {

CFireball::CFireball(const D3DXVECTOR3& start, const D3DXVECTOR3& end, std::uint32_t smoke_colour, double flight_time,
                     float ball_size)
    : CEffect(16, 0.0, 1), flight(flight_time), from(start), to(end), size(ball_size), colour(smoke_colour) {
  // The ball flies the anchor's straight track; the anchor itself is only its pattern.
  const std::unique_ptr<CBillboard> anchor(sorvane::effect::catalogue::make_anchor(from, to, size, colour, flight));
  // The anchor is freed when the constructor returns, so nothing may hold on to it after this
  // call.
  if (anchor) sorvane::effect::catalogue::make_smoke_head(*anchor, true);
  PlayEffectSound("ef064", 100, 0.0);
  PlayEffectSound("ef063", 100, 0.0);
}

bool CFireball::Update(double dt) {
  const double t = time;
  // A ball that arrives at once passes no point: a long first frame lays no trail (it would divide
  // by the flight time of 0).
  const std::uint32_t ticks = flight > 0.0 ? CountEffectTicks(0.025, t, dt) : 0u;
  for (std::uint32_t k = 0; k < ticks; ++k) {
    // Each puff is placed by its own tick time counted from the start of the frame, so a slow
    // frame spreads its puffs along the path instead of piling them up. With a flight of 1 s, a
    // clock of 0.5 and a step of 0.1, the first two land at 0.4 and 0.425 of the way.
    const auto f = static_cast<float>(((t - dt) + 0.025 * k) / flight);
    const D3DXVECTOR3 at = from + (to - from) * f;
    const float puff = (0.7f + 0.1f * u()) * size;
    SpawnSmokeTrail(at, colour, puff, nullptr, 0.4);
  }
  return flight > t;
}

}  // namespace efEffect

CEffect* SpawnEffect654(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, int scheme,
                        float flight_time) {
  using namespace sorvane::effect::catalogue;
  // Both ends are checked before anything is spawned, so a refused request leaves no half-made
  // throw behind.
  if (!finite_request(position, scale) || !finite_request(target, scale)) return nullptr;
  const fireball_colours_t& colours = fireball_colours(scheme);
  const float s = scale;
  const double d = travel_time(flight_time);
  SpawnShineFlash(position, colours.flash_a, 2.0f * s, colours.flash_b, 0.5, 0.0);
  const D3DXVECTOR3 aim = unit_or_forward(target - position);
  const D3DXVECTOR3 scatter = random_unit();
  // The aim outweighs the unit scatter three to one, so the sum is at least 2 long and strays no
  // more than about 19.5 degrees from the target.
  const D3DXVECTOR3 thrown = unit_or_forward(3.0f * aim + scatter);
  for (int i = 0; i < 8; ++i) {
    const D3DXVECTOR3 r = random_unit();
    const float speed = 2.0f + u();
    // Each puff strays again by up to the same angle, now around the shared thrown direction,
    // which makes the eight a loose bunch that leans one way.
    const D3DXVECTOR3 v = unit_or_forward(3.0f * thrown + r) * speed;
    const float puff = (0.3f + 0.1f * u()) * s;
    SpawnSmokeTrail(position, colours.smoke, puff, &v, 0.4);
  }
  new (std::nothrow) efEffect::CFireball(position, target, colours.smoke, d, s);
  fire_pillars(target, s, colours, d);
  for (const char* cue : {"ef063", "ef064", "ef704", "ef703"}) PlayEffectSound(cue, 100, d);
  return nullptr;
}

// Ids 78 and 79 differ only in their scheme, orange and blue. The fixed scale of 3 makes the
// launch puffs 0.9 to 1.2 in size.
CEffect* SpawnEffect78(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float flight_time) {
  return SpawnEffect654(position, target, 3.0f, 1, flight_time);
}

CEffect* SpawnEffect79(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float flight_time) {
  return SpawnEffect654(position, target, 3.0f, 7, flight_time);
}
