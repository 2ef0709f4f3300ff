/*
 * Makes the rotate hit and the numbered effects built around it, some with flame cones or charge
 * glows added. CRotateHit starts its two rings in the constructor and then releases wind discs
 * from Update at a steady rate until its duration is over; rings and discs have lives of their
 * own, independent of it. The SpawnEffect functions reject numbers that are not finite, start
 * their pieces and return null either way, while MakeRotateHit hands the effect to its caller.
 */
#include "effect/catalogue/rotate_hit.h"

#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/cone_rings.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/request_checks.h"
#include "effect/effect_sound.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;
using sorvane::effect::catalogue::finite_aimed_request;
using sorvane::effect::catalogue::finite_request;

namespace {

constexpr float kTurnRate = 0.942478f;  // 0.3π radians a second

void cues(std::initializer_list<const char*> names) {
  for (const char* name : names) PlayEffectSound(name, 100, 0.0);
}

// The glow squares: eight points round a square of half-side 5, and sixteen round one of half-side 10.
constexpr float kSquare8[8][2] = {{5, 0}, {5, -5}, {0, -5}, {-5, -5}, {-5, 0}, {-5, 5}, {0, 5}, {5, 5}};
constexpr float kSquare16[16][2] = {{10, 0},  {10, -5}, {10, -10}, {5, -10}, {0, -10}, {-5, -10}, {-10, -10}, {-10, -5},
                                    {-10, 0}, {-10, 5}, {-10, 10}, {-5, 10}, {0, 10},  {5, 10},   {10, 10},   {10, 5}};

// The cues, then a rotate hit of 0.3 s.
void whirl(const D3DXVECTOR3& at, float size, D3DCOLOR colour, std::initializer_list<const char*> names) {
  cues(names);
  new (std::nothrow) efEffect::CRotateHit(at, size, colour, 0.3);
}

// The delay goes in negated, as a starting clock below zero.
void charge_glow(const D3DXVECTOR3& at, double delay) { SpawnChargeGlow(at, false, 3.0f, 6.0f, 0.3, -delay); }

// The flame cones along the unit direction: n cones of the life from p to q along it, their scales from
// b to e, cone i delayed by `delay` + `step`·i.
struct flame_row_t {
  int count;
  double life;
  float p;
  D3DXVECTOR3 b;
  float q;
  D3DXVECTOR3 e;
  double delay;
  double step;
};
void flame_cones(const D3DXVECTOR3& at, const D3DXVECTOR3& d, const flame_row_t& row) {
  for (int i = 0; i < row.count; ++i) {
    sorvane::effect::catalogue::flame_cone_t cone;
    // Start and end are distances along d from the same point, so d has to be of unit length for p
    // and q to hold as written.
    cone.from = at + row.p * d;
    cone.to = at + row.q * d;
    cone.scale = row.b;
    cone.scale_to = row.e;
    cone.direction = d;
    cone.life = row.life;
    cone.delay = row.delay + row.step * i;
    sorvane::effect::catalogue::make_flame_cone(cone);
  }
}

}  // namespace

