/*
 * Moves fire along a path that is worked out once, in the constructor. Each projectile sets its
 * duration and target, makes an anchor billboard that carries the motion, and has make_smoke_head
 * build the smoke from that anchor; afterwards Update advances the anchor and drops smoke where it
 * now stands. The makers read floats out of the command's integer words, and each id picks a
 * colour and a kind of flight. The fire shot can outlive its flight, since it also owns and drives
 * ground flames.
 */
#include "effect/catalogue/fire_projectiles.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/held_anchors.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using namespace sorvane::effect::catalogue;

namespace {

constexpr float kPi = 3.14159274f;
constexpr float kTwoPi = 6.28318548f;

void launch_cues() {
  PlayEffectSound("ef064", 100, 0.0);
  PlayEffectSound("ef063", 100, 0.0);
}

// The bits are reinterpreted, not converted: the word 0x3F800000 reads as 1.0.
float word_float(std::uint32_t word) { return std::bit_cast<float>(word); }

// A shine flash at the command's position before the shot.
void shot_flash(const EffectCommand& c, std::uint32_t colour, std::uint32_t target) {
  SpawnShineFlash(c.position, colour, 2.0f * c.scale, target, 0.5, 0.0);
}

}  // namespace

ground_flight_t sorvane::effect::catalogue::flight_to_ground(const D3DXVECTOR3& start, float dx, float dy) {
  D3DXVECTOR3 d(dx, dy, 0.0f);
  D3DXVec3Normalize(&d, &d);
  // The time to come down from start.y to 0. From 10 units up along (1, -1), d is (0.707, -0.707),
  // the time is 10 / 14.14 = 0.707 s and the way along x is 10 units.
  const double duration = -static_cast<double>(start.y) / (20.0 * d.y);
  // An upward direction from above the ground gives a negative time. Being negated, the first test
  // also refuses a time that is not a number, such as 0 / 0 for a level flight at ground height;
  // the second refuses an infinite one.
  if (!(duration >= 0.0) || !std::isfinite(duration)) return {0.0, start};
  const auto along = static_cast<float>(20.0 * d.x * duration);
  return {duration, D3DXVECTOR3(start.x + along, 0.0f, start.z)};
}

bool UpdateFireProjectile(CEffect& effect, CBillboard* anchor, std::uint32_t colour, float size, double dt) {
  // A missing anchor counts as a finished flight, so the constructors need not report a failed
  // allocation.
  if (!anchor || !advance_held(*anchor, effect, dt)) return false;
  const std::uint32_t n = CountEffectTicks(0.025, effect.time, held_step(effect, dt));
  // All ticks of one step drop their smoke at the single place the anchor has reached by the end
  // of it.
  for (std::uint32_t i = 0; i < n; ++i) drop_fire_smoke(anchor->current.position, colour, size);
  return true;
}

