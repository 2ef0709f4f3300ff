/*
 * Flies a mesh or an atlas picture from one point to another and poses it afresh on each update.
 * The spawn functions hand their arguments to one helper, which checks them, raises the middle of
 * the path and creates the projectile. The constructor picks the look by kind; Update turns the
 * clock into a fraction of the flight, derives the position and heading from it and stores a world
 * matrix, which Draw then uses. The matrix is thus the link between the two, and the heading is
 * carried from one update to the next.
 */
#include "effect/catalogue/flying_projectiles.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "core/log.h"
#include "device/object/d3d_object.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/arrow_volley.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/flight_path.h"
#include "effect/catalogue/request_checks.h"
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

// The model and lift of kinds 0 to 5.
struct model_kind_t {
  const char* mesh;
  // An offset along the model's own y axis, applied before the size, so it grows with the
  // projectile.
  float lift;
};
constexpr model_kind_t kModels[6] = {{"arrow01", 3.0f}, {"arrow01", 3.0f},  {"arrow01", 3.0f},
                                     {"kunai", 3.0f},   {"syuriken", 0.0f}, {"rock01", 2.5f}};

// The pixel rectangle of the 128-pixel "throw" atlas and the width factor of kinds 6 to 9.
struct atlas_kind_t {
  float x0, y0, x1, y1;
  float width;
};
constexpr atlas_kind_t kAtlas[4] = {
    {4, 6, 28, 33, 0.6f}, {36, 4, 61, 37, 0.8f}, {3, 55, 54, 93, 1.4f}, {60, 44, 100, 95, 0.8f}};

// A flight time it can fly: one that is negative, infinite or not a number counts 0 (it arrives at
// once), with a line.
double usable_flight_time(double t) {
  if (std::isfinite(t) && t >= 0.0) return t;
  DebugPrintf("effect %d: a flight time of %g counts 0", sorvane::effect::dispatching_id(), t);
  return 0.0;
}

// Gives the billboard the picture, loaded as the effect folder's character pictures are.
void give_atlas(CBillboard& b) {
  D3DTexture* picture = nullptr;
  if (!LoadEffectTextureAs(&picture, "throw")) return;
  b.SetTexture(picture);
  picture->Release();
}

// A picture that does not load leaves the billboard as it was. The reference got from the loader
// is released once the picture is set, or it would leak.
void give_picture(CBillboard& b, const char* name) {
  D3DTexture* picture = nullptr;
  if (!LoadEffectTexture(&picture, name)) return;
  b.SetTexture(picture);
  picture->Release();
}

// The rotation that turns the direction a onto b.
D3DXMATRIX turning(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  D3DXVECTOR3 axis;
  float angle = 0.0f;
  axis_angle_between(&axis, &angle, a, b);
  D3DXMATRIX out;
  D3DXMatrixRotationAxis(&out, &axis, angle);
  return out;
}

// A shot from the position to the target over the middle raised by `arc`, checked as a request.
CEffect* shoot(int kind, const D3DXVECTOR3& from, const D3DXVECTOR3& to, float arc, float scale, float flight,
               double delay) {
  if (!sorvane::effect::catalogue::finite_request(from, scale) ||
      !sorvane::effect::catalogue::finite_request(to, scale))
    return nullptr;
  const float raise = sorvane::effect::catalogue::finite_or_zero(arc, "arc height");
  // From (0, 0, 0) to (10, 0, 0) with an arc of 4 the middle is (5, 4, 0); the path passes through
  // that point, so the arc is the real height there.
  const D3DXVECTOR3 middle = 0.5f * (from + to) + D3DXVECTOR3(0.0f, raise, 0.0f);
  auto* shot = new (std::nothrow) efEffect::CProjectile(kind, from, middle, to, 1.5f * scale, flight);
  if (shot) shot->time = -delay;
  // Null even when the shot was made, so a caller cannot tell success from a refused request or a
  // failed allocation.
  return nullptr;
}

}  // namespace

