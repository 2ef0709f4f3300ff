/*
 * Turns effect requests into streams of smoke puffs, or into a thrown fire head that breaks up.
 * The stream makers create several CFireBreath objects at once, each with its clock set further
 * below zero, and keep no pointer to them, so they return null. The burst makers return a
 * CFireBurst, which owns the anchors made by SpawnFireHead and moves them itself in Update. Its
 * phase is held by main_head alone: while it is set the throw is in flight, and resetting it in
 * burst_into_fragments hands the later steps to the fragments until the last of them is gone.
 */
#include "effect/catalogue/fire_breath_and_bursts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "core/log.h"
#include "core/random/xorshift.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/held_anchors.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_registry.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/saturating_cast.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using namespace sorvane::effect::catalogue;

namespace {

constexpr float kPi = 3.14159274f;
// The pieces a stream holds at its fullest: the stream and its puffs.
constexpr std::int64_t kStreamPieces = 5;

void cue(const char* name) { PlayEffectSound(name, 100, 0.0); }

// One stream per 0.2 s of the breath's length, at least one, in each of `fans` directions.
std::int64_t stream_count(float length, std::int64_t fans = 1) {
  // The lower bound comes first in std::max, so a length that is not a number also gives 1. A
  // length of 1.0 asks for 5 streams. The piece weight grows with the fans because each direction
  // gets the full count.
  return bounded_pieces(std::max(1.0, static_cast<double>(length) / 0.2), fans * kStreamPieces,
                        "a breath's stream count");
}

void breath(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float value, std::uint32_t colour) {
  // The streams follow the same line, number i starting 0.2 * i seconds late: three of them start
  // at 0, 0.2 and 0.4 s. The cues play once however many there are.
  const std::int64_t n = stream_count(value);
  for (std::int64_t i = 0; i < n; ++i)
    new (std::nothrow) efEffect::CFireBreath(position, target, colour, 0.2 * static_cast<double>(i), scale);
  cue("ef064");
  cue("ef063");
}

// The burst factories raise the nested-creation flag while the command's flag is set, so that the effect and what
// it makes while it is built run under update mask 2; the flag is back as it was afterwards.
CEffect* burst(const EffectCommand& c, std::uint32_t colour) {
  const bool saved = g_effectMask2Flag;
  g_effectMask2Flag = c.flag != 0;
  // The command's number carries the bits of a float, the turn, and only the sign of direction.x
  // matters to the burst.
  auto* effect = new (std::nothrow)
      efEffect::CFireBurst(c.position, colour, std::bit_cast<float>(c.number), c.start_time, c.direction.x, c.scale);
  g_effectMask2Flag = saved;
  return effect;
}

}  // namespace

CBillboard* SpawnBreathPuff(const D3DXVECTOR3& position, std::uint32_t colour, float size, int layer, double life) {
  // Removing this call would shift the draws below, and with them the size and path of the puff
  // for a given random sequence.
  u();  // a draw taken and discarded
  const float s = (0.4f + 0.2f * u()) * size;
  auto* b = new (std::nothrow) CBillboard(life, square(position, s, colour), layer);
  if (!finish(b, "smoke")) return nullptr;
  const float r = 2.0f * u();
  const float theta = random_angle();
  const D3DXVECTOR3 o(std::cos(theta) * r * size, 0.0f, std::sin(theta) * r * size);
  // k is negative, so the sideways acceleration works against the drift o. Dividing by the life
  // and by its square keeps the path's shape the same for short and long lives: with o.x = 1 and
  // life 0.4 the speed is 2.5, and k = -1.4 gives -8.75.
  const float k = -(1.3f + 0.3f * u());
  const float lift = (1.5f + 0.5f * u()) * size;
  const auto l = static_cast<float>(life);
  ballistic(b, o / l, D3DXVECTOR3(k * o.x / (l * l), lift / (l * l), k * o.z / (l * l)), ease_linear);
  size_to(b, 2.4f * s, 2.4f * s, ease_linear);
  alpha_fade(b, 0.2f, 0.6f);
  return b;
}

