/*
 * Builds textured ring meshes, sets them along an axis and plays a stab made of them.
 * make_ring_model allocates a model, builds its mesh and gives it a texture; its callers then add
 * tracks, colour ramp, ring alphas and axis. update_thrust turns the clock into cones, racing
 * rings and tubes. A mesh that fails to build comes back as false through each piece and ends the
 * stab, while a lack of memory only drops that piece. The one value carried between updates is the
 * tube count in thrust_t.
 */
#include "effect/catalogue/cone_rings.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "effect/billboard_kinds.h"
#include "effect/effect_sound.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace sorvane::effect::catalogue {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kByte = 1.0f / 255.0f;

// The description of a ring model at the point with one colour at both rings.
EffectModelDesc ring_desc(const D3DXVECTOR3& at, const D3DXVECTOR3& scale, float angle, D3DCOLOR colour,
                          const BillboardRect& rect) {
  EffectModelDesc d;
  d.position = at;
  d.scale = scale;
  d.angle = angle;
  d.inner_colour = d.outer_colour = colour;
  d.rect = rect;
  return d;
}

void fade(CEffectModel& model, float attack, float release) {
  model.SetTrack(kModelAlpha, tween_float_attack_release, ease_linear, &attack, 1, &release);
}

// The two cones that flare behind the hit point, once.
bool thrust_cones(const thrust_t& s) {
  const D3DCOLOR colour = s.blue ? 0xFF87CDEBu : 0xFFFF6446u;
  for (int j = 0; j < 2; ++j) {
    ring_model_t r;
    // The cone starts with no width at its full height of 3, so it opens outward from its axis;
    // the scale track below changes only x and z.
    r.desc = ring_desc(s.position - 2.25f * s.direction, D3DXVECTOR3(0.0f, 3.0f, 0.0f), 0.0f, colour,
                       BillboardRect{0.0f, 0.01f, 2.0f, 1.0f});
    r.life = 0.3;
    r.segments = 16;
    r.inner_radius = 0.1f;
    r.outer_radius = 1.4f;
    r.texture = "effect06";
    ring_outcome_t outcome = ring_outcome_t::kMade;
    CEffectModel* cone = make_ring_model(r, &outcome);
    // The model is null after either failure, so the outcome has to be tested first: a missing
    // mesh ends the stab, missing memory only skips this cone.
    if (outcome == ring_outcome_t::kNoMesh) return false;
    if (!cone) continue;
    const D3DXVECTOR3 wide(2.0f * s.width, 3.0f, 2.0f * s.width);
    cone->SetTrack(kModelScale, tween_vec3, ease_sqrt, wide, 3);
    // The first cone turns one way and the second the other, each by a random angle of up to 45
    // degrees.
    const float turn = (j == 0 ? 1.0f : -1.0f) * u() * kPi / 4.0f;
    cone->SetTrack(kModelAngle, tween_float, ease_linear, &turn, 1);
    fade(*cone, 0.3f, 0.4f);
    if (s.blue)
      cone->model.SetColorRamp(ease_linear, 1.0f, 1.0f, 1.0f, 0.0f, 50 * kByte, 50 * kByte, 200 * kByte, 0.0f);
    else
      cone->model.SetColorRamp(ease_linear, 1.0f, 1.0f, 1.0f, 0.0f, 200 * kByte, 50 * kByte, 50 * kByte, 0.0f);
    set_ring_alphas(*cone, 100, 100);
    align_to_axis(*cone, s.direction);
  }
  return true;
}

