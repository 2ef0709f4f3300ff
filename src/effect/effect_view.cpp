/*
 * Copies camera, viewport and fog into one shared view, so that effects can project and fog their
 * own vertices without asking the device each time. UpdateEffectView runs the fog capture, the
 * viewport mapping and the camera part in turn and then marks the view valid. The numbers are a
 * snapshot: a later camera or viewport change shows up only after another refresh, whereas
 * current_screen_scale and camera_view_direction read the application directly.
 */
#include "effect/effect_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"

namespace {

bool read_state(IDirect3DDevice9* d, D3DRENDERSTATETYPE state, DWORD* value) {
  return SUCCEEDED(d->GetRenderState(state, value));
}

// Direct3D hands float render states over as the raw bits of a DWORD, so the bits are copied, not
// converted: 0x3F800000 gives 1.0.
float as_float(DWORD bits) {
  float f = 0;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

}  // namespace

EffectView& effect_view() {
  static EffectView view;
  return view;
}

// enabled turns true only after the last read has succeeded. An early return can leave mode
// already set, so callers test enabled first; ComputeFogFactor looks at mode alone.
void CaptureEffectFog(effect_fog_t* fog) {
  fog->enabled = false;
  fog->mode = 0;
  D3DApplication* app = D3DApplication::Instance();
  IDirect3DDevice9* d = app ? app->device : nullptr;
  if (!d) return;
  DWORD value = 0;
  if (!read_state(d, D3DRS_FOGENABLE, &value) || value == FALSE) return;
  if (!read_state(d, D3DRS_RANGEFOGENABLE, &value)) return;
  fog->mode_state = value == 1 ? D3DRS_FOGVERTEXMODE : D3DRS_FOGTABLEMODE;
  if (!read_state(d, static_cast<D3DRENDERSTATETYPE>(fog->mode_state), &value)) return;
  fog->mode = value;
  if (fog->mode == 1 || fog->mode == 2) {
    if (!read_state(d, D3DRS_FOGDENSITY, &value)) return;
    fog->start_or_density = as_float(value);
  } else if (fog->mode == 3) {
    if (!read_state(d, D3DRS_FOGSTART, &value)) return;
    fog->start_or_density = as_float(value);
    if (!read_state(d, D3DRS_FOGEND, &value)) return;
    fog->end = as_float(value);
  }
  if (!read_state(d, D3DRS_FOGCOLOR, &value)) return;
  fog->colour = value;
  fog->enabled = true;
}

// Linear example: start 10, end 50 and depth 20 give 30 / 40 = 0.75, and 0.75 * 255 is cut to 191
// in the alpha byte. The colour's own alpha is lost.
D3DCOLOR ComputeFogFactor(const effect_fog_t& fog, float depth, D3DCOLOR colour) {
  constexpr double kE = 2.7182819843292236;
  double f = 0;
  switch (fog.mode) {
    case 1:
      f = 1.0 / std::pow(kE, static_cast<double>(fog.start_or_density * depth));
      break;
    case 2: {
      const double x = static_cast<double>(fog.start_or_density * depth);
      f = 1.0 / std::pow(kE, x * x);
      break;
    }
    case 3:
      f = (fog.end - depth) / (fog.end - fog.start_or_density);
      break;
    default:
      return colour;
  }
  // NaN (start = end) counts as no fog.
  f = std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0);
  return (static_cast<D3DCOLOR>(f * 255) << 24) | (colour & 0xFFFFFFu);
}

float current_screen_scale() {
  D3DApplication* app = D3DApplication::Instance();
  if (!app) return 0.0f;
  const D3DXMATRIX& p = app->projection;
  const float half_width = static_cast<float>(app->viewport.Width) * 0.5f;
  if (p._34 != 0.0f) {
    // The point (1, 1, 1/m34, 1) through the projection: x'/w' pixels per unit at depth 1.
    const float x = p._11 + p._21 + p._31 / p._34 + p._41;
    // The chosen z of 1/m34 makes the third term 1 for either sign of m34. With m11 = 1.5, an
    // otherwise plain perspective matrix and a width of 800, the scale is 1.5 / 1 * 400 = 600
    // pixels.
    const float w = p._14 + p._24 + p._34 / p._34 + p._44;
    return x / w * half_width;
  }
  // An orthographic or identity projection has no depth divide: its x scale is m11.
  return p._11 * half_width;
}

void UpdateEffectCamera(EffectView* view) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app) return;
  const D3DXVECTOR3 v = app->look_at - app->eye;
  view->distance = D3DXVec3Length(&v);
  view->yaw = std::atan2(v.x, v.z);
  // Looking down gives a positive pitch. Eye and look-at must differ, because the distance between
  // them is the divisor here and for the direction.
  view->pitch = std::asin(-v.y / view->distance);
  view->roll = 0.0f;
  view->direction = v / view->distance;
  const D3DXVECTOR3& up = app->up;
  const D3DXVECTOR3& dir = view->direction;
  view->side = D3DXVECTOR3(up.y * dir.z - up.z * dir.y, up.z * dir.x - up.x * dir.z, up.x * dir.y - up.y * dir.x);
  view->screen_scale = current_screen_scale();
  view->view_projection = app->view * app->projection;
}

D3DXVECTOR3 camera_view_direction() {
  const D3DApplication* app = D3DApplication::Instance();
  return app ? app->view_direction : D3DXVECTOR3(0.0f, 0.0f, 1.0f);
}

void UpdateEffectView(EffectView* view) {
  CaptureEffectFog(&view->fog);
  if (D3DApplication* app = D3DApplication::Instance()) {
    const D3DVIEWPORT9& vp = app->viewport;
    view->half_width = static_cast<float>(vp.Width) * 0.5f;
    view->half_height = static_cast<float>(vp.Height) * 0.5f;
    // Clip x maps to pixels as (x + x_offset) * half_width: with X = 100 and a width of 800 the
    // offset is 1.25, so x = -1 lands on pixel 100.
    view->x_offset = static_cast<float>(vp.X) / view->half_width + 1.0f;
    view->y_offset = static_cast<float>(vp.Y) / view->half_height + 1.0f;
  }
  UpdateEffectCamera(view);
  view->valid = 1;
}

void release_view_texture(EffectView* view) {
  D3DTexture* texture = view->texture;
  view->texture = nullptr;
  if (!texture) return;
  // Drops references held elsewhere as well, so no other pointer to this texture may be used
  // afterwards.
  while (texture->Release() > 0) {
  }
}