namespace efEffect {

CFireProjectile::CFireProjectile(double start_time, const D3DXVECTOR3& from, std::uint32_t smoke_colour,
                                 float head_size)
    : CEffect(5, start_time), start(from), size(head_size), colour(smoke_colour) {}

// Reads duration and target, so a derived constructor must set both before calling this; otherwise
// the flight would last 0 s and aim at the origin.
void CFireProjectile::fly_straight(bool smoke_depth_test) {
  anchor.reset(make_anchor(start, target, size, colour, duration));
  if (anchor) make_smoke_head(*anchor, smoke_depth_test);
}

void CFireProjectile::AddScreenRects(std::vector<float>* rects) {
  if (anchor) add_trimmed_rect(*anchor, rects);
}

CFireShoot::CFireShoot(const D3DXVECTOR3& position, std::uint32_t smoke_colour, float speed, double flight_time,
                       float arc, bool with_ground_flames, double start_time, float side, float head_size)
    : CFireProjectile(start_time, position - D3DXVECTOR3(0.0f, 0.0f, 1.0f), smoke_colour, head_size) {
  // Zero stands for a default, here 20 units a second and below it 1 second. With both at zero the
  // shot covers 20 units.
  if (speed == 0.0f) speed = 20.0f;
  duration = flight_time == 0.0 ? 1.0 : flight_time;
  // Side 1 gives angle 0, along +x; side -1 gives -180 degrees, along -x. At speed 20 for 1.5 s
  // the target lies 30 units away.
  const float a = (side - 1.0f) * kPi / 2.0f;
  target = start + speed * static_cast<float>(duration) * D3DXVECTOR3(std::cos(a), std::sin(a), 0.0f);
  // Done before the track and the ground flames take the target, so that both use height 0.
  if (arc > 0.0f) target.y = 0.0f;
  anchor.reset(new (std::nothrow) CBillboard(duration, square(start, size, colour), 5));
  if (anchor) {
    const D3DXVECTOR3 raise(0.0f, arc, 0.0f);
    anchor->SetTrack(kTrackPosition, tween_vec3_arc, ease_linear, target, 3, raise);
    make_smoke_head(*anchor, true);
  }
  if (with_ground_flames) {
    // The flames' clocks start at -s0, which lights them 0.1 s before the landing: after 1.4 s for
    // a flight of 1.5 s. For a flight shorter than 0.1 s they are lit from the start.
    const double s0 = std::max(0.0, duration - 0.1);
    for (const float row : {side, -side})
      if (auto* flames = new (std::nothrow) CGroundFlame(target, 0xC8643296u, 3, false, -s0, row, size / 2.0f))
        ground_flames.emplace_back(flames);
  }
  launch_cues();
}

bool CFireShoot::Update(double dt) {
  if (!anchor) return false;
  const double step = held_step(*this, dt);
  // The flames run on their own clocks whether or not the shot still flies. While a clock is below
  // zero its flames are kept but not updated. When their Update returns false they are destroyed,
  // and erase supplies the iterator to go on with.
  for (auto it = ground_flames.begin(); it != ground_flames.end();) {
    CGroundFlame& flames = **it;
    flames.time += step;
    if (flames.time < 0.0 || flames.Update(step)) {
      ++it;
      continue;
    }
    it = ground_flames.erase(it);
  }
  // The time is tested first, so the anchor is no longer advanced after the landing.
  if (time < duration && advance_held(*anchor, *this, dt)) {
    const std::uint32_t n = CountEffectTicks(0.025, time, step);
    // The shot's trail, unlike the other fire projectiles', keeps its depth test.
    for (std::uint32_t i = 0; i < n; ++i) drop_fire_smoke(anchor->current.position, colour, size, true);
    return true;
  }
  // After the landing the effect lives on until the last flames have burnt out; a shot without
  // flames ends here at once.
  return !ground_flames.empty();
}

void CFireShoot::AddScreenRects(std::vector<float>* rects) {
  // The anchor is still owned after the landing, so the time test is what keeps its rect out of
  // the list.
  if (anchor && time < duration) add_trimmed_rect(*anchor, rects);
  for (const std::unique_ptr<CGroundFlame>& flames : ground_flames)
    if (flames->time >= 0.0) flames->AddScreenRects(rects);
}

CFireBall::CFireBall(const D3DXVECTOR3& position, std::uint32_t smoke_colour, float direction_y, double start_time,
                     float direction_x, float head_size)
    : CFireProjectile(start_time, position - D3DXVECTOR3(0.0f, 0.0f, 1.0f), smoke_colour, head_size) {
  // Uses start and not position, because start has been moved by -1 in z. The direction may have
  // any length, as flight_to_ground normalises it.
  const ground_flight_t flight = flight_to_ground(start, direction_x, direction_y);
  duration = flight.duration;
  target = flight.target;
  fly_straight(false);
  launch_cues();
}

bool CFireBall::Update(double dt) { return UpdateFireProjectile(*this, anchor.get(), colour, size, dt); }

CFireBreath2::CFireBreath2(const D3DXVECTOR3& position, std::uint32_t smoke_colour, float turn, double start_time,
                           float side, float head_size)
    : CFireProjectile(start_time, position - D3DXVECTOR3(0.0f, 0.0f, 1.0f), smoke_colour, head_size) {
  float a = -kPi * turn;
  // From 10 units up, turn 0.25 flies at -45 degrees and lands 10 units towards +x after 0.707 s.
  // A negative side makes the angle 225 degrees, and the fireball lands as far towards -x.
  if (side < 0.0f) a = kPi - a;
  const ground_flight_t flight = flight_to_ground(start, std::cos(a), std::sin(a));
  duration = flight.duration;
  target = flight.target;
  fly_straight(false);
  launch_cues();
}

bool CFireBreath2::Update(double dt) { return UpdateFireProjectile(*this, anchor.get(), colour, size, dt); }

CRotateFireBall::CRotateFireBall(const D3DXVECTOR3& position, float turn, double start_time, float head_size)
    : CFireProjectile(start_time, position, 0xC8C85032u, head_size) {
  duration = 3.0;
  target = position;
  // Turn 0 counts as positive. The two vectors below hold the angle in y and the radius in z: for
  // size 1, turn 0.25 runs from 90 to 450 degrees and turn -0.25 from -90 to -450, while the
  // radius grows from 0 to 5.
  const float sense = turn >= 0.0f ? 1.0f : -1.0f;
  const D3DXVECTOR3 from(0.0f, kTwoPi * turn, 0.0f);
  const D3DXVECTOR3 to(0.0f, kTwoPi * turn + sense * kTwoPi, 5.0f * head_size);
  anchor.reset(new (std::nothrow) CBillboard(duration, square(start, size, colour), 5));
  if (anchor) {
    anchor->SetTrack(kTrackPosition, tween_vec3_orbit, ease_linear, from, 3, to);
    make_smoke_head(*anchor, false);
  }
  launch_cues();
}

bool CRotateFireBall::Update(double dt) { return UpdateFireProjectile(*this, anchor.get(), colour, size, dt); }

}  // namespace efEffect

