/*
 * Flies arrows and magic bolts from a start over an apex to a target. The factories describe a
 * shot with an arrow_kind_t and pass it to shoot, or to shoot_piercing, which adds a flash at the
 * bow. CArrow's Update then plays the launch sounds, makes the impact on arrival, feeds the trail
 * and builds the world matrix that Draw uses. Level 0 shots end in an impact, while higher levels
 * pierce and have none. The factories return null, so the arrow runs without an owner.
 */
#include "effect/catalogue/arrow_volley.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/fades_and_lights.h"
#include "effect/catalogue/flight_path.h"
#include "effect/catalogue/owned_trail.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_sound.h"
#include "effect/particle_toolkit.h"
#include "effect/state_guards.h"
#include "effect/toolkit_support.h"
#include "field/vector_math.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kPi = 3.14159265f;

// A flight time the arrow can fly: one that is 0, negative, infinite or not a number counts as 0 (the
// arrow arrives at once, unturned).
double usable_flight_time(double t) { return std::isfinite(t) && t > 0.0 ? t : 0.0; }

// How far along its flight an arrow of flight time T is at t, at most 1 (1 at once for T 0).
double flight_fraction(double t, double flight_time) {
  // Has no lower limit, so t must not be negative. With T = 0.5, t = 0.25 gives 0.5 and t = 0.7
  // gives 1. Testing T first also avoids dividing by zero.
  return flight_time > 0.0 ? std::min(t / flight_time, 1.0) : 1.0;
}

// The colour as four 0..1 floats r, g, b, a.
struct rgba_t {
  // Wraps the array because C++ cannot return a bare array by value.
  float c[4];
};
rgba_t floats_of(D3DCOLOR colour) {
  rgba_t out{};
  UnpackColor(colour, out.c);
  return out;
}

// Gives the billboard its picture without handing it to a batcher.
void give_picture(CBillboard& b, const char* name) {
  // If the load fails, the billboard simply keeps no picture. Otherwise the local reference is
  // released once the texture has been set, so this function holds nothing afterwards.
  D3DTexture* picture = nullptr;
  if (!LoadEffectTexture(&picture, name)) return;
  b.SetTexture(picture);
  picture->Release();
}

// The flash at the bow: four "hit1" stars growing to a, two "circle_11" rings of size b facing the
// flight (the second 0.08 s late) and a white "circle_04" ring of size c.
void muzzle_flash(const D3DXVECTOR3& from, const D3DXVECTOR3& to, bool blue, float a, float b, float c) {
  const D3DCOLOR m = blue ? 0x646464C8u : 0x64C86432u;
  for (int i = 0; i < 4; ++i) {
    auto* star = new (std::nothrow) CBillboard(0.2, square(from, 0.0f, m, random_angle()), 5);
    if (!star) continue;
    size_to(star, a, a, ease_sqrt);
    alpha_fade(star, 0.0f, 0.7f);
    star->depth_test = false;
    finish(star, "hit1");
  }
  D3DXVECTOR3 along = to - from;
  D3DXVec3Normalize(&along, &along);
  MakeEffectPrimitiveFade("circle_11", from, b, m, &along, 0.4);
  if (CPrimitive* late = MakeEffectPrimitiveFade("circle_11", from, b, m, &along, 0.4)) late->age = -0.08;
  MakeEffectPrimitiveFade("circle_04", from, c, 0x64FFFFFFu, &along, 0.4);
}

struct arrow_kind_t {
  float width;  // of the trail, × the scale
  float spark;  // of the streaks, × the scale
  // 0 for an arrow that lands with an impact, 1 to 3 for a piercing shot; higher levels add launch
  // sounds, and level 3 adds rings along the path.
  int level;
  // The grade of the impact, where each grade adds to the one below. CArrow reads it only at level
  // 0.
  int impact;
};

// The apex is the midpoint raised by apex_height: from (0,0,0) to (10,0,0) with height 4 it is
// (5,4,0). Returns null if the allocation fails; only SpawnEffect76 uses the pointer.
efEffect::CArrow* shoot(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float apex_height, float s,
                        const arrow_kind_t& kind, bool blue, float flight) {
  const D3DXVECTOR3 apex = 0.5f * (from + to) + D3DXVECTOR3(0.0f, apex_height, 0.0f);
  return new (std::nothrow)
      efEffect::CArrow(from, apex, to, s, kind.width * s, kind.spark * s, kind.level, kind.impact, blue, flight);
}

// A piercing shot from the start to the target over their midpoint, with its flash at the bow.
void shoot_piercing(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float s, const arrow_kind_t& kind, bool blue,
                    bool blue_flash, float flight, const float (&flash)[3]) {
  shoot(from, to, 0.0f, s, kind, blue, flight);
  muzzle_flash(from, to, blue_flash, flash[0], flash[1], flash[2]);
}

}  // namespace

