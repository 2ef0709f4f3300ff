// The last pieces of the toolkit: wind swirls, glows and cross sparkles flying to a target, and the
// streaks and rings of the flying arrow's trail.
#include <cmath>
#include <new>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/effect_assets.h"
#include "effect/effect_model.h"
#include "effect/particle_toolkit.h"
#include "effect/toolkit_support.h"
#include "field/vector_math.h"

using namespace sorvane::effect::toolkit;

namespace {

D3DCOLOR without_alpha(D3DCOLOR colour) { return colour & 0xFFFFFFu; }

// The colour's alpha byte as a 0..1 float.
float alpha_of(D3DCOLOR colour) { return static_cast<float>(colour >> 24) / 255.0f; }

// A 0..1 value as a byte: 255 from 1 up, 0 from 0 down, else 255·value + 0.5 truncated (in float, so a
// product just below a half rounds up with the added half).
D3DCOLOR to_byte(float value) {
  if (value >= 1.0f) return 255;
  if (value <= 0.0f) return 0;
  return static_cast<D3DCOLOR>(255.0f * value + 0.5f);
}

// Takes red first and alpha last, but packs alpha into the top byte: (1, 0.5, 0, 1) gives
// 0xFFFF8000, the 0.5 becoming 127.5 + 0.5 = 128.
D3DCOLOR pack_bytes(float r, float g, float b, float a) {
  return (to_byte(a) << 24) | (to_byte(r) << 16) | (to_byte(g) << 8) | to_byte(b);
}

// The rotation that turns (0, 1, 0) onto the axis.
D3DXMATRIX rotation_onto(const D3DXVECTOR3& axis) {
  D3DXVECTOR3 about;
  float angle = 0.0f;
  axis_angle_between(&about, &angle, D3DXVECTOR3(0, 1, 0), axis);
  D3DXMATRIX r;
  D3DXMatrixRotationAxis(&r, &about, angle);
  return r;
}

D3DXVECTOR3 turned(const D3DXMATRIX& r, const D3DXVECTOR3& v) {
  D3DXVECTOR3 out;
  // Transforms as a direction, so only the rotation part of the matrix counts and the caller adds
  // the position itself.
  D3DXVec3TransformNormal(&out, &v, &r);
  return out;
}

}  // namespace

CPrimitive* SpawnWindSwirl(const D3DXVECTOR3& position, D3DCOLOR colour, float start_size, float end_size, double life,
                           int layer) {
  auto* p = new (std::nothrow) CPrimitive(life, square(position, start_size, colour, random_angle()), layer);
  if (!p) return nullptr;
  p->axis = D3DXVECTOR3(0, 1, 0);
  p->orient = true;
  p->face = false;
  size_to(p, end_size, end_size, ease_sqrt);
  // The low bit of one draw picks the sense and a second draw the size, between 0.5 and 1: an even
  // draw with u = 0.5 gives -0.75.
  const float sense = (sorvane::Xorshift::shared_next() & 1u) ? 1.0f : -1.0f;
  const float rate = sense * (0.5f + 0.5f * u());
  p->SetTrack(kTrackAngle, tween_float_offset, ease_linear, &rate, 1);
  alpha_fade(p, 0.2f, 0.6f);
  p->depth_test = true;
  return finish(p, "wind_00");
}

CBillboard* SpawnGlowToTarget(const D3DXVECTOR3& start, const D3DXVECTOR3& target, D3DCOLOR colour, double life,
                              float size) {
  // The description starts at alpha 0 and the colour's own alpha goes to the alpha track below:
  // 0x80FFFFFF gives 0x00FFFFFF here and 128/255, about 0.5, there.
  auto* b = new (std::nothrow) CBillboard(life, square(start, size, without_alpha(colour)), 5);
  if (!b) return nullptr;
  move_to(b, target, ease_sqrt);
  const float alpha = alpha_of(colour);
  b->SetTrack(kTrackAlpha, tween_float, random_drop_curve, &alpha, 1);
  return finish(b, "ball_02");
}

CBillboard* SpawnCrossSparkle(const D3DXVECTOR3& start, const D3DXVECTOR3& target, D3DCOLOR colour, double life,
                              float size) {
  auto* b = new (std::nothrow) CBBAfter(life, square(start, size, without_alpha(colour)), 5);
  if (!b) return nullptr;
  b->interval = 0.1;
  b->image_life = life;
  move_to(b, target, ease_sqrt);
  // Read from the colour as passed in, since the sparkle's description had its alpha cleared.
  const float alpha = alpha_of(colour);
  b->SetTrack(kTrackAlpha, tween_float, ease_abs_sin10, &alpha, 1);
  b->depth_test = false;
  return finish(b, "cross_00");
}

