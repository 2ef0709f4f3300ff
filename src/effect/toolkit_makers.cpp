// The makers and small spawners of the toolkit: single particles, spark balls, ball streaks, heal
// sparkles, shock rings and smoke.
#include <cmath>
#include <new>

#include "device/texture/d3d_texture.h"
#include "effect/billboard_kinds.h"
#include "effect/effect_assets.h"
#include "effect/effect_model.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace {

constexpr float kTwoPi = 6.28318548f;

// Common body of the two billboard makers: a square that starts with no size and reaches the full
// size at the end of its life, the curve shaping the growth. Returns null when the allocation
// fails.
CBillboard* growing_billboard(const char* texture, const D3DXVECTOR3& position, float size, D3DCOLOR colour, int layer,
                              double life, ease_curve_t curve) {
  auto* b = new (std::nothrow) CBillboard(life, square(position, 0.0f, colour), layer);
  if (!b) return nullptr;
  size_to(b, size, size, curve);
  // Attack 0 and release 0.7: no fade-in, and the fade-out starts late.
  alpha_fade(b, 0.0f, 0.7f);
  b->depth_test = false;
  return finish(b, texture);
}

// The primitive counterpart of growing_billboard, with the depth test on instead of off.
CPrimitive* growing_primitive(const char* texture, const D3DXVECTOR3& position, float size, D3DCOLOR colour, int layer,
                              double life, ease_curve_t curve, const D3DXVECTOR3* axis) {
  auto* p = new (std::nothrow) CPrimitive(life, square(position, 0.0f, colour), layer);
  if (!p) return nullptr;
  // Without an axis the primitive keeps its default orientation; orient is set only together with
  // an axis.
  if (axis) {
    p->axis = *axis;
    p->orient = true;
  }
  size_to(p, size, size, curve);
  alpha_fade(p, 0.0f, 0.7f);
  p->depth_test = true;
  return finish(p, texture);
}

// Builds a ring mesh that widens from nothing, with a colour ramp from the inner to the outer
// colour. Returns null when the allocation or the mesh fails, but a missing picture does not stop
// the ring.
CEffectModel* shock_ring(const D3DXVECTOR3& position, D3DCOLOR inner_colour, float size, D3DCOLOR outer_colour,
                         float texture_repeat_v, double life, bool facing) {
  EffectModelDesc desc;
  desc.position = position;
  desc.scale = D3DXVECTOR3(0, 0, 0);
  desc.inner_colour = inner_colour;
  desc.outer_colour = outer_colour;
  desc.rect = BillboardRect{0.0f, 0.0f, 8.0f, texture_repeat_v};
  auto* ring = new (std::nothrow) CEffectModel(desc, 5, life);
  if (!ring) return nullptr;
  if (!ring->model.BuildRing(32, 0.5f, 1.0f)) {
    // The caller only gets null, so the half-built ring has to be deleted here.
    delete ring;
    return nullptr;
  }
  D3DTexture* picture = nullptr;
  if (LoadEffectTexture(&picture, "effect06")) {
    ring->SetTexture(picture);
    // Gives up the reference the load returned; the ring has been handed the picture by then.
    picture->Release();
  }
  // The y scale starts and ends at 0, so the ring stays flat in its own plane: size 4 grows it
  // from (0, 0, 0) to (4, 0, 4).
  const D3DXVECTOR3 to(size, 0.0f, size);
  ring->SetTrack(kModelScale, tween_vec3, ease_sqrt, to, 3);
  const float fade[2] = {0.0f, 0.7f};
  // One array serves both parameters of the tween: fade is the attack, 0, and fade + 1 the
  // release, 0.7, each a single float.
  ring->SetTrack(kModelAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
  float inner[4], outer[4];
  UnpackColor(inner_colour, inner);
  UnpackColor(outer_colour, outer);
  ring->model.SetColorRamp(ease_linear, inner[0], inner[1], inner[2], inner[3], outer[0], outer[1], outer[2], outer[3]);
  // The facing variant is drawn without a depth test as it turns to the camera; the other leaves
  // both fields at the model's defaults.
  if (facing) {
    ring->face_camera = true;
    ring->depth_test = false;
  }
  return ring;
}

}  // namespace

