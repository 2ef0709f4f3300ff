/*
 * Turns effect requests into self-registering effects: a stab in two colourings and a spray of
 * bubbles in two tints. The spawners at the end pass their fixed colour to stab or poison, which
 * reject unusable numbers, turn the angle into a horizontal direction and construct the effect.
 * They return null even on success, since the new effect registers itself and is not handed to the
 * caller. The bubble effect fixes its orientation once in the constructor, and each update reads
 * it to scatter new bubbles about the direction.
 */
#include "effect/catalogue/hit_thrust_and_bubble_poison.h"

#include <cmath>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_sound.h"
#include "effect/toolkit_support.h"
#include "field/vector_math.h"

using namespace sorvane::effect::toolkit;

namespace {

// The facing of the angle, (sin a, 0, cos a).
D3DXVECTOR3 facing(float a) { return D3DXVECTOR3(std::sin(a), 0.0f, std::cos(a)); }

// The stab thrusts along the unit facing: (sin a, 0, cos a) normalised, as the float pair is not
// always of length one.
CEffect* stab(const D3DXVECTOR3& position, float scale, float angle, bool blue) {
  // The check comes before any construction, so a refused request neither registers an effect nor
  // plays a cue.
  if (!sorvane::effect::catalogue::finite_aimed_request(position, scale, angle)) return nullptr;
  const D3DXVECTOR3 raw = facing(angle);
  D3DXVECTOR3 unit;
  D3DXVec3Normalize(&unit, &raw);
  new (std::nothrow) efEffect::CHitThrust2(position, unit, scale, blue);
  return nullptr;
}

CEffect* poison(const D3DXVECTOR3& position, float scale, float angle, D3DCOLOR colour) {
  if (!sorvane::effect::catalogue::finite_aimed_request(position, scale, angle)) return nullptr;
  new (std::nothrow) efEffect::CBubblePoison(position, facing(angle), scale, colour);
  return nullptr;
}

}  // namespace

namespace efEffect {

CHitThrust2::CHitThrust2(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float width, bool blue)
    : CThrustStab(position, direction, width, blue) {
  PlayEffectSound("ef704", 100, 0.0);
  PlayEffectSound("ef933", 100, 0.0);
}

CBubblePoison::CBubblePoison(const D3DXVECTOR3& at, const D3DXVECTOR3& along, float bubble_spread, D3DCOLOR tint)
    : CEffect(16, 0.0, 1), position(at), direction(along), size(bubble_spread), colour(tint) {
  // A direction along y has no axis to turn about: the bubbles keep the unturned frame.
  D3DXVECTOR3 axis;
  float angle = 0.0f;
  // The matrix turns the vertical onto the direction, so offsets made in the xz plane end up
  // square to the flight.
  if (axis_angle_between(&axis, &angle, D3DXVECTOR3(0.0f, 1.0f, 0.0f), direction))
    D3DXMatrixRotationAxis(&orientation, &axis, angle);
  else
    D3DXMatrixIdentity(&orientation);
  for (const char* cue : {"ef807z", "ef703", "ef061"}) PlayEffectSound(cue, 100, 0.0);
}

bool CBubblePoison::Update(double dt) {
  // Ticks are counted over the whole step, so an update that spans several of them makes ten
  // bubbles for each.
  const std::uint32_t ticks = CountEffectTicks(0.1, time, dt);
  for (std::uint32_t n = 0; n < 10 * ticks; ++n) {
    FrameAnimation cells;
    cells.mode = 2;
    cells.duration = 0.7;
    cells.cell_width = cells.cell_height = 0.5f;
    cells.columns = cells.rows = 2;
    cells.count = 4;
    // A bubble's side is 0.6 to 1.0 whatever the effect's size; size only stretches the distance
    // flown.
    const float b = 0.6f + 0.4f * u();
    auto* bubble = new (std::nothrow) CBBSprite(cells, square(position, b, colour), 2, 0.7);
    if (!bubble) continue;
    bubble->depth_test = false;
    const float theta = random_angle();
    D3DXVECTOR3 v(std::cos(theta), 0.0f, std::sin(theta));
    D3DXVec3TransformCoord(&v, &v, &orientation);
    const float k = 0.6f * u();
    // With size 2 and both draws at 0.5, k is 0.3 and m is 2: the bubble ends 2 units ahead and
    // 0.6 to the side.
    const float m = (0.8f + 0.4f * u()) * size;
    move_to(bubble, position + (direction + k * v) * m, ease_sqrt);
    alpha_fade(bubble, 0.1f, 0.7f);
    finish(bubble, "bubble_00");
  }
  return time < 1.0;
}

}  // namespace efEffect

CEffect* SpawnEffect573(const D3DXVECTOR3& position, float scale, float direction) {
  return stab(position, scale, direction, false);
}

CEffect* SpawnEffect574(const D3DXVECTOR3& position, float scale, float direction) {
  return stab(position, scale, direction, true);
}

CEffect* SpawnEffect576(const D3DXVECTOR3& position, float scale, float direction) {
  return poison(position, scale, direction, 0xC832C832u);
}

CEffect* SpawnEffect577(const D3DXVECTOR3& position, float scale, float direction) {
  return poison(position, scale, direction, 0xC8C86432u);
}