namespace efEffect {

// Captures the dispatching id now, because the impact comes in a later update when another command
// may be current. The layer is 5 for a shot with a trail or a piercing level, otherwise 0.
CArrow::CArrow(const D3DXVECTOR3& start_point, const D3DXVECTOR3& apex_point, const D3DXVECTOR3& target_point,
               float arrow_size, float trail_width, float streak_size, int pierce_level, int impact, bool blue_bolt,
               double flight)
    : CEffect(trail_width > 0.0f || pierce_level >= 1 ? 5 : 0, 0.0, 1),
      flight_time(usable_flight_time(flight)),
      start(start_point),
      apex(apex_point),
      target(target_point),
      size(arrow_size),
      width(trail_width),
      spark_size(streak_size),
      blue(blue_bolt),
      level(pierce_level),
      impact_level(impact),
      shot_id(sorvane::effect::dispatching_id()) {
  // Gives Draw a valid matrix even before the first Update.
  D3DXMatrixIdentity(&world);
  // A blue bolt has neither mesh nor head glow, so its trail is all that shows of it in flight.
  if (!blue) {
    D3DObject* loaded = nullptr;
    if (LoadEffectMesh(&loaded, "arrow01", "arrow")) mesh = D3DObjectPtr(loaded);
    if (level >= 1) {
      head_glow.reset(new (std::nothrow) CBillboard(flight_time, square(start, 1.5f * size, 0xFF6464C8u), 5));
      if (head_glow) give_picture(*head_glow, "ball_02");
    }
  }
  if (width > 0.0f) {
    sorvane::effect::catalogue::trail_look_t look;
    look.point_life = 0.2;
    look.width = width;
    // Blue takes the first quarter of the u range, other arrows the last.
    look.u0 = blue ? 0.0f : 0.75f;
    look.u1 = blue ? 0.25f : 1.0f;
    look.blue = blue;
    look.glow_life = 1.5 * flight_time;
    look.glow_size = 4.0f * width;
    trail = sorvane::effect::catalogue::make_owned_trail(start, look);
  }
}

D3DXVECTOR3 CArrow::path(double u) const { return sorvane::effect::catalogue::flight_point(start, apex, target, u); }

D3DXVECTOR3 CArrow::heading(double u) const {
  D3DXVECTOR3 out = sorvane::effect::catalogue::flight_step(start, apex, target, u);
  D3DXVec3Normalize(&out, &out);
  return out;
}

// The order matters: the impact comes before the trail and lifetime checks, which may return
// early, so a long step that passes the arrival still lands the hit.
bool CArrow::Update(double dt) {
  const double t0 = time - dt;
  // True only in the step that crosses 0.01 s, so the launch sounds play once. The levels add up:
  // level 1 plays two cues, level 2 four and level 3 seven.
  if (time >= 0.01 && t0 < 0.01) {
    if (level >= 1) {
      for (const char* cue : {"ef933", "ef037"}) PlayEffectSound(cue, 100, 0.0);
      if (level >= 2)
        for (const char* cue : {"ef044", "ef048"}) PlayEffectSound(cue, 100, 0.0);
      if (level >= 3)
        for (const char* cue : {"ef082", "ef703", "ef931"}) PlayEffectSound(cue, 100, 0.0);
    } else {
      if (impact_level >= 1) PlayEffectSound("ef044", 100, 0.0);
      PlayEffectSound("ef037", 100, 0.0);
    }
  }
  // The flag keeps the impact to one step, since the arrow lives on for 0.2 s after arrival.
  if (level == 0 && !impacted && time >= flight_time) {
    impacted = true;
    // Everything the impact spawns is made under the id of the command that fired the arrow.
    const sorvane::effect::dispatching_id_scope_t scope(shot_id);
    const float s = size;
    // Replaces the graded impact entirely, including its sounds.
    if (heavy_impact) {
      SpawnHitImpact(target, true, 3.0f * s, FLT_MAX, FLT_MAX, 3.0f, 6.0f * s, 1, 4, 0);
    } else if (impact_level >= 1) {
      SpawnHitFlash2(target, blue ? 0xDC3232C8u : 0xDCC85032u, 4.0f * s, 0.0);
      SpawnBallSparks(target, blue ? 0x8C6464C8u : 0x8CC86432u, 0.15f, 4.4f * s, 8, 0.6, 0.0);
      SpawnHitStreaks(target, blue ? 0xF03232C8u : 0xF0C85032u, 4.8f * s, 12, 0.5f, 0.8, 0.0);
      SpawnCircleFlash(target, 0x506464C8u, 4.0f * s, 0.0);
      PlayEffectSound("sb023", 100, 0.0);
      if (impact_level >= 2) {
        SpawnLitSparkBurst(target, blue ? 0xC86464C8u : 0xC8C86432u, 4.0f * s);
        MakeExplode(target + D3DXVECTOR3(0.0f, s, 0.0f), false, 2.5f * s, 0.0f, 0.0f, blue ? 0xDC3232C8u : 0xC8C85032u,
                    1, true, 0.1);
        MakeEffectPrimitive("circle_04", target, 15.0f * s, 0xC86464C8u, 5, 0.6);
        PlayEffectSound("ef060", 100, 0.0);
      }
      if (impact_level >= 3) {
        const rgba_t c = floats_of(blue ? 0xC887CDEBu : 0xC8FF6446u);
        MakeRotateHit(target, 7.0f * s, 0.3, c.c[0], c.c[1], c.c[2], c.c[3]);
        PlayEffectSound("ef803", 100, 0.0);
      }
    }
  }
  // Only a trail that runs out during this advance ends the effect. One already spent beforehand
  // is neither advanced nor a reason to stop; the time limit below then decides.
  if (trail && !sorvane::effect::catalogue::trail_spent(*trail)) {
    sorvane::effect::catalogue::advance_trail(*trail, dt);
    if (sorvane::effect::catalogue::trail_spent(*trail)) return false;
  }
  // The 0.2 s after arrival equals the trail's point_life, giving the last points time to run out.
  if (time >= flight_time + 0.2) return false;
  if (trail) {
    const rgba_t streak = floats_of(blue ? 0xC83232C8u : 0xC8C85032u);
    const rgba_t ring = floats_of(blue ? 0x003232C8u : 0x00C85032u);
    const std::uint32_t points = CountEffectTicks(0.03, time, dt);
    for (std::uint32_t i = 0; i < points; ++i) {
      // Spreads the points over the step: with t0 = 0.30 and three ticks they fall at 0.30, 0.33
      // and 0.36, so a slow frame leaves no gap in the curve.
      const double t = t0 + 0.03 * i;
      const double along = flight_fraction(t, flight_time);
      const D3DXVECTOR3 p = path(along);
      trail->AddPoint(p);
      // Points are still added after arrival, but streaks and rings stop for the last 0.03 s of
      // flight. The negated comparisons also skip a value that is not a number.
      if (!(spark_size > 0.0f) || !(t + 0.03 < flight_time)) continue;
      const D3DXVECTOR3 d = heading(along);
      for (int n = 0; n < 3; ++n) SpawnArrowStreak(p, d, streak.c, 2.0f * width, spark_size);
      if (level >= 3) SpawnArrowRing(p, d, ring.c, spark_size);
    }
  }
  const double f = flight_fraction(time, flight_time);
  const D3DXVECTOR3 head = path(f);
  // Ties the trail to the exact head in each step, as the last point may lag by up to a tick.
  if (trail) trail->SetHeadPoint(head);
  const D3DXVECTOR3 d = heading(f);
  // trunc(64 T) half turns about its own axis over the flight, then +y turned onto the heading.
  const double half_turns = std::trunc(64.0 * flight_time);
  D3DXMATRIX spin, onto, lift, scale, place;
  D3DXMatrixRotationY(&spin, static_cast<float>(half_turns * kPi * f));
  D3DXVECTOR3 axis;
  float angle = 0.0f;
  // The axis and angle that take the model's +y onto the heading.
  axis_angle_between(&axis, &angle, D3DXVECTOR3(0.0f, 1.0f, 0.0f), d);
  D3DXMatrixRotationAxis(&onto, &axis, angle);
  // Moves the model along its own +y by 3 units at the start, shrinking to 3 * 0.2 = 0.6 at
  // arrival.
  D3DXMatrixTranslation(&lift, 0.0f, static_cast<float>(3.0 * (1.0 - 0.8 * f)), 0.0f);
  D3DXMatrixScaling(&scale, size, size, size);
  D3DXMatrixTranslation(&place, head.x, head.y, head.z);
  // D3DX matrices apply from left to right. The lift comes first, so it is scaled by the size and
  // then turned onto the heading, which puts the model ahead of the path point; the placement must
  // stay last.
  world = lift * scale * spin * onto * place;
  // At most one glow per step, placed at the matrix's translation row, which includes the lift,
  // and not at the bare path point.
  if (level >= 1 && CountEffectTicks(0.02, time, dt) >= 1)
    sorvane::effect::catalogue::spawn_glow_trail(D3DXVECTOR3(world._41, world._42, world._43), d, size);
  return true;
}

bool CArrow::Draw() {
  // The trail belongs to the arrow, so it is drawn from here; a spent one is skipped.
  if (trail && !sorvane::effect::catalogue::trail_spent(*trail)) trail->Draw();
  sorvane::effect::catalogue::draw_flying_shot(mesh.get(), head_glow.get(), world);
  return true;
}

}  // namespace efEffect