// One ring racing along the thrust, t of the way (0..1) through the stab.
bool thrust_ring(const thrust_t& s, float t) {
  ring_model_t r;
  r.desc = ring_desc(s.position + s.direction * (3.0f * s.width * t), D3DXVECTOR3(0.0f, 2.0f, 0.0f), random_angle(),
                     s.blue ? 0x006464C8u : 0x00C86432u, BillboardRect{0.0f, 0.01f, 6.0f, 1.0f});
  r.life = 0.225;
  r.segments = 20;
  r.inner_radius = 0.4f;
  r.outer_radius = 1.0f;
  r.texture = "effect06";
  ring_outcome_t outcome = ring_outcome_t::kMade;
  CEffectModel* ring = make_ring_model(r, &outcome);
  if (!ring) return outcome != ring_outcome_t::kNoMesh;
  // Rings emitted later end narrower: twice the width at t = 0, once the width at t = 0.75 and
  // nothing at t = 1. A t above 1 would take the root of a negative number, so the caller clamps
  // it.
  const float narrow = 2.0f * s.width * std::sqrt(1.0f - t);
  const D3DXVECTOR3 to(narrow, 2.0f, narrow);
  ring->SetTrack(kModelScale, tween_vec3, ease_sqrt, to, 3);
  fade(*ring, 0.35f, 0.4f);
  ring->model.SetColorRamp(ease_linear, 1.0f, 1.0f, 1.0f, 0.0f, s.ring_rgb[0], s.ring_rgb[1], s.ring_rgb[2], 0.0f);
  // The starting colour has alpha 0, so without this call the ring would keep transparent colours
  // at both edges.
  set_ring_alphas(*ring, 150, 100);
  align_to_axis(*ring, s.direction);
  return true;
}

// A tube thinning into a spike six widths long, and its ring flash.
bool thrust_tube(const thrust_t& s) {
  ring_model_t r;
  // Both radii keep their default of 1, which makes the mesh a straight tube. It starts flat at
  // the full width and ends with no width and a length of six widths.
  r.desc = ring_desc(s.position, D3DXVECTOR3(s.width, 0.0f, s.width), random_angle(),
                     s.blue ? 0xFF87CDEBu : 0xFFFF6446u, BillboardRect{0.0f, 0.01f, 3.0f, 0.8f});
  r.life = 0.2;
  r.segments = 16;
  r.texture = "effect01";
  ring_outcome_t outcome = ring_outcome_t::kMade;
  CEffectModel* tube = make_ring_model(r, &outcome);
  if (outcome == ring_outcome_t::kNoMesh) return false;
  if (tube) {
    const D3DXVECTOR3 spike(0.0f, 6.0f * s.width, 0.0f);
    tube->SetTrack(kModelScale, tween_vec3, ease_sqrt, spike, 3);
    const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    tube->SetTrack(kModelRect, tween_rect, ease_sqrt, whole, 4);
    fade(*tube, 0.3f, 0.6f);
    if (s.blue)
      tube->model.SetColorRamp(ease_linear, 135 * kByte, 205 * kByte, 235 * kByte, 0.0f, 135 * kByte, 205 * kByte,
                               235 * kByte, 0.0f);
    else
      tube->model.SetColorRamp(ease_linear, 200 * kByte, 80 * kByte, 50 * kByte, 0.0f, 200 * kByte, 80 * kByte,
                               50 * kByte, 0.0f);
    set_ring_alphas(*tube, 50, 100);
    align_to_axis(*tube, s.direction);
  }

  // Its life is the single-precision 0.4.
  auto* flash = new (std::nothrow)
      CPrimitive(static_cast<double>(0.4f), square(s.position, 0.0f, s.blue ? 0x646464C8u : 0x64C89664u), 5);
  // The flash does not depend on the tube: it is still made when the tube found no memory, but not
  // when the mesh failed, since that has already returned.
  if (flash) {
    flash->axis = s.direction;
    flash->orient = true;
    size_to(flash, 1.3f * s.width, 1.3f * s.width, ease_sqrt);
    alpha_fade(flash, 0.2f, 0.3f);
    finish(flash, "circle_11");
  }
  return true;
}

}  // namespace

CEffectModel* make_ring_model(const ring_model_t& r, ring_outcome_t* outcome, bool keep_bare) {
  ring_outcome_t ignored;
  ring_outcome_t& result = outcome ? *outcome : ignored;
  auto* model = new (std::nothrow) CEffectModel(r.desc, r.layer, r.life);
  if (!model) {
    result = ring_outcome_t::kNoMemory;
    return nullptr;
  }
  if (!model->model.BuildRing(r.segments, r.inner_radius, r.outer_radius)) {
    result = ring_outcome_t::kNoMesh;
    // The caller gets a model with no mesh and no texture, so it has to read the outcome rather
    // than test for null.
    if (keep_bare) return model;
    delete model;
    return nullptr;
  }
  result = ring_outcome_t::kMade;
  D3DTexture* picture = nullptr;
  if (r.texture && LoadEffectTexture(&picture, r.texture)) {
    model->SetTexture(picture);
    picture->Release();
  }
  return model;
}