CPrimitive* SpawnArrowStreak(const D3DXVECTOR3& position, const D3DXVECTOR3& axis, const float* rgba, float z,
                             float s) {
  // Life runs from 0.14 to 0.21, and the streak is thin and long: for s = 1 the width is 0.02 to
  // 0.06 and the height 0.8 to 1.6.
  const double life = 0.14 + 0.07 * sorvane::Xorshift::shared_uniform_double(0.0, 1.0);
  const float w = s * (0.02f + 0.04f * u());
  const float h = s * (0.8f + 0.8f * u());
  // Drawn once, like theta below, because start and end must use the same values for the streak to
  // stay on its own side of the axis.
  const float r = 0.7f + 0.2f * u();
  const D3DXMATRIX turn = rotation_onto(axis);
  const float theta = random_angle();
  // With a local y of 0 the start lies on a circle of radius r·z around the axis, in the plane
  // through the position.
  const D3DXVECTOR3 start = position + r * z * turned(turn, D3DXVECTOR3(std::cos(theta), 0.0f, std::sin(theta)));
  const D3DCOLOR colour = pack_bytes(rgba[0], rgba[1], rgba[2], 0.6f + 0.4f * u());
  auto* p = new (std::nothrow) CPrimitive(life, quad(start, w, h, colour), 5);
  if (!p) return nullptr;
  // The end is a quarter further out and 2s to 3s back against the axis. With z = s = 1, r = 0.8
  // and u = 0.5 the streak goes from 0.8 to 1.0 off the axis and 2.5 back.
  const D3DXVECTOR3 end = position + turned(turn, D3DXVECTOR3(1.25f * r * z * std::cos(theta), -s * (2.0f + u()),
                                                              1.25f * r * z * std::sin(theta)));
  move_to(p, end, ease_linear);
  alpha_fade(p, 0.2f, 0.8f);
  // The streak is laid along its own path, not along the given axis, since the widening tilts the
  // path outward.
  D3DXVECTOR3 along = end - start;
  D3DXVec3Normalize(&p->axis, &along);
  p->orient = true;
  p->face = true;
  p->depth_test = true;
  return finish(p, "effect06");
}

CEffectModel* SpawnArrowRing(const D3DXVECTOR3& position, const D3DXVECTOR3& axis, const float* rgba, float z) {
  EffectModelDesc desc;
  desc.position = position;
  // The ring starts with no width and a height scale of z, then grows toward the scale track's
  // target: for z = 2 from (0, 2, 0) to (1, 6, 1).
  desc.scale = D3DXVECTOR3(0.0f, z, 0.0f);
  desc.angle = random_angle();
  // The alpha from rgba[3] holds only until the fixed values 150 and 100 replace it further down.
  desc.inner_colour = desc.outer_colour = pack_bytes(rgba[0], rgba[1], rgba[2], rgba[3]);
  desc.rect = BillboardRect{0.0f, 0.98f, 3.0f, 0.0f};
  auto* ring = new (std::nothrow) CEffectModel(desc, 5, 0.225);
  if (!ring) return nullptr;
  // Without its mesh the ring is given up and the caller gets null, as after a failed allocation;
  // a picture that fails to load does not stop it.
  if (!ring->model.BuildRing(20, 1.0f, 0.9f)) {
    delete ring;
    return nullptr;
  }
  D3DTexture* picture = nullptr;
  if (LoadEffectTexture(&picture, "effect09")) {
    ring->SetTexture(picture);
    picture->Release();
  }
  const D3DXVECTOR3 to(0.5f * z, 3.0f * z, 0.5f * z);
  ring->SetTrack(kModelScale, tween_vec3, ease_sqrt, to, 3);
  // Two separate values, not a pair: the attack 0.35 is passed with a count of 1 and the release
  // 0.4 through the last pointer, as alpha_fade does.
  const float fade[2] = {0.35f, 0.4f};
  ring->SetTrack(kModelAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
  ring->model.SetColorRamp(ease_linear, 1.0f, 1.0f, 1.0f, 0.0f, 30.0f / 255.0f, 145.0f / 255.0f, 1.0f, 0.0f);
  auto alpha = [](D3DCOLOR c, D3DCOLOR a) { return (a << 24) | (c & 0xFFFFFFu); };
  // Current and base colours are set together so that they agree. Red, green and blue stay:
  // 0xFF804020 becomes 0x96804020 inside and 0x64804020 outside.
  ring->base.inner_colour = ring->inner_colour = alpha(ring->inner_colour, 150);
  ring->base.outer_colour = ring->outer_colour = alpha(ring->outer_colour, 100);
  ring->axis = axis;
  ring->orient_to_axis = true;
  return ring;
}