void SpawnLitSparkBurst(const D3DXVECTOR3& position, D3DCOLOR colour, float size) {
  for (int i = 0; i < 24; ++i) {
    const double life = 0.3 + 0.2 * u();
    // The spark's own size, 0.21 to 0.49, does not depend on the size argument, which only sets
    // how far it flies and the light's reach.
    const float spark = (0.3f + 0.4f * u()) * 0.7f;
    const std::uint32_t alpha = 128 + sorvane::Xorshift::shared_next() % 127;
    auto* b = new (std::nothrow) CBillboard(life, square(position, spark, with_alpha(colour, alpha)), 5);
    b = finish(b, "ball_03");
    const float dist = (0.6f + 0.6f * u()) * size;
    const float theta = random_angle();
    const float phi = random_angle();
    // Tested after the distance and angles are drawn, so a failed billboard uses up as many random
    // numbers as a good one.
    if (!b) continue;
    // The absolute value sends every spark upwards. The spread is a tall plume: up to 3.6 sizes
    // high but only 0.72 sideways.
    const D3DXVECTOR3 to =
        position + D3DXVECTOR3(0.6f * dist * std::cos(theta) * std::cos(phi), std::fabs(3.0f * dist * std::sin(theta)),
                               0.6f * dist * std::cos(theta) * std::sin(phi));
    move_to(b, to, ease_sqrt);
    alpha_fade(b, 0.2f, 0.8f);
    b->depth_test = false;
  }
  const rgba_t c = floats_of(colour);
  const D3DCOLORVALUE light{c.c[0], c.c[1], c.c[2], c.c[3]};
  MakeEffectLight(position, light, 3.0f * size, 0.05, 0.3, 0.2);
}