namespace efEffect {

CProjectile::CProjectile(int projectile_kind, const D3DXVECTOR3& start, const D3DXVECTOR3& middle,
                         const D3DXVECTOR3& end, float projectile_size, double flight)
    : CEffect(projectile_kind == 1 ? 5 : 0, 0.0, 5),
      kind(projectile_kind),
      flight_time(usable_flight_time(flight)),
      start_point(start),
      middle_point(middle),
      end_point(end),
      size(projectile_size) {
  // Gives Draw a valid matrix should it run before the first update.
  D3DXMatrixIdentity(&world);
  // This has to precede the table lookups, which index by kind. Mesh and glow stay null here, and
  // Update ends the effect on its first call.
  if (kind < 0 || kind > 9) {
    DebugPrintf("effect %d: projectile kind %d is outside 0 to 9; nothing flies", sorvane::effect::dispatching_id(),
                kind);
    return;
  }
  if (kind <= 5) {
    const model_kind_t& m = kModels[kind];
    lift = m.lift;
    D3DObject* loaded = nullptr;
    // Without its model (the loader says why) it flies bare.
    if (LoadEffectMesh(&loaded, m.mesh, m.mesh)) mesh = D3DObjectPtr(loaded);
    if (kind == 1) {
      BillboardDesc desc;
      InitBillboardDesc(&desc, start, D3DXVECTOR2(1.5f * size, 1.5f * size), 0xFF6464C8u, BillboardRect{}, 0.0f);
      glow.reset(new (std::nothrow) CBillboard(flight_time, desc, 5));
      if (glow) give_picture(*glow, "ball_02");
    }
    return;
  }
  const atlas_kind_t& a = kAtlas[kind - 6];
  const float width = a.width * size;
  // Keeps the pixel proportions: kind 6 is 24 by 27 pixels, so at size 1 it is 0.6 wide and 0.675
  // high.
  const float height = width * (a.y1 - a.y0) / (a.x1 - a.x0);
  BillboardDesc desc = quad(start, width, height, 0xFFFFFFFFu);
  desc.rect = BillboardRect{a.x0 / 128.0f, a.y0 / 128.0f, a.x1 / 128.0f, a.y1 / 128.0f};
  desc.pivot = D3DXVECTOR2(0.0f, 0.8f);
  glow.reset(new (std::nothrow) CBillboard(flight_time, desc, 0));
  if (glow) give_atlas(*glow);
}

double CProjectile::along(double t) const { return flight_time > 0.0 ? std::min(t / flight_time, 1.0) : 1.0; }

bool CProjectile::Update(double dt) {
  if (kind < 0 || kind > 9) return false;
  const double t = time;
  // True only in the step that carries the clock past 0.01: with steps of 0.016 it holds at 0.016
  // (before it 0) and no longer at 0.032 (before it 0.016).
  if (t >= 0.01 && t - dt < 0.01) {
    if (kind == 1)
      for (const char* cue : {"ef933", "ef037"}) PlayEffectSound(cue, 100, 0.0);
    if (kind == 2)
      for (const char* cue : {"ef044", "ef037"}) PlayEffectSound(cue, 100, 0.0);
  }
  const float s = size;
  const D3DXVECTOR3& e = end_point;
  // Returning false in the same update is what keeps the burst from being spawned twice. It is
  // placed by the end point and not by the model's origin, which the lift still holds off the
  // path.
  if (t >= flight_time && kind == 2) {
    SpawnLitSparkBurst(e, 0xC8C86432u, 4.0f * s);
    MakeExplode(e + D3DXVECTOR3(0.0f, s, 0.0f), false, 2.5f * s, 0.0f, 0.0f, 0xC8C85032u, 1, true, 0.1);
    MakeEffectPrimitive("circle_04", e, 15.0f * s, 0xC86464C8u, 5, 0.6);
    PlayEffectSound("ef803", 100, 0.0);
    return false;
  }
  if (t >= flight_time + 0.2) return false;
  const double f = along(t);
  const D3DXVECTOR3 head = sorvane::effect::catalogue::flight_point(start_point, middle_point, end_point, f);
  // At the end of the flight the second curve is read at 1 and 1.1, so a resting shot still has a
  // direction to point in.
  const D3DXVECTOR3 step = sorvane::effect::catalogue::flight_step(start_point, middle_point, end_point, f);
  // A flight that stands still (its start on its end, no arc) keeps the heading it had.
  if (D3DXVec3LengthSq(&step) > 0.0f) D3DXVec3Normalize(&heading, &step);
  const D3DXVECTOR3& d = heading;
  const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  D3DXMATRIX onto;
  // The count is multiplied by pi below, so it counts half turns. Truncated to a whole number, it
  // ends the spin on a half turn: a flight of 0.5 s gives 32, which is 16 full turns.
  double turns_per_flight = std::trunc(64.0 * flight_time);
  if (kind == 4) {
    // The star flies along its z axis and spins flat about its y axis.
    D3DXVECTOR3 flat_up;
    perpendicular_unit(&flat_up, d, up);
    const D3DXMATRIX z_onto = turning(D3DXVECTOR3(0.0f, 0.0f, 1.0f), d);
    D3DXVECTOR3 moved_up;
    D3DXVec3TransformNormal(&moved_up, &up, &z_onto);
    // Up is at right angles to z, so once turned it is at right angles to the heading, as flat_up
    // is. The second turn therefore goes about the heading and levels the star without changing
    // where it flies.
    onto = z_onto * turning(moved_up, flat_up);
    turns_per_flight = std::trunc(16.0 * flight_time);
  } else {
    onto = turning(up, d);
  }
  D3DXMATRIX spin, raise, scale, place;
  D3DXMatrixRotationY(&spin, static_cast<float>(turns_per_flight * kPi * f));
  // The lift shrinks to a fifth over the flight. Except for kind 4, the model's y axis is turned
  // onto the heading, so the lift puts the model ahead of the path point: an arrow of size 1.5
  // starts 4.5 ahead and ends 0.9 ahead.
  D3DXMatrixTranslation(&raise, 0.0f, static_cast<float>((1.0 - 0.8 * f) * lift), 0.0f);
  D3DXMatrixScaling(&scale, s, s, s);
  D3DXMatrixTranslation(&place, head.x, head.y, head.z);
  // With Direct3D's row vectors the leftmost matrix acts first. The spin must come before the turn
  // onto the heading to go about the model's own axis, and the placing must come last, or the
  // turns would swing the position round the world origin.
  world = raise * scale * spin * onto * place;
  // The trail starts at the origin of the matrix just built, so this has to follow it. A step that
  // spans several ticks still leaves a single batch.
  if (kind == 1 && CountEffectTicks(0.02, t, dt) > 0)
    sorvane::effect::catalogue::spawn_glow_trail(D3DXVECTOR3(world._41, world._42, world._43), d, s);
  return true;
}

bool CProjectile::Draw() {
  sorvane::effect::catalogue::draw_flying_shot(mesh.get(), glow.get(), world);
  return true;
}

}  // namespace efEffect

CEffect* SpawnEffect19(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                       float value) {
  // The flag word carries the bits of a float, the arc height; the value is the flight time in
  // seconds.
  return shoot(0, position, target, std::bit_cast<float>(flag), scale, value, 0.0);
}

CEffect* SpawnEffect68(const D3DXVECTOR3& position, const D3DXVECTOR3& target, float scale, float value) {
  // With no arc the control points lie at a quarter and three quarters of the straight line, so
  // this arrow flies straight at an even speed.
  return shoot(1, position, target, 0.0f, scale, value, 0.0);
}

CEffect* SpawnEffect73(const D3DXVECTOR3& position, const D3DXVECTOR3& target, std::uint32_t flag, float scale,
                       float value, int delay) {
  return shoot(2, position, target, std::bit_cast<float>(flag), scale, value, static_cast<double>(delay));
}