CBillboard* MakeEffectBillboard(const char* texture, const D3DXVECTOR3& position, float size, D3DCOLOR colour,
                                int layer, double life) {
  // Differs from MakeEffectBillboardFast only in the growth curve.
  return growing_billboard(texture, position, size, colour, layer, life, ease_sqrt);
}

CBillboard* MakeEffectBillboardFast(const char* texture, const D3DXVECTOR3& position, float size, D3DCOLOR colour,
                                    int layer, double life) {
  return growing_billboard(texture, position, size, colour, layer, life, ease_sqrt2);
}

CPrimitive* MakeEffectPrimitive(const char* texture, const D3DXVECTOR3& position, float size, D3DCOLOR colour,
                                int layer, double life) {
  return growing_primitive(texture, position, size, colour, layer, life, ease_sqrt2, nullptr);
}

CPrimitive* MakeEffectPrimitiveFade(const char* texture, const D3DXVECTOR3& position, float size, D3DCOLOR colour,
                                    const D3DXVECTOR3* axis, double life) {
  // The layer is fixed at 5 here, while MakeEffectPrimitive takes the layer from the caller but
  // offers no axis.
  return growing_primitive(texture, position, size, colour, 5, life, ease_sqrt, axis);
}

// Unlike the growing makers, this starts at a given size and changes linearly, so an end size
// below the start size makes it shrink. False means the allocation or finish failed.
bool SpawnCircle18(const D3DXVECTOR3& position, float start_size, float end_size, D3DCOLOR colour, int layer,
                   bool depth_test, double life) {
  auto* p = new (std::nothrow) CPrimitive(life, square(position, start_size, colour), layer);
  if (!p) return false;
  size_to(p, end_size, end_size, ease_linear);
  alpha_fade(p, 0.0f, 0.7f);
  p->depth_test = depth_test;
  return finish(p, "circle_18") != nullptr;
}

// size_b is the width and size_a the height. The quad grows from 70% to full size while its pivot
// slides to pivot_target: sizes a = 4 and b = 1 go from 0.7 by 2.8 to 1 by 4.
CBillboard* SpawnSparkBall(const D3DXVECTOR3& position, D3DCOLOR colour, float size_a, float size_b, float angle,
                           float pivot_target, double life) {
  BillboardDesc d = quad(position, 0.7f * size_b, 0.7f * size_a, colour, angle);
  // Takes the first quarter of the picture across and its full height.
  d.rect = BillboardRect{0.0f, 0.0f, 0.25f, 1.0f};
  auto* b = new (std::nothrow) CBillboard(life, d, 5);
  if (!b) return nullptr;
  size_to(b, size_b, size_a, ease_sqrt);
  const float pivot[2] = {0.0f, pivot_target};
  b->SetTrack(kTrackPivot, tween_vec2, ease_sqrt, pivot, 2);
  alpha_fade(b, 0.1f, 0.8f);
  b->depth_test = false;
  return finish(b, "spark_ball");
}

// The reverse of SpawnSparkBall: it starts at full size and shrinks to 40%, while the pivot runs
// from pivot_start to 0.4.
CBillboard* SpawnSparkBallShrink(const D3DXVECTOR3& position, D3DCOLOR colour, float size_a, float size_b, float angle,
                                 float pivot_start, double life) {
  BillboardDesc d = quad(position, size_b, size_a, colour, angle);
  // The same quarter of the picture as in SpawnSparkBall, turned upside down by swapping the
  // vertical coordinates.
  d.rect = BillboardRect{0.0f, 1.0f, 0.25f, 0.0f};
  d.pivot = D3DXVECTOR2(0.0f, pivot_start);
  auto* b = new (std::nothrow) CBillboard(life, d, 5);
  if (!b) return nullptr;
  size_to(b, 0.4f * size_b, 0.4f * size_a, ease_sqrt);
  const float pivot[2] = {0.0f, 0.4f};
  b->SetTrack(kTrackPivot, tween_vec2, ease_square, pivot, 2);
  alpha_fade(b, 0.2f, 0.9f);
  b->depth_test = false;
  return finish(b, "spark_ball");
}