namespace sorvane::effect::catalogue {

void spawn_turning_rings(const D3DXVECTOR3& at, float height, float reach, D3DCOLOR colour) {
  for (int j = 0; j < 2; ++j) {
    ring_model_t r;
    r.desc.position = at;
    r.desc.scale = D3DXVECTOR3(0.0f, 0.15f * height, 0.0f);
    r.desc.inner_colour = r.desc.outer_colour = colour;
    r.desc.rect = BillboardRect{0.0f, 0.01f, 6.0f, 1.0f};
    r.life = 0.6;
    r.segments = 32;
    r.inner_radius = 1.2f;
    r.outer_radius = 0.65f;
    r.texture = "effect01";
    CEffectModel* ring = make_ring_model(r);
    // A ring that could not be made is skipped; the other one is still tried.
    if (!ring) continue;
    ring->model.SetColor(colour);
    const D3DXVECTOR3 wide(reach, 0.15f * height, reach);
    ring->SetTrack(kModelScale, tween_vec3, ease_linear, wide, 3);
    // Full strength at once, then fading from 35% of the life, which is 0.21 s of the 0.6 s.
    const float fade[2] = {0.0f, 0.35f};
    ring->SetTrack(kModelAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
    // The rate is an offset to the current angle, not a target: in 0.6 s a ring turns by about
    // 0.57 radians, the two in opposite directions.
    const float rate = j == 0 ? kTurnRate : -kTurnRate;
    ring->SetTrack(kModelAngle, tween_float_offset, ease_linear, &rate, 1);
    set_ring_alphas(*ring, 255, 50);
  }
}

}  // namespace sorvane::effect::catalogue

namespace efEffect {

CRotateHit::CRotateHit(const D3DXVECTOR3& at, float whirl_size, D3DCOLOR ring_colour, double lasts)
    : CEffect(16, 0.0, 1), position(at), size(whirl_size), colour(ring_colour), duration(lasts) {
  // A size of 9 gives rings 1.35 high that widen to 12.6. They do not depend on the duration, so a
  // hit of 0.3 s ends before its rings do.
  sorvane::effect::catalogue::spawn_turning_rings(position, size, 1.4f * size, colour);
}

bool CRotateHit::Update(double dt) {
  // Forty discs a second, about twelve for a duration of 0.3 s; a long step makes up the discs it
  // passed.
  const std::uint32_t discs = CountEffectTicks(0.025, time, dt);
  const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  for (std::uint32_t i = 0; i < discs; ++i) {
    const float end_size = (0.8f + 0.9f * u()) * size;
    const float angle = random_angle();
    // Alpha runs from 100 to 149 and is shifted into the top byte over white. The end size is 0.8
    // to 1.7 times the hit's size, and the life 0.35 to 0.5 s.
    const std::uint32_t alpha = 100u + sorvane::Xorshift::shared_next() % 50u;
    const double life = 0.35 + 0.15 * sorvane::Xorshift::shared_uniform_double(0.0, 1.0);
    SpawnWindDisc(position + up, 1.0f, end_size, angle, (alpha << 24) | 0xFFFFFFu, &up, life);
  }
  return time < duration;
}

}  // namespace efEffect

CPrimitive* SpawnWindDisc(const D3DXVECTOR3& position, float start_size, float end_size, float angle, D3DCOLOR colour,
                          const D3DXVECTOR3* axis, double life) {
  auto* disc = new (std::nothrow) CPrimitive(life, square(position, start_size, colour, angle), 5);
  if (!disc) return nullptr;
  // The axis is copied into the disc, so the pointer need only be valid during the call;
  // CRotateHit::Update passes the address of a local.
  if (axis) {
    disc->axis = *axis;
    disc->orient = true;
  }
  size_to(disc, end_size, end_size, ease_square);
  alpha_fade(disc, 0.3f, 0.7f);
  disc->depth_test = true;
  return finish(disc, "wind_00");
}

std::uint32_t channel_byte(float c) {
  // Both limits are tested before the cast, because converting NaN or an out-of-range float to an
  // unsigned integer is undefined. In between, 0.5 gives 0.5 · 255 + 0.5 = 128.
  if (c >= 1.0f) return 255u;
  if (!(c > 0.0f)) return 0u;  // 0 and below, and NaN
  return static_cast<std::uint32_t>(std::trunc(c * 255.0f + 0.5f));
}

CEffect* MakeRotateHit(const D3DXVECTOR3& position, float size, double duration, float red, float green, float blue,
                       float alpha) {
  // Alpha comes last in the parameters but goes into the top byte: red 1, green 0, blue 0 and
  // alpha 0.5 give 0x80FF0000. Position and size are not checked here, so the caller must pass
  // finite ones.
  const D3DCOLOR colour =
      channel_byte(alpha) << 24 | channel_byte(red) << 16 | channel_byte(green) << 8 | channel_byte(blue);
  return new (std::nothrow) efEffect::CRotateHit(position, size, colour, duration);
}

CEffect* SpawnEffect547(const D3DXVECTOR3& position) {
  // The request has no scale, so a constant 1 fills that argument and only the position is really
  // tested.
  if (!finite_request(position, 1.0f)) return nullptr;
  whirl(position, 9.0f, 0xC8C83232u, {"ef073", "ef810"});
  return nullptr;
}

CEffect* SpawnEffect548(const D3DXVECTOR3& position) {
  if (!finite_request(position, 1.0f)) return nullptr;
  whirl(position, 15.0f, 0xC8C83232u, {"ef073", "ef810"});
  return nullptr;
}

CEffect* SpawnEffect549(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float delay) {
  if (!finite_aimed_request(position, delay, direction)) return nullptr;
  D3DXVECTOR3 d;
  D3DXVec3Normalize(&d, &direction);
  // Two cones, the second 0.1 s after the first, fly from 7.5 to 30 along the direction while they
  // narrow to nothing across and stretch from 7.5 to 30 in length.
  flame_cones(position, d,
              {2, 0.25, 7.5f, D3DXVECTOR3(4.5f, -7.5f, 4.5f), 30.0f, D3DXVECTOR3(0.0f, -30.0f, 0.0f), delay, 0.1});
  PlayEffectSound("ef044", 100, delay);
  return nullptr;
}

CEffect* SpawnEffect552(const D3DXVECTOR3& position, float direction) {
  if (!finite_aimed_request(position, 1.0f, direction)) return nullptr;
  cues({"ef073", "ef810", "ef703"});
  // A heading of 0 points along +z and one of π/2 along +x. The cones here do the reverse of
  // effect 549's: they start without width and open while they shorten.
  const D3DXVECTOR3 d(std::sin(direction), 0.0f, std::cos(direction));
  flame_cones(position, d,
              {4, 0.3, 6.0f, D3DXVECTOR3(0.0f, -24.0f, 0.0f), 18.0f, D3DXVECTOR3(3.6f, -6.0f, 3.6f), 0.0, 0.08});
  whirl(position, 12.0f, 0xC8C83232u, {"ef044"});
  return nullptr;
}

CEffect* SpawnEffect542(const D3DXVECTOR3& position) {
  if (!finite_request(position, 1.0f)) return nullptr;
  // The glows run twice round the eight points, 0.02 s apart, the last at 0.3 s; the whirl below
  // does not wait for them.
  for (int i = 0; i < 16; ++i) {
    const float* at = kSquare8[i % 8];
    charge_glow(position + D3DXVECTOR3(at[0], 0.0f, at[1]), 0.02 * i);
  }
  whirl(position, 12.0f, 0xC86464C8u, {"ef060", "ef061", "ef073", "ef810"});
  return nullptr;
}

CEffect* SpawnEffect580(const D3DXVECTOR3& position) {
  if (!finite_request(position, 1.0f)) return nullptr;
  // Twice round the sixteen outer points, from 0.04 s to 0.536 s, while effect 542 adds the inner
  // square and the whirl.
  for (int i = 0; i < 32; ++i) {
    const float* at = kSquare16[i % 16];
    charge_glow(position + D3DXVECTOR3(at[0], 0.0f, at[1]), 0.04 + 0.016 * i);
  }
  return SpawnEffect542(position);
}

CEffect* SpawnEffect543(const D3DXVECTOR3& position) {
  if (!finite_request(position, 1.0f)) return nullptr;
  charge_glow(position, 0.0);
  charge_glow(position, 0.02);
  return nullptr;
}

CEffect* SpawnEffect544(const D3DXVECTOR3& position) {
  if (!finite_request(position, 1.0f)) return nullptr;
  whirl(position, 15.0f, 0xC86464C8u, {"ef060", "ef061", "ef073", "ef810"});
  return nullptr;
}
