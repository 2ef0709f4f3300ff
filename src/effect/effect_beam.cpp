/*
 * Keeps a trail in three parallel arrays, ages, points and texture_v, where index 0 is the oldest
 * point and newest the last valid one. AddPoint and SetHeadPoint write at newest, Update ages and
 * scrolls the points and decides when the beam ends, and Draw projects them into a strip and then
 * draws the heads. The code here reads time but does not advance it.
 */
#include "effect/effect_beam.h"

#include <algorithm>
#include <cmath>

#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "effect/effect_view.h"
#include "effect/screen_ribbon.h"
#include "effect/state_guards.h"

CEffectBeam::CEffectBeam(D3DCOLOR ribbon_colour, bool fade, double life, float ribbon_width, float scroll_rate)
    : CEffect(5, 0.0, 1),
      colour(ribbon_colour),
      width(ribbon_width),
      point_life(life),
      scroll(scroll_rate),
      fade_mode(fade) {}

CEffectBeam::~CEffectBeam() {
  for (CBillboard* b : heads) delete b;
  if (texture) texture->Release();
}

void CEffectBeam::SetTexture(D3DTexture* t) {
  // The new reference is taken before the old one is dropped, so setting the texture already held
  // cannot free it in between.
  if (t) t->AddRef();
  if (texture) texture->Release();
  texture = t;
}

// Needs newest >= 1. With width 0.5 and u running from 0 to 1, a segment of length 2 adds 2 to v.
void CEffectBeam::newest_texture_v() {
  const D3DXVECTOR3 d = points[newest] - points[newest - 1];
  texture_v[newest] = texture_v[newest - 1] + D3DXVec3Length(&d) * (u1 - u0) / (2.0f * width);
}

void CEffectBeam::AddPoint(const D3DXVECTOR3& p) {
  const bool was_empty = newest < 0;
  // When full, all three arrays shift down one place and newest stays at 128, whose old entry is
  // overwritten below.
  if (newest == kMaxPoints - 1) {
    std::move(ages.begin() + 1, ages.end(), ages.begin());
    std::move(points.begin() + 1, points.end(), points.begin());
    std::move(texture_v.begin() + 1, texture_v.end(), texture_v.begin());
  } else {
    ++newest;
  }
  if (was_empty) {
    all_expired = false;
    ages[0] = 0.0;
    points[0] = p;
    texture_v[0] = 0.0f;
    return;
  }
  ages[newest] = 0.0;
  points[newest] = p;
  newest_texture_v();
}

void CEffectBeam::SetHeadPoint(const D3DXVECTOR3& p) {
  if (newest < 0) return;
  points[newest] = p;
  if (newest >= 1) newest_texture_v();
}

bool CEffectBeam::Update(double dt) {
  // An empty trail counts as expired, so a beam with neither points nor heads ends at its first
  // update.
  bool expired = true;
  for (int i = 0; i <= newest; ++i) {
    if (ages[i] >= point_life) continue;
    expired = false;
    ages[i] += dt;
    texture_v[i] += static_cast<float>(scroll * dt);
  }
  all_expired = expired;
  bool any_head = false;
  for (CBillboard*& b : heads) {
    if (!b) continue;
    b->age = time;
    if (!b->Update(dt)) {
      delete b;
      b = nullptr;
    } else {
      any_head = true;
    }
  }
  // Finished heads stay as null entries until the last one goes; only an emptied list lets the
  // beam end.
  if (!any_head) heads.clear();
  return !(all_expired && heads.empty());
}

void CEffectBeam::draw_ribbon() {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return;
  // A failure is logged by D3D_SetTexture itself.
  D3D_SetTexture(0, texture ? texture->texture.get() : nullptr);
  app->device->SetFVF(kScreenVertexFvf);
  D3DRenderStateGuard z;
  z.Set(D3DRS_ZENABLE, depth_test ? TRUE : FALSE);
  std::array<ribbon_point_t, kMaxPoints> screen;
  project_ribbon_points(points.data(), newest + 1, screen.data());
  const float w = width * current_screen_scale();
  const double life = point_life;
  ribbon_strip_t strip;
  for (int i = 0; i <= newest; ++i) {
    const ribbon_point_t& p = screen[i];
    if (p.behind) {
      strip.flush();
      continue;
    }
    const double a = ages[i];
    D3DCOLOR c = colour;
    float h = w * p.rhw;
    if (fade_mode) {
      // With life 2 and time 1, a point aged 0.5 gets 0.25, doubled to 0.5. Once time reaches life
      // the point's own age decides: age 1.5 also gives 0.5.
      double f = 0.0;
      if (life > time)
        f = (time - a) / life;
      else if (life > a)
        f = 1.0 - a / life;
      f = std::min(1.0, 2.0 * f);
      const auto alpha = static_cast<D3DCOLOR>(std::lround(static_cast<double>(colour >> 24) * f)) & 0xFFu;
      c = (alpha << 24) | (colour & 0xFFFFFFu);
    } else {
      // An age can step past life, so the taper stops at 0 instead of going negative.
      h *= static_cast<float>(std::max(0.0, 1.0 - a / life));
    }
    const D3DXVECTOR3 d = ribbon_direction(screen.data(), i, newest);
    const D3DCOLOR specular = ribbon_specular(p);
    strip.add(ScreenVertex{p.x - d.y * h, p.y + d.x * h, p.z, p.rhw, c, specular, u0, texture_v[i]},
              ScreenVertex{p.x + d.y * h, p.y - d.x * h, p.z, p.rhw, c, specular, u1, texture_v[i]});
  }
  strip.flush();
  z.Restore();
}

void CEffectBeam::draw_heads() {
  D3DRenderStateGuard z;
  z.Set(D3DRS_ZENABLE, depth_test ? TRUE : FALSE);
  for (CBillboard* b : heads) {
    if (!b) continue;
    b->current.position = points[newest];
    b->DrawSingle();
    const D3DXVECTOR2 size = b->current.size;
    // A second, smaller and brighter pass over the same head; the size is put back afterwards so
    // the shrinking does not build up.
    b->current.size = size * 0.75f;
    D3DTextureStageStateGuard op;
    op.Set(D3DTSS_COLOROP, D3DTOP_MODULATE4X);
    b->DrawSingle();
    op.Restore();
    b->current.size = size;
  }
  z.Restore();
}

bool CEffectBeam::Draw() {
  if (newest >= 1) draw_ribbon();
  if (newest >= 0) draw_heads();
  return true;
}
