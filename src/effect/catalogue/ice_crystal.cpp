/*
 * Makes the ice crystal and its glow, and breaks a crystal up when it ends. make_ice_crystal turns
 * an ice_crystal_t into a model whose tracks then drive growth, alpha and frost without further
 * calls. An end callback can pass that model to shatter_into_triangles, which reads its texture,
 * rectangle and world matrix as they stand at that moment, so it must run while the model still
 * exists.
 */
#include "effect/catalogue/ice_crystal.h"

#include <new>

#include "core/random/xorshift.h"
#include "device/texture/d3d_texture.h"
#include "effect/effect_assets.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace sorvane::effect::catalogue {

std::string plain_texture_name(const char* name) {
  if (!name) return {};
  std::string plain(name);
  const std::size_t slash = plain.find_last_of("/\\");
  if (slash != std::string::npos) plain.erase(0, slash + 1);
  // The folders must go first: in "a.b/ice_00" a search for the dot before that would cut the name
  // down to "a".
  const std::size_t dot = plain.find_last_of('.');
  if (dot != std::string::npos) plain.erase(dot);
  return plain;
}

void shatter_into_triangles(CEffectModel& crystal) {
  const std::string name = plain_texture_name(crystal.texture ? crystal.texture->name.c_str() : nullptr);
  const BillboardRect& r = crystal.rect;
  D3DXMATRIX texture_matrix;
  // The default rectangle (0, 0) to (2, 3) gives scales 2 and 3, repeating the texture over the
  // pieces as over the crystal.
  D3DXMatrixScaling(&texture_matrix, r.u1 - r.u0, r.v1 - r.v0, 0.0f);
  // As the model draws it: the shift of a two-coordinate texture matrix is in its third row.
  texture_matrix._31 = r.u0;
  texture_matrix._32 = r.v0;
  D3DXMATRIX world;
  crystal.UpdateWorldMatrix(&world);
  ShatterModelIntoTriangles(name.c_str(), crystal.layer, &world, &texture_matrix, 1.0, crystal.model, 13.0f);
}

void spawn_cold_glow(const D3DXVECTOR3& at, float size, D3DCOLOR colour, double life, double delay) {
  auto* glow = new (std::nothrow) CBillboard(life, square(at, size, colour), 5);
  if (!glow) return;
  alpha_fade(glow, 0.1f, 0.9f);
  glow->age = -delay;
  glow->depth_test = false;
  finish(glow, "ball_02");
}

void spawn_needle_glows(const D3DXVECTOR3& at, float size, double life) {
  for (const D3DCOLOR colour : {0xA0643296u, 0xA06464C8u}) spawn_cold_glow(at, 1.4f * size, colour, life, 0.0);
}

CEffectModel* make_ice_crystal(const ice_crystal_t& c) {
  EffectModelDesc desc;
  desc.position = c.position;
  desc.scale = c.scale;
  desc.angle = c.angle;
  desc.inner_colour = 0x006464C8u;
  desc.outer_colour = 0x006464C8u;
  desc.rect = c.rect;
  auto* model = new (std::nothrow) CEffectModel(desc, 5, c.life);
  if (!model) return nullptr;
  // The low random bit adds 0 or 1 to three sides.
  const unsigned segments = c.segments != 0 ? c.segments : 3u + (sorvane::Xorshift::shared_next() & 1u);
  if (!model->model.BuildSphere(segments, c.rings, 0.0f, 3.14159265f)) {
    delete model;
    return nullptr;
  }
  D3DTexture* picture = nullptr;
  // A failed load is no error: the crystal is still returned, only without its picture.
  if (LoadEffectTexture(&picture, "ice_00")) {
    model->SetTexture(picture);
    picture->Release();
  }
  model->end_callback = c.end;
  model->end_value = c.end_value;
  // With the default end of -240 the ramp crosses zero at 255/495, about 52 percent of the way
  // along.
  model->model.SetAlphaRamp(255, c.last_ring_alpha, ease_linear);
  if (c.hold_alpha) {
    const float one = 1.0f;
    model->SetTrack(kModelAlpha, tween_float, ease_one, &one, 1);
  }
  if (c.slide_frost) {
    const float u0 = 0.1f * u();
    const float v0 = 0.1f + 0.2f * u();
    const float frost[4] = {u0, v0, 2.0f, 3.0f};
    model->SetTrack(kModelRect, tween_rect, ease_linear, frost, 4);
  }
  if (c.axis) {
    // The vector is read here, so the caller's axis need only last through this call; callers pass
    // the address of a local.
    model->axis = *c.axis;
    model->orient_to_axis = true;
  }
  model->SetTrack(kModelScale, tween_vec3, c.grow_curve, c.grow_to, 3);
  return model;
}

}  // namespace sorvane::effect::catalogue