efEffect::CFireShoot* SpawnFireShot(const EffectCommand& command, std::uint32_t colour, bool arc,
                                    bool with_ground_flames) {
  const float m = command.direction.x;
  for (int k = 1; k <= 4; ++k)
    for (const float sigma : {-1.0f, 1.0f}) {
      const float s = command.scale * (0.3f + 0.1f * u());
      const float r = 2.0f + u();
      // The puffs leave in pairs, one up and one down, with turn going from 22.5 to 90 degrees.
      // The added 0.7 keeps the x part pointing the way of m even at 90 degrees: k = 2, r = 2, m =
      // 1 and sigma = 1 give (2.81, 1.41, 0).
      const float turn = static_cast<float>(k) * kPi / 8.0f;
      const D3DXVECTOR3 v = r * D3DXVECTOR3(m * (std::cos(turn) + 0.7f), sigma * std::sin(turn), 0.0f);
      if (CBillboard* puff = SpawnSmokeTrail(command.position, colour, s, &v, 0.4)) puff->depth_test = false;
    }
  // With an arc, a flag of 8 means a height of 8 and a flight of 0.8 s. Without one it is the
  // flight time itself, and 0 falls back to the constructor's 1 s.
  const float flag = word_float(command.flag);
  return new (std::nothrow)
      efEffect::CFireShoot(command.position, colour, word_float(command.number), arc ? flag / 10.0 : flag,
                           arc ? flag : 0.0f, with_ground_flames, command.start_time, m, command.scale);
}

// Ids 96 and 158 fly straight and 114 to 117 take an arc; of these, only 117 lights the ground.
CEffect* SpawnEffect96(const EffectCommand& command) {
  shot_flash(command, 0xC86432u, 0xC83232u);
  return SpawnFireShot(command, 0xC8C85032u, false, false);
}

CEffect* SpawnEffect114(const EffectCommand& command) {
  shot_flash(command, 0x6464C8u, 0x3232C8u);
  return SpawnFireShot(command, 0xC86464C8u, true, false);
}

CEffect* SpawnEffect115(const EffectCommand& command) {
  shot_flash(command, 0x969632u, 0xC86432u);
  return SpawnFireShot(command, 0xC8969632u, true, false);
}

CEffect* SpawnEffect116(const EffectCommand& command) {
  shot_flash(command, 0xC86496u, 0x643296u);
  return SpawnFireShot(command, 0xC8643296u, true, false);
}

CEffect* SpawnEffect117(const EffectCommand& command) {
  shot_flash(command, 0xC86496u, 0x643296u);
  return SpawnFireShot(command, 0xC8643296u, true, true);
}

CEffect* SpawnEffect158(const EffectCommand& command) {
  shot_flash(command, 0xC86496u, 0x643296u);
  return SpawnFireShot(command, 0xC8643296u, false, false);
}

namespace {

// The command's number is the y part of the direction and direction.x its x part.
CEffect* fire_ball(const EffectCommand& c, std::uint32_t colour) {
  return new (std::nothrow)
      efEffect::CFireBall(c.position, colour, word_float(c.number), c.start_time, c.direction.x, c.scale);
}

// Here the same word is the turn, and only the sign of direction.x counts.
CEffect* thrown_fire_ball(const EffectCommand& c, std::uint32_t colour) {
  return new (std::nothrow)
      efEffect::CFireBreath2(c.position, colour, word_float(c.number), c.start_time, c.direction.x, c.scale);
}

}  // namespace

CEffect* SpawnEffect110(const EffectCommand& command) { return fire_ball(command, 0xC8C85032u); }
CEffect* SpawnEffect111(const EffectCommand& command) { return fire_ball(command, 0xC86464C8u); }
CEffect* SpawnEffect112(const EffectCommand& command) { return fire_ball(command, 0xC8969632u); }
CEffect* SpawnEffect113(const EffectCommand& command) { return fire_ball(command, 0xC8643296u); }
CEffect* SpawnEffect119(const EffectCommand& command) { return thrown_fire_ball(command, 0xC8969632u); }
CEffect* SpawnEffect120(const EffectCommand& command) { return thrown_fire_ball(command, 0xC8643296u); }

CEffect* SpawnEffect118(const EffectCommand& command) {
  return new (std::nothrow)
      efEffect::CRotateFireBall(command.position, word_float(command.number), command.start_time, command.scale);
}
