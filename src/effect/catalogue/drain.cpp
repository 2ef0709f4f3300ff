/*
 * Launches orbs that rise from one point and bend onto another, and builds a column of rising
 * glows. The spawn functions check their input and call volley, which makes the orbs one after
 * another and queues a cue for each. An orb builds its trail in its first Update, then moves, adds
 * trail points and drops sparks until it arrives. Volley sets colours and clock after
 * construction, so they must be in place before that first Update.
 */
#include "effect/catalogue/drain.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard.h"
#include "effect/catalogue/byako_beams.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_sound.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::finite_or_zero;
using sorvane::effect::catalogue::finite_request;

namespace {

constexpr float kTwoPi = 6.28318531f;
constexpr double kSpeed = 60.0;

double uniform_double() { return sorvane::Xorshift::shared_uniform_double(0.0, 1.0); }

struct drain_colours_t {
  D3DCOLOR beam, head, sparks;
};
constexpr drain_colours_t kBlue{0xC82828B4u, 0x78283CFFu, 0xA05050B4u};
constexpr drain_colours_t kPurple{0xC8B428B4u, 0x78FF3CFFu, 0xA0B450B4u};
constexpr drain_colours_t kGreen{0xC828B428u, 0x7828FF3Cu, 0xA050B450u};

// The scale of 1 is a filler, so only the point is tested.
bool finite_point(const D3DXVECTOR3& p) { return finite_request(p, 1.0f); }

// `count` orbs of the size from the source to the target, orb i starting 0.1·i s after `delay` with its
// "ef048". Every orb but a purple one is made as a blue one, then takes the colours.
void volley(const D3DXVECTOR3& source, const D3DXVECTOR3& target, float size, const drain_colours_t& colours, int count,
            double speed_factor, double delay) {
  for (int i = 0; i < count; ++i) {
    // The test compares addresses, not colours: a copy of kPurple would count as blue. The
    // constructor's colours are replaced just below in either case.
    auto* orb = new (std::nothrow) efEffect::CDrain(source, target, size, &colours != &kPurple, speed_factor);
    const double start = 0.1 * i + delay;
    if (orb) {
      orb->beam_colour = colours.beam;
      orb->head_colour = colours.head;
      orb->spark_colour = colours.sparks;
      // A negative clock delays the orb. With a delay of 1 the first three start at 1.0, 1.1 and
      // 1.2 s, each in time with its cue.
      orb->time = -start;
    }
    PlayEffectSound("ef048", 100, start);
  }
}

void closing_cues(double delay) {
  PlayEffectSound("ef098", 100, delay);
  PlayEffectSound("ef103", 100, delay);
}

// A drain request's places and size, each finite, else one line and nothing.
bool placed(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale) {
  return finite_request(position, scale) && finite_point(target);
}

// Three orbs of the colours, size 0.3 × the scale, from the position to the target after the delay;
// then the drain's closing cues with the same delay, or "ef104" at once.
CEffect* three_orbs(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, const drain_colours_t& colours,
                    double delay, bool closing) {
  if (!placed(position, target, scale)) return nullptr;
  volley(position, target, 0.3f * scale, colours, 3, 1.0, delay);
  if (closing)
    closing_cues(delay);
  else
    PlayEffectSound("ef104", 100, 0.0);
  return nullptr;
}

}  // namespace