// A ball that grows from 70% to full size while it flies along direction. The direction is not
// normalised here, so the path is its length times distance: (0, 2, 0) with distance 3 moves it 6
// up.
CPrimitive* SpawnBallStreak(const D3DXVECTOR3& position, D3DCOLOR colour, float size_a, float size_b,
                            const D3DXVECTOR3& direction, float distance, double life) {
  auto* p = new (std::nothrow) CPrimitive(life, quad(position, 0.7f * size_b, 0.7f * size_a, colour), 2);
  if (!p) return nullptr;
  p->axis = direction;
  p->face = true;
  size_to(p, size_b, size_a, ease_sqrt);
  move_to(p, position + direction * distance, ease_sqrt);
  alpha_fade(p, 0.1f, 0.8f);
  p->depth_test = true;
  return finish(p, "ball_03");
}

// Two billboards on one spot: a cross that grows from nothing, and a fainter circle that only
// swells from 0.3 to 0.4 of the size. Either may fail to allocate without stopping the other.
void SpawnHealSparkle(const D3DXVECTOR3& position, D3DCOLOR colour, float size, float angle, double life,
                      double start_delay) {
  auto* cross = new (std::nothrow) CBillboard(life, square(position, 0.0f, colour, angle), 5);
  if (cross) size_to(cross, size, size, ease_sin_half);
  // The circle gets a third of the alpha and the same RGB: 0xC0FFFFFF has alpha 192, which becomes
  // 64, so the colour is 0x40FFFFFF.
  auto* circle = new (std::nothrow)
      CBillboard(life, square(position, 0.3f * size, ((colour >> 24) / 3) << 24 | (colour & 0xFFFFFFu)), 5);
  if (circle) size_to(circle, 0.4f * size, 0.4f * size, ease_sin_half);
  for (CBillboard* b : {cross, circle}) {
    if (!b) continue;
    // A negative age is the delay: with 0.3 the age starts at -0.3 and has to climb to 0 before
    // the life begins.
    b->age = -start_delay;
    b->depth_test = false;
    alpha_fade(b, 0.1f, 0.6f);
  }
  // Reached even when an allocation failed, so this relies on finish accepting null.
  finish(cross, "cross_01");
  finish(circle, "circle_01");
}

CEffectModel* SpawnShockRing(const D3DXVECTOR3& position, D3DCOLOR inner_colour, float size, D3DCOLOR outer_colour,
                             float texture_repeat_v, double life) {
  return shock_ring(position, inner_colour, size, outer_colour, texture_repeat_v, life, false);
}

CEffectModel* SpawnShockRingFacing(const D3DXVECTOR3& position, D3DCOLOR inner_colour, float size,
                                   D3DCOLOR outer_colour, float texture_repeat_v, double life) {
  return shock_ring(position, inner_colour, size, outer_colour, texture_repeat_v, life, true);
}

namespace sorvane::effect {

// The puff doubles its starting size over its life. Size and life are drawn before the allocation,
// so a failed one uses up the same random numbers.
CBillboard* smoke_puff(const D3DXVECTOR3& position, D3DCOLOR colour, float size, const D3DXVECTOR3* velocity) {
  const float s = (0.4f + 0.2f * u()) * size;
  const double life = 0.7 + 0.2 * u();
  auto* b = new (std::nothrow) CBillboard(life, square(position, s, colour), 2);
  if (!b) return nullptr;
  // The velocity goes to an offset track, relative to the start position; without one the puff
  // stays in place.
  if (velocity) b->SetTrack(kTrackPosition, tween_vec3_offset, ease_linear, *velocity, 3);
  size_to(b, 2.0f * s, 2.0f * s, ease_linear);
  alpha_fade(b, 0.15f, 0.7f);
  return finish(b, "smoke");
}

}  // namespace sorvane::effect

