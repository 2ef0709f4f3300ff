/*
 * Builds the launching hits in layers: the spawn functions check the request and pick a variant,
 * an upper hit object runs the chain, and each link of the chain is a CTwinkleBom with its own
 * clock and life. An upper hit sets off its ring, smoke, debris and sounds from its constructor,
 * then its Update adds bombs and sparks until the chain reaches its end. The variants share this
 * one path: upper_hit_look_t carries their colours and sizes, while side and upward set the
 * direction.
 */
#include "effect/catalogue/twinkle_bomb_and_upper_hits.h"

#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;

// U[low, high).
float between(float low, float high) { return low + (high - low) * u(); }
// U[low, high], closed.
float closed(float low, float high) { return sorvane::Xorshift::shared_uniform_float({low, high}); }
double uniform(double low, double high) { return sorvane::Xorshift::shared_uniform_double(low, high); }
std::uint32_t raw() { return sorvane::Xorshift::shared_next(); }

// burst plays the names in order until it meets the nullptr, so that must stay last in both lists.
constexpr const char* kUpperHitCues[] = {"ef073", "ef060", "ef061", "ef064", "ef933", nullptr};
constexpr const char* kUpperHit2Cues[] = {"ef073", "ef060", "ef061", "ef803", "ef064", "ef077", nullptr};

// The looks of the upper hits: the arcing kind cool then warm, the straight kind warm then cool.
constexpr efEffect::upper_hit_look_t kArcLooks[2] = {
    {0xC8643296u, 3.0f, false, 8.0f, 1.0f, 0xA0F0F0F0u, 0.5f, 0.25f, 0x00643296u, kUpperHitCues, false, 0.75f, 0.35f,
     0x80964B96u, 0.35f, 0x00964B96u},
    {0xC8C86432u, 3.0f, false, 8.0f, 1.0f, 0xA0F0F0F0u, 0.5f, 0.25f, 0x00C86432u, kUpperHitCues, false, 0.75f, 0.35f,
     0x80C84146u, 0.35f, 0x00C84146u}};
// Filled by position, so the values must follow the field order of upper_hit_look_t. Entry 1 is
// the cool look here but the warm one in kArcLooks. Debris and spark colours need a zero top byte,
// because a random alpha is OR-ed into it.
constexpr efEffect::upper_hit_look_t kStraightLooks[2] = {
    {0xC8C86432u, 10.0f, true, 3.0f, 2.0f, 0xA0C8C8C8u, 1.0f, 0.5f, 0x00C86432u, kUpperHit2Cues, true, 1.5f, 0.7f,
     0x80C84146u, 0.7f, 0x00C84146u},
    {0xC86464C8u, 10.0f, true, 3.0f, 2.0f, 0xA0C8C8C8u, 1.0f, 0.5f, 0x006464C8u, kUpperHit2Cues, true, 1.5f, 0.7f,
     0x804641C8u, 0.7f, 0x004641C8u}};

// The full hit mark under the straight chain of ids 587 and 637.
struct upper_hit_mark_t {
  std::uint32_t ring, mark, glow;
  float strength;
  std::uint32_t sparks, streaks, impact;
};
constexpr upper_hit_mark_t kMark587{0x64C86432u, 0xDCC85032u, 0xA0C85032u, 1.2f, 0x8CC86432u, 0xF0C85032u, 0xDCC85032u};
constexpr upper_hit_mark_t kMark637{0x646464C8u, 0xC85A5AE6u, 0x8C5A5AE6u, 1.0f, 0x8C6464C8u, 0xF03232C8u, 0xC85A5AE6u};

void straight_upper_hit(const D3DXVECTOR3& p, float s, const upper_hit_mark_t& m, bool cool) {
  if (!sorvane::effect::catalogue::finite_request(p, s)) return;
  MakeEffectBillboard("circle_11", p, 3.0f * s, m.ring, 5, 0.4);
  // The negative age holds this second ring back by 0.08 seconds behind the first.
  if (CBillboard* late = MakeEffectBillboard("circle_11", p, 3.0f * s, m.ring, 5, 0.4)) late->age = -0.08;
  MakeEffectBillboard("circle_04", p, 6.0f * s, 0x64FFFFFFu, 5, 0.4);
  SpawnHitFlash(p, m.glow, s, 0.0f, m.mark, m.strength, true, 0.0);
  SpawnBallSparks(p, m.sparks, 0.15f, 1.1f * s, 8, 0.6, 0.0);
  SpawnHitStreaks(p, m.streaks, 1.2f * s, 12, 0.5f, 0.8, 0.0);
  SpawnImpactRings(p, m.impact, s, 2, 1.0f, 0.0);
  new (std::nothrow) efEffect::CUpperHitEx2(&p, s, cool);
}

// The x of the direction is the side: it scales the sideways travel, and its sign mirrors it. It
// is checked along with the position and scale before anything is made.
CEffect* arc_upper_hit(const EffectCommand& c, bool upward, bool warm) {
  if (!sorvane::effect::catalogue::finite_request(c.position, c.scale) ||
      !sorvane::effect::catalogue::finite_facing(c.direction.x))
    return nullptr;
  return new (std::nothrow) efEffect::CUpperHitEx(&c.position, c.direction.x, c.scale, upward, warm);
}

}  // namespace