// Level 1 with no streaks. The flag colours both the bolt and the flash, so a blue shot here flies
// without the arrow mesh.
CEffect* SpawnEffect69(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, bool flag, float value) {
  shoot_piercing(position, target, scale, {0.7f, 0.0f, 1, 0}, flag, flag, value, {4.0f, 10.0f, 20.0f});
  return nullptr;
}

// The heavier piercing shots are always the arrow mesh; only their muzzle flash takes the blue flag.
CEffect* SpawnEffect70(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, bool flag, float value) {
  shoot_piercing(position, target, scale, {0.7f, 4.0f, 2, 0}, false, flag, value, {6.0f, 15.0f, 30.0f});
  return nullptr;
}

CEffect* SpawnEffect71(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, bool flag, float value) {
  shoot_piercing(position, target, scale, {2.1f, 6.0f, 3, 0}, false, flag, value, {8.0f, 20.0f, 40.0f});
  return nullptr;
}

// The flag word holds the bits of the apex height as a float: 0x40000000 raises the midpoint by
// 2.0.
CEffect* SpawnEffect74(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                       float value) {
  shoot(position, target, std::bit_cast<float>(flag), scale, {0.2f, 0.0f, 0, 1}, false, value);
  return nullptr;
}

CEffect* SpawnEffect75(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                       float value) {
  shoot(position, target, std::bit_cast<float>(flag), scale, {0.3f, 0.0f, 0, 2}, false, value);
  return nullptr;
}

// heavy_impact can be set after construction because CArrow reads it only on arrival, in Update.
// The pointer is tested since the allocation may fail.
CEffect* SpawnEffect76(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                       int arg4, float value) {
  if (efEffect::CArrow* arrow =
          shoot(position, target, std::bit_cast<float>(flag), scale, {0.4f, 3.0f, 0, 3}, false, value))
    arrow->heavy_impact = arg4 != 0;
  return nullptr;
}

// This and the two factories after it repeat the width, spark and impact values of 74 to 76 as
// blue bolts, with no choice of the heavy impact.
CEffect* SpawnEffect271(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                        float value) {
  shoot(position, target, std::bit_cast<float>(flag), scale, {0.2f, 0.0f, 0, 1}, true, value);
  return nullptr;
}

CEffect* SpawnEffect272(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                        float value) {
  shoot(position, target, std::bit_cast<float>(flag), scale, {0.3f, 0.0f, 0, 2}, true, value);
  return nullptr;
}

CEffect* SpawnEffect273(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                        float value) {
  shoot(position, target, std::bit_cast<float>(flag), scale, {0.4f, 3.0f, 0, 3}, true, value);
  return nullptr;
}