// Three puffs leave the centre in a star, each with its own size, life, speed and lift. A puff
// that cannot be allocated is skipped, and the result is true regardless.
bool SpawnSmokeCloud(const D3DXVECTOR3& position, D3DCOLOR colour, float size, const D3DXVECTOR3* velocity,
                     double start_age, double time_factor) {
  // One shared random angle turns the whole star; the puffs keep their even spacing.
  const float a0 = kTwoPi * u();
  for (int i = 0; i < 3; ++i) {
    const float s = (0.4f + 0.2f * u()) * size;
    const float phi = kTwoPi * u();
    // time_factor speeds the cloud up and must not be 0: with u() at 0.5 and a factor of 2 the
    // life is (0.8 + 0.2) / 2 = 0.5 s.
    const double life = (0.8 + 0.4 * u()) / time_factor;
    auto* b = new (std::nothrow) CBillboard(life, square(position, s, colour, phi), 2);
    if (!b) continue;
    // 2.0944 is a third of a full turn, so the puffs head 120° apart.
    const float theta = a0 + static_cast<float>(i) * 2.09439516f;
    const float k = 1.5f + u();
    D3DXVECTOR3 v = D3DXVECTOR3(std::cos(theta), 0.0f, std::sin(theta)) * (k * size);
    if (velocity) v += *velocity;
    const D3DXVECTOR3 lift(0.0f, 3.0f * u() * size, 0.0f);
    ballistic(b, v, lift, ease_linear);
    size_to(b, 2.4f * s, 2.4f * s, ease_linear);
    // The track takes an absolute angle, hence phi plus a turn between -45° and +45°; u() at 0.5
    // gives no turn.
    const float turn = phi + (1.57079637f * u() - 0.785398185f);
    b->SetTrack(kTrackAngle, tween_float, ease_linear, &turn, 1);
    alpha_fade(b, 0.2f, 0.7f);
    // Clears the alpha of the current colour only; the base colour is left alone.
    b->current.colour &= 0xFFFFFFu;
    b->age = start_age;
    b->depth_test = false;
    finish(b, "smoke_00");
  }
  return true;
}

// A puff that rises while it drifts outwards from the axis by up to spread times the size. v and a
// below are written as displacements over the whole life and scaled to it at the end.
CBillboard* SpawnSmokeColumn(const D3DXVECTOR3& position, D3DCOLOR colour, float size, const D3DXVECTOR3* velocity,
                             bool depth_test, float spread, int layer, double life, double start_age) {
  const float s = (0.4f + 0.2f * u()) * size;
  const float phi = kTwoPi * u();
  auto* b = new (std::nothrow) CBillboard(life, square(position, s, colour, phi), layer);
  if (!b) return nullptr;
  const float r = spread * u();
  const float theta = kTwoPi * u();
  const D3DXVECTOR3 o(std::cos(theta) * r * size, 0.0f, std::sin(theta) * r * size);
  // Negative, so the acceleration works against the outward drift and slows it.
  const float k = -(1.3f + 0.3f * u());
  D3DXVECTOR3 v(o.x, size, o.z);
  D3DXVECTOR3 a(k * o.x, (5.0f + 3.0f * u()) * size, k * o.z);
  if (velocity) {
    // The given velocity counts double at the start, and the acceleration then takes part of it
    // away.
    v += 2.0f * *velocity;
    a -= 0.8f * *velocity;
  }
  const auto l = static_cast<float>(life);
  // Dividing by l and l² turns displacements into speed and acceleration, so the path keeps its
  // extent for any life: a rise of 2 over 4 s is a speed of 0.5. life must not be 0.
  ballistic(b, v / l, a / (l * l), ease_linear);
  size_to(b, 2.4f * s, 2.4f * s, ease_linear);
  alpha_fade(b, 0.2f, 0.6f);
  b->depth_test = depth_test;
  b->age = start_age;
  b->update_mask = 1;
  b->draw_mask = 1;
  return finish(b, "smoke_00");
}