namespace efEffect {

CTwinkleBom::CTwinkleBom(const D3DXVECTOR3* at, std::uint32_t bomb_colour, float mote_spread, double bomb_life,
                         float bomb_size)
    : CEffect(16, 0.0, 1), life(bomb_life), position(*at), size(bomb_size), colour(bomb_colour), spread(mote_spread) {}

bool CTwinkleBom::Update(double dt) {
  if (!started) {
    started = true;
    for (int i = 0; i < 2; ++i) {
      auto* disc =
          new (std::nothrow) CBillboard(life, square(position, 0.5f * size, colour, kTwoPi * closed(0.0f, 1.0f)), 5);
      if (!disc) continue;
      size_to(disc, size, size, ease_sqrt);
      alpha_fade(disc, 0.2f, 0.7f);
      disc->depth_test = false;
      finish(disc, "explo_00");
    }
  }
  // The bomb's fractions of its life are single-precision constants, widened; the bursts begin at six
  // tenths of it, and each mote lives that long.
  const double burst_from = static_cast<double>(0.6f) * life;
  // A life of 0.4 puts the bursts 0.06 apart from 0.24 on and ends the bomb at 0.36. Motes already
  // out are billboards with a life of their own and carry on after that.
  const std::uint32_t bursts = CountEffectTicks(static_cast<double>(0.15f) * life, time, dt);
  if (time >= burst_from)
    for (std::uint32_t burst = 0; burst < bursts; ++burst)
      for (int i = 0; i < 20; ++i) {
        const float theta1 = kTwoPi * u();
        const float theta2 = kTwoPi * u();
        const D3DXVECTOR3 d = random_direction(theta1, theta2);
        // The square root shifts the motes outwards: a draw of 0.25 gives half the spread. Each
        // mote then drifts along d from 0.5 to 0.9 of r.
        const float r = std::sqrt(closed(0.0f, 1.0f)) * spread;
        const float s = between(0.05f, 0.4f) * size;
        auto* mote = new (std::nothrow) CBillboard(burst_from, square(position + 0.5f * r * d, 0.5f * s, colour), 5);
        if (!mote) continue;
        move_to(mote, position + 0.9f * r * d, ease_linear);
        size_to(mote, s, s, ease_sqrt);
        alpha_fade(mote, 0.1f, 0.7f);
        mote->depth_test = false;
        finish(mote, "ball_02");
      }
  return static_cast<double>(0.9f) * life > time;
}

CUpperHitEx::CUpperHitEx(const D3DXVECTOR3* at, float hit_side, float hit_size, bool rising, bool warm_colours)
    : CEffect(16, 0.0, 1),
      position(*at),
      side(hit_side),
      size(hit_size),
      upward(rising),
      warm(warm_colours),
      look(kArcLooks[warm_colours ? 1 : 0]) {
  // The arc looks have smoke switched off, and only the rising form turns it on. This has to come
  // before burst, which reads it.
  look.smoke = upward;
  burst();
}

// A side of 0 takes away the sideways lean. burst runs here, before a derived class has set its
// own members, so whatever tells the variants apart must already be in the look.
CUpperHitEx::CUpperHitEx(const D3DXVECTOR3* at, float hit_size, const upper_hit_look_t& hit_look)
    : CEffect(16, 0.0, 1), position(*at), side(0.0f), size(hit_size), upward(true), warm(false), look(hit_look) {
  burst();
}

// The flash ring, the smoke, the falling debris and the cues.
void CUpperHitEx::burst() {
  MakeEffectBillboardFast("circle_11", position, look.ring_size * size, look.ring_colour, 5, 0.7);
  if (look.smoke) {
    // With size 2 and a divisor of 8 the smoke starts 0.25 above the point.
    const D3DXVECTOR3 at = position + D3DXVECTOR3(0.0f, size / look.smoke_divisor, 0.0f);
    if (auto* smoke = new (std::nothrow)
            efEffect::CSmoke(at, 1.0f, 0.0f, look.smoke_size * size, look.smoke_colour, nullptr, 0.012))
      smoke->time = 0.2;
  }
  const float q = look.debris_q * size;
  const float f = upward ? 0.7f : 1.0f;
  const float sign = upward ? 1.0f : -1.0f;
  for (int i = 0; i < 24; ++i) {
    const float r = closed(0.0f, 1.0f) * look.debris_radius * size;
    const float theta = kTwoPi * u();
    const D3DXVECTOR3 start = position + D3DXVECTOR3(r * std::cos(theta), 0.0f, r * std::sin(theta));
    const float w = between(0.15f, 0.5f) * q;
    const std::uint32_t c = ((140u + raw() % 115u) << 24) | look.debris_rgb;
    const double l = uniform(0.8, 1.2);
    const float h = closed(0.4f, 1.8f);
    const float phi1 = kTwoPi * u();
    const float phi2 = kTwoPi * u();
    const float k = between(1.0f, 2.0f) * q;
    const float v_up = u();
    // The main vertical speed carries q twice, but gravity only once. At size 1 the arc kind has q
    // 0.25, so about 0.44 to 0.88 against a pull of 3.75; the straight kind has q 0.5, so 1.75 to
    // 3.5 against 7.5. The sine and cosine terms scatter the debris around that.
    const D3DXVECTOR3 v((size * side * f + std::cos(phi1) * std::cos(phi2) * h * k) * q,
                        (sign * (7.0f + 7.0f * v_up) * q + std::sin(phi1) * h) * q,
                        std::sin(phi2) * std::cos(phi1) * h * k * q);
    auto* mote = new (std::nothrow) CBillboard(l, square(start, w, c), 5);
    if (!mote) continue;
    ballistic(mote, v, D3DXVECTOR3(0.0f, -15.0f * q, 0.0f), ease_linear);
    alpha_fade(mote, 0.0f, 0.7f);
    finish(mote, "ball_02");
  }
  for (const char* const* cue = look.cues; *cue; ++cue) PlayEffectSound(*cue, 100, 0.0);
}

bool CUpperHitEx::Update(double dt) {
  const std::uint32_t bombs = CountEffectTicks(0.05, time, dt);
  for (std::uint32_t i = 0; i < bombs; ++i) {
    const auto t = static_cast<float>(2.0 * ((time - dt) + 0.05 * bombs_made));
    // At t 0.4 with size 2 the straight chain is 2.4 up. The rising arc with side 1 is 0.44 across
    // and about 1.9 up, since the square root makes it climb fast at first and then flatten. The
    // max keeps a negative t out of the root, which would give NaN.
    const D3DXVECTOR3 at =
        look.straight_up
            ? position + D3DXVECTOR3(0.0f, 3.0f * size * t, 0.0f)
            : position + D3DXVECTOR3(size * side * (upward ? 0.55f : 1.5f) * t,
                                     (upward ? 1.0f : -1.0f) * 1.5f * size * std::sqrt(std::max(t, 0.0f)), 0.0f);
    // The bombs shrink along the chain: at size 1 from 0.75 to 0.35 on the arc and from 1.5 to 0.7
    // on the straight climb.
    const float g = look.bomb_from * size + (look.bomb_to * size - look.bomb_from * size) * t;
    new (std::nothrow) CTwinkleBom(&at, look.bomb_colour, 1.1f * g, 0.4, g);
    // The bomb at the end of the path has already been made by now; the hit then ends at once,
    // without sparks for this step.
    if (t >= 1.0f) return false;
    ++bombs_made;
  }
  const std::uint32_t sparks = CountEffectTicks(0.01, time, dt);
  if (time - dt < 0.25)
    for (std::uint32_t i = 0; i < sparks; ++i) {
      const double l = uniform(0.4, 0.5);
      const float v = closed(0.0f, 1.0f);
      // The draw v ties length to angle: at 0 a spark has its full length and flies along the base
      // angle, at 1 it has 0.6 of the length and lies 36 degrees off.
      const float length = (1.0f - 0.4f * v * v) * between(1.6f, 2.6f) * 1.6f * look.spark_base * size;
      const float width = between(0.002f, 0.02f) * length;
      const std::uint32_t c = ((160u + raw() % 80u) << 24) | look.spark_rgb;
      const float spread = 0.2f * kPi * v * v;
      // The fan is centred 20 degrees over when rising and 140 when falling, mirrored by the sign
      // of side. The straight kind has side 0, so its fan is centred on 0.
      const float base = (upward ? 20.0f : 140.0f) * kPi / 180.0f * side;
      const float angle = (raw() % 2u == 0u) ? base + spread : base - spread;
      const float stretch = between(2.7f, 3.2f);
      SpawnSparkBall(position, c, length, width, angle, stretch, l);
    }
  return true;
}

CUpperHitEx2::CUpperHitEx2(const D3DXVECTOR3* at, float hit_size, bool cool_colours)
    : CUpperHitEx(at, hit_size, kStraightLooks[cool_colours ? 1 : 0]), cool(cool_colours) {}

}  // namespace efEffect

// The flags are upward, then warm: 131 rises, 133 and 156 fall, and 156 alone is cool.
CEffect* SpawnEffect131(const EffectCommand& command) { return arc_upper_hit(command, true, true); }
CEffect* SpawnEffect133(const EffectCommand& command) { return arc_upper_hit(command, false, true); }
CEffect* SpawnEffect156(const EffectCommand& command) { return arc_upper_hit(command, false, false); }

// The hit runs by itself and is not handed back, so the caller gets null whether or not the
// request was accepted.
CEffect* SpawnEffect587(const D3DXVECTOR3& position, float scale) {
  straight_upper_hit(position, scale, kMark587, false);
  return nullptr;
}

CEffect* SpawnEffect637(const D3DXVECTOR3& position, float scale) {
  straight_upper_hit(position, scale, kMark637, true);
  return nullptr;
}