CBillboard* SpawnFireHead(const D3DXVECTOR3& position, std::uint32_t colour, float angle, float distance, double life,
                          float size) {
  const D3DXVECTOR3 target = position + distance * D3DXVECTOR3(std::cos(angle), std::sin(angle), 0.0f);
  // A local template. The move has to be set before make_smoke_head and before the copy, so that
  // the smoke head and the returned anchor both fly to the target.
  CBillboard shape(life, square(position, size, colour), 5);
  move_to(&shape, target, ease_linear);
  make_smoke_head(shape, false);
  return new (std::nothrow) CBillboard(shape);
}

namespace efEffect {

CFireBreath::CFireBreath(const D3DXVECTOR3& from, const D3DXVECTOR3& to, std::uint32_t puff_colour, double start_delay,
                         float puff_size)
    : CEffect(16, -start_delay, 1), start(from), end(to), size(puff_size), colour(puff_colour) {
  const D3DXVECTOR3 d = to - from;
  // A line of 50 units takes 0.5 s, and the ticks of Update, 0.01 s apart, fall 1 unit apart on
  // it.
  duration = D3DXVec3Length(&d) / 100.0;
}

bool CFireBreath::Update(double dt) {
  const std::uint32_t n = CountEffectTicks(0.01, time, dt);
  for (std::uint32_t k = 0; k < n; ++k) {
    // time already includes dt, so time - dt is where this step began and each tick gets the place
    // of its own moment. The puffs of a long step are thus strung along the line instead of
    // stacked. Halfway, f = 0.5 and the width factor is 0.2 + 0.4 = 0.6 before the random part.
    const auto f = static_cast<float>(((time - dt) + 0.01 * k) / duration);
    const D3DXVECTOR3 p = start + (end - start) * f;
    const float w = (0.2f + 0.8f * f) * (0.7f + 0.1f * u()) * size;
    SpawnBreathPuff(p, colour, w, 3, 0.4);
  }
  return time < duration;
}

CFireBurst::CFireBurst(const D3DXVECTOR3& at, std::uint32_t fire_colour, float turn, double start_time, float side,
                       float ball_size)
    : CEffect(5, start_time),
      position(at - D3DXVECTOR3(0.0f, 0.0f, 1.0f)),
      size(ball_size),
      colour(fire_colour),
      angle(-kPi * turn) {
  // Turn 0.25 gives -45 degrees, down towards +x; with a negative side it becomes 225 degrees,
  // down towards -x.
  if (side < 0.0f) angle = kPi - angle;
  const float y = at.y;
  const float sine = std::sin(angle);
  // A level throw never comes down: it bursts at once, as one thrown from the ground's height.
  float distance = 0.0f;
  double life = 0.0;
  if (sine != 0.0f) {
    const float across = y * std::fabs(std::cos(angle) / sine);
    distance = std::sqrt((y * sine) * (y * sine) + across * across);
    // Only the height counts here: 9 units up gives 0.5 s at whatever angle gets this far, so
    // flatter throws fly faster.
    life = std::fabs(y) / 18.0;
  }
  // If the head could not be made, main_head stays null; the first Update then finds no fragments
  // either and ends the effect without a burst.
  main_head.reset(SpawnFireHead(position, colour, angle, distance, life, size));
  cue("ef064");
  cue("ef063");
}

// Runs once, from the Update in which the head's flight ends. The place is copied first because
// the last line destroys the head it is read from; that reset is also what turns Update to the
// fragments.
void CFireBurst::burst_into_fragments() {
  const D3DXVECTOR3 at = main_head->current.position;
  SpawnShockRingFacing(at, 0x8CFFFFFFu, 6.0f * size, colour, 1.0f, 0.7);
  // Half of the 45 degree spacing, so an even draw turns the ring of eight by 22.5 degrees. The
  // fragments cover 30 units in 1.5 s, or 20 units a second.
  const float turned = sorvane::global_rand() % 2 == 0 ? kPi / 8.0f : 0.0f;
  for (int i = 0; i < 8; ++i) {
    // A fragment that could not be made is left out: the burst still ends with the others.
    std::unique_ptr<CBillboard> fragment(
        SpawnFireHead(at, colour, static_cast<float>(i) * kPi / 4.0f + turned, 30.0f, 1.5, 0.3f * size));
    if (fragment) fragments.push_back(std::move(fragment));
  }
  cue("ef060");
  cue("ef061");
  cue("ef064");
  cue("ef063");
  main_head.reset();
}

bool CFireBurst::Update(double dt) {
  if (main_head) {
    if (!advance_held(*main_head, *this, dt)) burst_into_fragments();
  } else {
    // The test also moves the fragment, so it has to run exactly once for each, which
    // std::erase_if does.
    std::erase_if(fragments, [&](const std::unique_ptr<CBillboard>& f) { return !advance_held(*f, *this, dt); });
    if (fragments.empty()) return false;
  }
  // Smoke is dropped after the move, at the new places. In the step of the burst main_head is
  // already null, and the fragments, not yet advanced, drop theirs at the burst point.
  const std::uint32_t n = CountEffectTicks(0.025, time, held_step(*this, dt));
  for (std::uint32_t i = 0; i < n; ++i) {
    if (main_head) {
      drop_fire_smoke(main_head->current.position, colour, size);
      continue;
    }
    for (const std::unique_ptr<CBillboard>& f : fragments) drop_fire_smoke(f->current.position, colour, size);
  }
  return true;
}

void CFireBurst::AddScreenRects(std::vector<float>* rects) {
  if (main_head) add_trimmed_rect(*main_head, rects);
  for (const std::unique_ptr<CBillboard>& f : fragments) add_trimmed_rect(*f, rects);
}

}  // namespace efEffect