namespace efEffect {

CDrain::CDrain(const D3DXVECTOR3& source, const D3DXVECTOR3& to, float orb_size, bool blue_set, double factor)
    : CEffect(16, 0.0, 1), position(source), target(to), size(orb_size), blue(blue_set), speed_factor(factor) {
  const float alpha = kTwoPi * u();
  const float beta = kTwoPi * u();
  // The sideways part is at most 1 long and the upward part at least 2 for a size of 0 or more, so
  // the launch stays within about 27 degrees of straight up; larger orbs rise more steeply.
  const D3DXVECTOR3 up(std::cos(beta) * std::cos(alpha), std::fabs(std::sin(alpha)) + 2.0f + 2.0f * size,
                       std::sin(beta) * std::cos(alpha));
  D3DXVec3Normalize(&launch, &up);
  const drain_colours_t& c = blue ? kBlue : kPurple;
  beam_colour = c.beam;
  head_colour = c.head;
  spark_colour = c.sparks;
}

// Runs from Update and not from the constructor, so that it reads the colours volley has set. The
// head can be null when the beam is not, which is why Update tests it apart.
bool CDrain::make_trail() {
  const sorvane::effect::catalogue::beam_trail_t trail = sorvane::effect::catalogue::make_beam_trail(
      beam_colour, point_life, 1.12f * size, position, 4.2f * size, head_colour, true);
  beam = trail.beam;
  head = trail.head;
  return beam != nullptr;
}

// For size 0.3 a spark starts within 0.9 of the orb on a level disc and falls 2.4 to 3.6 in 0.4 to
// 0.6 s.
void CDrain::spark() const {
  const double life = 0.4 + 0.2 * uniform_double();
  const float gamma = kTwoPi * u();
  const float r = 3.0f * u() * size;
  const float s = (1.0f + 2.0f * u()) * size;
  const D3DXVECTOR3 at = position + D3DXVECTOR3(std::cos(gamma) * r, 0.0f, std::sin(gamma) * r);
  auto* b = new (std::nothrow) CBillboard(life, square(at, s, spark_colour), 5);
  if (!b) return;
  move_to(b, at - D3DXVECTOR3(0.0f, (8.0f + 4.0f * u()) * size, 0.0f), ease_square);
  finish(b, "ball_02");
}

bool CDrain::Update(double dt) {
  // Without a beam the orb does not move and tries again at the next update.
  if (!beam && !make_trail()) return true;
  const double h = speed_factor * time;
  const auto w = static_cast<float>(std::min(h, 1.0));
  const D3DXVECTOR3 gap = target - position;
  const float distance = D3DXVec3Length(&gap);
  const D3DXVECTOR3 to = distance > 0.0f ? gap / distance : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  // At w = 0 the orb follows its launch at 0.6 of the speed, 36 units a second; at w = 1 it heads
  // straight for the target at 60. A speed_factor of 2 halves the time to full steering, not the
  // flight speed.
  const D3DXVECTOR3 move = to * w + launch * (1.0f - w) * 0.6f;
  if (arrived) {
    position = target;
  } else if (distance > kSpeed * dt) {
    position += move * static_cast<float>(kSpeed * dt);
  } else {
    if (head) {
      // Gives the glow an end: with h = 0.9 its life becomes 1.2 and the fade starts at 0.9 / 1.2
      // = 0.75 of it.
      head->life = 0.3 + h;
      const float fade[2] = {0.0f, static_cast<float>(h / (0.3 + h))};
      head->SetTrack(kTrackAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
    }
    arrived = true;
    position = target;
  }
  // Comes after the move, so the last point lies on the target. However long the step, one point
  // at most is added.
  if (CountEffectTicks(1.0 / 60.0, h, dt) > 0) beam->AddPoint(position);
  if (CountEffectTicks(1.0 / 45.0, h, dt) > 0) spark();
  return !arrived;
}

}  // namespace efEffect

CEffect* SpawnBallStream(const D3DXVECTOR3& position, std::uint32_t colour, float size, int layer) {
  if (!finite_request(position, size)) return nullptr;
  const std::uint32_t a = colour >> 24;
  // The alpha is squared before scaling, so faint colours fade faster: 255 gives 153, but 128
  // gives 38.
  const auto alpha = static_cast<std::uint32_t>(0.6 * static_cast<double>(a * a / 255u));
  for (int i = 0; i < 120; ++i) {
    const float theta = kTwoPi * u();
    // The square root spreads the glows evenly over the disc; without it they would crowd at the
    // centre.
    const float rho = std::sqrt(u()) * size;
    const D3DXVECTOR3 base = position + D3DXVECTOR3(std::cos(theta) * rho, 0.0f, std::sin(theta) * rho);
    const float k = (0.2f + 0.2f * u()) * size;
    auto* glow = new (std::nothrow) CBillboard(1.0, quad(base, k, 2.0f * k, with_alpha(colour, alpha)), layer);
    if (!glow) continue;
    move_to(glow, base + D3DXVECTOR3(0.0f, (1.0f + 0.25f * u()) * size, 0.0f), ease_linear);
    alpha_fade(glow, 0.1f, 0.7f);
    glow->depth_test = true;
    // Negative ages stagger the glows 0.01 s apart, so the last of the 120 starts after 1.19 s.
    glow->age = -0.01 * i;
    finish(glow, "ball_02");
  }
  PlayEffectSound("ef077b", 100, 0.0);
  return nullptr;
}

CEffect* SpawnEffect315(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale) {
  return three_orbs(position, target, scale, kBlue, 0.0, false);
}

CEffect* SpawnEffect72(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale) {
  return three_orbs(position, target, scale, kPurple, 0.0, false);
}

CEffect* SpawnEffect81(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, int delay) {
  return three_orbs(position, target, scale, kBlue, delay, true);
}

CEffect* SpawnEffect82(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float delay) {
  return three_orbs(position, target, scale, kPurple, finite_or_zero(delay, "a start delay"), true);
}

CEffect* SpawnEffect565(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, int delay) {
  return three_orbs(position, target, scale, kGreen, delay, true);
}

CEffect* SpawnEffect155(const EffectCommand& command) {
  const D3DXVECTOR3& p = command.position;
  if (!sorvane::effect::catalogue::finite_aimed_request(p, command.scale, command.direction.x)) return nullptr;
  const float across = finite_or_zero(std::bit_cast<float>(command.number), "an offset");
  const float up = finite_or_zero(std::bit_cast<float>(command.flag), "a height");
  const D3DXVECTOR3 source = p + D3DXVECTOR3(across * command.direction.x, up, 0.0f);
  volley(source, p, 0.15f * command.scale, kPurple, 6, 2.0, 0.0);
  closing_cues(0.0);
  return nullptr;
}