CEffectModel* make_ring_model(const ring_model_t& r, bool* built) {
  ring_outcome_t outcome = ring_outcome_t::kMade;
  // With keep_bare set, null can only mean that memory ran out. In both failures `built` becomes
  // false; it must point to a bool.
  CEffectModel* model = make_ring_model(r, &outcome, true);
  *built = outcome == ring_outcome_t::kMade;
  return model;
}

void set_ring_alphas(CEffectModel& model, std::uint32_t inner_alpha, std::uint32_t outer_alpha) {
  // The base colour and the current colour get the same value, so neither keeps the old alpha. An
  // alpha of 100 turns 0xFF87CDEB into 0x6487CDEB.
  model.base.inner_colour = model.inner_colour = with_alpha(model.inner_colour, inner_alpha);
  model.base.outer_colour = model.outer_colour = with_alpha(model.outer_colour, outer_alpha);
}

void align_to_axis(CEffectModel& model, const D3DXVECTOR3& axis) {
  model.axis = axis;
  model.orient_to_axis = true;
}

CEffectModel* make_flame_cone(const flame_cone_t& c, ring_outcome_t* outcome) {
  ring_model_t r;
  r.desc = ring_desc(c.from, c.scale, 0.0f, 0xFFFF6446u, BillboardRect{0.0f, 0.0f, 3.0f, 1.0f});
  r.life = c.life;
  r.segments = 32;
  r.inner_radius = 1.2f;
  r.outer_radius = c.outer_radius;
  r.texture = "effect06";
  CEffectModel* cone = make_ring_model(r, outcome);
  if (!cone) return nullptr;
  cone->SetTrack(kModelPosition, tween_vec3, ease_sqrt, c.to, 3);
  cone->SetTrack(kModelScale, tween_vec3, ease_sqrt, c.scale_to, 3);
  fade(*cone, 0.1f, 0.7f);
  cone->model.SetColorRamp(ease_linear, 1.0f, 230 * kByte, 180 * kByte, 0.0f, 200 * kByte, 50 * kByte, 50 * kByte,
                           0.0f);
  // The inner ring is fully transparent and the outer one is not, so the cone's surface fades out
  // toward its inner edge.
  set_ring_alphas(*cone, 0, 150);
  align_to_axis(*cone, c.direction);
  cone->time = -c.delay;
  return cone;
}

bool update_thrust(thrust_t& s, double time, double dt) {
  // True only in the update whose step crosses 0.005 s. With steps of 0.016 the first update has
  // 0.016 now and 0 before, so the cones are made; the next has 0.016 before and skips them.
  if (time >= 0.005 && time - dt < 0.005 && !thrust_cones(s)) return false;
  const std::uint32_t rings = CountEffectTicks(0.045, time, dt);
  // Rings due in the same update share one t. The last update can overshoot, 0.36 / 0.35 for
  // instance, and is held at 1.
  const auto t = static_cast<float>(std::min(1.0, time / 0.35));
  for (std::uint32_t i = 0; i < rings; ++i)
    if (!thrust_ring(s, t)) return false;
  // The limit is tested once per update and not per tube: with three counted and two ticks due,
  // both are made and the count ends at five.
  if (s.tubes < 4) {
    const std::uint32_t tubes = CountEffectTicks(0.035, time, dt);
    for (std::uint32_t i = 0; i < tubes; ++i) {
      if (!thrust_tube(s)) return false;
      ++s.tubes;
    }
  }
  // Tested after the pieces are made, so the update that passes 0.35 s still emits the ticks it
  // covers.
  return time < 0.35;
}

CThrustStab::CThrustStab(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float width, bool blue)
    : CEffect(16, 0.0, 1) {
  for (const char* name : {"ball_02", "explo_00", "circle_11", "effect06", "effect09"}) resources.PreloadTexture(name);
  stab.position = position;
  stab.direction = direction;
  stab.width = width;
  stab.blue = blue;
}

CThrustStab::~CThrustStab() { resources.Clear(); }

bool CThrustStab::Update(double dt) { return update_thrust(stab, time, dt); }

}  // namespace sorvane::effect::catalogue