// Ids 216 to 219 differ only in colour.
CEffect* SpawnEffect216(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float value) {
  breath(position, target, scale, value, 0xC8C85032u);
  return nullptr;
}
CEffect* SpawnEffect217(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float value) {
  breath(position, target, scale, value, 0xC86464C8u);
  return nullptr;
}
CEffect* SpawnEffect218(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float value) {
  breath(position, target, scale, value, 0xC8969632u);
  return nullptr;
}
CEffect* SpawnEffect219(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float value) {
  breath(position, target, scale, value, 0xC832C832u);
  return nullptr;
}

CEffect* SpawnEffect462(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, int kind, float value) {
  static constexpr std::uint32_t kColours[7] = {0xC8C85032u, 0xC86464C8u, 0xA064FA14u, 0xC8969632u,
                                                0xC8643296u, 0xC8C86432u, 0xC8C85032u};
  // Kinds 1 to 6 take entries 0 to 5, and any other value takes entry 6, which repeats the colour
  // of kind 1. Kind 3 reads entry 2, kind 9 entry 6.
  const std::uint32_t colour = kColours[kind >= 1 && kind <= 6 ? kind - 1 : 6];
  const D3DXVECTOR3 d = target - position;
  const std::int64_t n = stream_count(value, 5);
  for (int j = 0; j < 5; ++j) {
    // The five headings are -36, -18, 0, 18 and 36 degrees about the y axis. The turn keeps d.y
    // and the flat length, so the streams last equally long and the middle one ends on the target.
    // With d = (0, 0, 10), 18 degrees gives (3.09, 0, 9.51).
    const float a = static_cast<float>(j - 2) * kPi / 10.0f;
    const float c = std::cos(a), s = std::sin(a);
    const D3DXVECTOR3 turned(d.x * c + d.z * s, d.y, -d.x * s + d.z * c);
    for (std::int64_t i = 0; i < n; ++i)
      new (std::nothrow)
          efEffect::CFireBreath(position, position + turned, colour, 0.2 * static_cast<double>(i), scale);
  }
  cue("ef064");
  cue("ef063");
  return nullptr;
}

// Ids 121 to 125 differ only in colour. The result is null when the burst could not be allocated.
CEffect* SpawnEffect121(const EffectCommand& command) { return burst(command, 0xC832C832u); }
CEffect* SpawnEffect122(const EffectCommand& command) { return burst(command, 0xC8C85032u); }
CEffect* SpawnEffect123(const EffectCommand& command) { return burst(command, 0xC86464C8u); }
CEffect* SpawnEffect124(const EffectCommand& command) { return burst(command, 0xC8969632u); }
CEffect* SpawnEffect125(const EffectCommand& command) { return burst(command, 0xC8643296u); }
