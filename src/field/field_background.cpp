#include "field/field_background.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "field/field_define.h"

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kHalfPi = 1.57079632679489661923f;

DWORD RenderState(IDirect3DDevice9* device, D3DRENDERSTATETYPE state) {
  DWORD value = 0;
  device->GetRenderState(state, &value);
  return value;
}

// What the three forms share: the camera's yaw and the image's share of its texture, scaled.
struct panorama_t {
  float yaw, su, sv, a;
};

panorama_t Panorama(const D3DTexture& texture, const SFieldDefine& define) {
  panorama_t p{};
  if (D3DApplication* app = D3DApplication::Instance())
    p.yaw = std::atan2(app->look_at.x - app->eye.x, app->look_at.z - app->eye.z);
  p.su = texture.width > 0
             ? static_cast<float>(texture.image_width) / static_cast<float>(texture.width) * define.background_scale_u
             : 0.0f;
  p.sv = texture.height > 0
             ? static_cast<float>(texture.image_height) / static_cast<float>(texture.height) * define.background_scale_v
             : 0.0f;
  p.a = define.perspective.fov() / kTwoPi;
  return p;
}

// The quad's corners in strip order, at the pixel corners minus 0.5, z 0 and 1/w 1.
template <class Vertex>
std::array<Vertex, 4> Corners(float left, float top, float right, float bottom, D3DCOLOR colour) {
  std::array<Vertex, 4> v{};
  const float xs[4] = {left, right, left, right};
  const float ys[4] = {top, top, bottom, bottom};
  for (int i = 0; i < 4; ++i) {
    v[i].x = xs[i] - 0.5f;
    v[i].y = ys[i] - 0.5f;
    v[i].z = 0;
    v[i].rhw = 1;
    v[i].diffuse = colour;
  }
  return v;
}

void SetUV(std::array<field_screen_vertex_t, 4>& v, float u0, float u1, float v0, float v1) {
  v[0].u = v[2].u = u0;
  v[1].u = v[3].u = u1;
  v[0].v = v[1].v = v0;
  v[2].v = v[3].v = v1;
}

template <class Vertex>
void DrawQuad(D3DTexture* texture, DWORD fvf, const std::array<Vertex, 4>& v) {
  D3DTexture::DrawPrimitive(texture, fvf, v.data(), sizeof(Vertex));
}

// The ray through a screen point of the viewport: its point on the near plane and the span from there
// to the far plane, along which depth grows evenly.
struct screen_ray_t {
  D3DXVECTOR3 near_point, span;
};

screen_ray_t ScreenRay(float x, float y, const D3DVIEWPORT9& viewport, const D3DXMATRIX& view,
                       const D3DXMATRIX& projection) {
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  D3DXVECTOR3 near_point, far_point;
  const D3DXVECTOR3 a(x, y, 0), b(x, y, 1);
  D3DXVec3Unproject(&near_point, &a, &viewport, &projection, &view, &identity);
  D3DXVec3Unproject(&far_point, &b, &viewport, &projection, &view, &identity);
  return {near_point, far_point - near_point};
}

// The share of the ray's span at which it meets the ground plane y = height; negative or not finite
// for a ray that meets it behind the near plane or never.
float GroundShare(const screen_ray_t& ray, float height) {
  return ray.span.y != 0 ? (height - ray.near_point.y) / ray.span.y : -1.0f;
}

// Where the ray through the screen point meets the ground plane y = height in front of the eye. A ray
// that misses the plane (level with it, or pointing away) takes its point at `reach` along the ray; one
// that meets it beyond the far plane (a row at the horizon) stops at the far plane, where the drawing
// still reaches.
D3DXVECTOR3 GroundPoint(float x, float y, const D3DVIEWPORT9& viewport, const D3DXMATRIX& view,
                        const D3DXMATRIX& projection, float height, float reach) {
  const screen_ray_t ray = ScreenRay(x, y, viewport, view, projection);
  const float s = GroundShare(ray, height);
  if (s >= 0 && std::isfinite(s)) return ray.near_point + ray.span * std::min(s, 1.0f);
  D3DXVECTOR3 direction;
  D3DXVec3Normalize(&direction, &ray.span);
  return ray.near_point + direction * reach;
}

// Without fog the ground shows as far as anything is drawn, the far plane. The quad's top row is then
// the first whole row whose rays meet the ground inside the far plane, and the horizon point is the
// ground straight ahead under the middle of that row (the row measured as the horizon row is, on the
// halved height made whole), so that the quad's top corners lie on the ground, not on the far plane
// above it. Looking straight down or up, the point lies the far plane's distance ahead of the look-at
// point.
D3DXVECTOR3 FarHorizon(const D3DApplication& app, const RECT& rect, const D3DXVECTOR3& d, float height) {
  const D3DXVECTOR3 fallback(app.look_at.x + d.x * app.far_plane, height, app.look_at.z + d.z * app.far_plane);
  // The view depth of the ground straight ahead grows evenly with the distance along d.
  const D3DXMATRIX& view = app.view;
  const D3DXVECTOR3 base(app.look_at.x, height, app.look_at.z);
  const float slope = d.x * view._13 + d.z * view._33;
  const LONG half = (rect.bottom - rect.top) / 2;
  if (!(slope > 0) || half <= 0) return fallback;
  const float base_depth = base.x * view._13 + base.y * view._23 + base.z * view._33 + view._43;
  // A hair inside the far plane, so that rounding keeps the corners in front of it.
  const D3DXVECTOR3 far_ground = base + d * ((app.far_plane * (1 - 1e-4f) - base_depth) / slope);
  D3DXVECTOR4 p;
  const D3DXMATRIX view_projection = view * app.projection;
  D3DXVec3Transform(&p, &far_ground, &view_projection);
  if (!(p.w > 0)) return fallback;
  // Rows lower on the screen meet the ground nearer: the first whole row at or below the far one.
  const double far_row =
      (1.0 - p.y / p.w) * static_cast<double>(rect.bottom - rect.top) / 2 + static_cast<double>(rect.top);
  const auto row = static_cast<float>(std::ceil(far_row));
  const D3DVIEWPORT9 rows{static_cast<DWORD>(rect.left),
                          static_cast<DWORD>(rect.top),
                          static_cast<DWORD>(rect.right - rect.left),
                          static_cast<DWORD>(2 * half),
                          0.0f,
                          1.0f};
  const float centre = static_cast<float>(rect.left + rect.right) / 2;
  const screen_ray_t ray = ScreenRay(centre, row + 0.5f, rows, view, app.projection);
  const float s = GroundShare(ray, height);
  return s >= 0 && std::isfinite(s) ? ray.near_point + ray.span * s : fallback;
}

}  // namespace

field_fog_t DeviceFog(IDirect3DDevice9* device) {
  field_fog_t fog;
  if (!device) return fog;
  fog.mode = RenderState(device, D3DRS_FOGVERTEXMODE);
  if (fog.mode == D3DFOG_NONE) fog.mode = RenderState(device, D3DRS_FOGTABLEMODE);
  fog.start = std::bit_cast<float>(RenderState(device, D3DRS_FOGSTART));
  fog.end = std::bit_cast<float>(RenderState(device, D3DRS_FOGEND));
  fog.density = std::bit_cast<float>(RenderState(device, D3DRS_FOGDENSITY));
  return fog;
}

D3DCOLOR FogFactorColour(const field_fog_t& fog, float depth, D3DCOLOR colour) {
  double f = 0;
  switch (fog.mode) {
    case D3DFOG_EXP:
      f = 1.0 / std::exp(static_cast<double>(fog.density) * depth);
      break;
    case D3DFOG_EXP2: {
      const double d = static_cast<double>(fog.density) * depth;
      f = 1.0 / std::exp(d * d);
      break;
    }
    case D3DFOG_LINEAR: {
      float range = fog.end - fog.start;
      if (std::fabs(range) < 1e-6f) range = std::copysign(1e-6f, range);
      f = (static_cast<double>(fog.end) - depth) / range;
      break;
    }
    default:
      return colour;
  }
  DWORD alpha = 0;
  if (f >= 1)
    alpha = 255;
  else if (f >= 0)
    alpha = static_cast<DWORD>(f * 255);
  return (colour & 0x00FFFFFF) | (alpha << 24);
}

std::array<field_screen_vertex_t, 4> BackgroundPipeQuad(const RECT& rect, const D3DTexture& texture, D3DCOLOR colour,
                                                        const SFieldDefine& define) {
  const panorama_t p = Panorama(texture, define);
  auto v = Corners<field_screen_vertex_t>(static_cast<float>(rect.left), static_cast<float>(rect.top),
                                          static_cast<float>(rect.right), static_cast<float>(rect.bottom), colour);
  const float u0 = p.yaw / kTwoPi * p.su;
  SetUV(v, u0, u0 + p.a * p.su, 0, 1);
  return v;
}

std::array<field_screen_vertex_t, 4> BackgroundSphereQuad(const RECT& rect, const D3DTexture& texture, D3DCOLOR colour,
                                                          const SFieldDefine& define) {
  const panorama_t p = Panorama(texture, define);
  float pitch = 0;
  if (D3DApplication* app = D3DApplication::Instance()) {
    const D3DXVECTOR3 d = app->look_at - app->eye;
    const float length = D3DXVec3Length(&d);
    if (length > 0) pitch = std::asin(std::clamp(-d.y / length, -1.0f, 1.0f));
  }
  auto v = Corners<field_screen_vertex_t>(static_cast<float>(rect.left), static_cast<float>(rect.top),
                                          static_cast<float>(rect.right), static_cast<float>(rect.bottom), colour);
  const float g = p.sv * (pitch / kHalfPi + 1) * 0.5f;
  const float h = p.sv * define.perspective.aspect() * p.a;
  SetUV(v, p.su * (p.yaw / kTwoPi - p.a), p.su * (p.yaw / kTwoPi + p.a), g - h, g + h);
  return v;
}

std::optional<std::array<field_fog_vertex_t, 4>> BackgroundLandscapeQuad(const RECT& rect,
                                                                         const D3DTexture& /*texture*/, D3DCOLOR colour,
                                                                         const SFieldDefine& define,
                                                                         const field_fog_t& fog) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app) return std::nullopt;
  // 1. The horizon point: straight ahead on the ground, as far as anything shows (the fog's end,
  // else the far plane).
  D3DXVECTOR3 d(app->look_at.x - app->eye.x, 0, app->look_at.z - app->eye.z);
  if (D3DXVec3LengthSq(&d) > 0) D3DXVec3Normalize(&d, &d);
  const float reach = define.fog_enabled != 0 ? define.fog_end : app->far_plane;
  const float height = define.background_form_value;
  const D3DXVECTOR3 horizon = define.fog_enabled != 0
                                  ? D3DXVECTOR3(app->look_at.x + d.x * reach, height, app->look_at.z + d.z * reach)
                                  : FarHorizon(*app, rect, d, height);
  // 2. Its row on the screen: nothing shows when it is at or below the bottom; the quad starts there.
  const D3DXMATRIX view_projection = app->view * app->projection;
  D3DXVECTOR4 h;
  D3DXVec3Transform(&h, &horizon, &view_projection);
  if (!(h.w > 0)) return std::nullopt;
  const double row_value = (1.0 - h.y / h.w) * ((rect.bottom - rect.top) / 2) + rect.top;
  if (!(row_value < rect.bottom)) return std::nullopt;
  const auto row = static_cast<LONG>(row_value);
  const LONG top = std::max(rect.top, row);
  // 3. The corners' rays onto the ground.
  const D3DVIEWPORT9 viewport{static_cast<DWORD>(rect.left),
                              static_cast<DWORD>(rect.top),
                              static_cast<DWORD>(rect.right - rect.left),
                              static_cast<DWORD>(rect.bottom - rect.top),
                              0.0f,
                              1.0f};
  auto v = Corners<field_fog_vertex_t>(static_cast<float>(rect.left), static_cast<float>(top),
                                       static_cast<float>(rect.right), static_cast<float>(rect.bottom), colour);
  const float xs[4] = {static_cast<float>(rect.left), static_cast<float>(rect.right), static_cast<float>(rect.left),
                       static_cast<float>(rect.right)};
  const float ys[4] = {static_cast<float>(top), static_cast<float>(top), static_cast<float>(rect.bottom),
                       static_cast<float>(rect.bottom)};
  for (int i = 0; i < 4; ++i) {
    const D3DXVECTOR3 ground = GroundPoint(xs[i], ys[i], viewport, app->view, app->projection, height, reach);
    v[i].u = ground.x / define.background_scale_u;
    v[i].v = -ground.z / define.background_scale_v;
    // 4. Its depth and fog.
    D3DXVECTOR4 p;
    D3DXVec3Transform(&p, &ground, &view_projection);
    if (p.w != 0) {
      v[i].z = p.z / p.w;
      v[i].rhw = 1 / p.w;
    }
    v[i].specular = FogFactorColour(fog, p.w, 0xFF000000);
  }
  return v;
}

void DrawBackgroundPipe(const RECT& rect, D3DTexture* texture, D3DCOLOR colour, const SFieldDefine& define) {
  if (texture) DrawQuad(texture, kFieldScreenFVF, BackgroundPipeQuad(rect, *texture, colour, define));
}

void DrawBackgroundSphere(const RECT& rect, D3DTexture* texture, D3DCOLOR colour, const SFieldDefine& define) {
  if (texture) DrawQuad(texture, kFieldScreenFVF, BackgroundSphereQuad(rect, *texture, colour, define));
}

int DrawBackgroundLandscape(const RECT& rect, D3DTexture* texture, D3DCOLOR colour, const SFieldDefine& define) {
  D3DApplication* app = D3DApplication::Instance();
  if (!texture || !app || !app->device) return 0;
  const auto quad = BackgroundLandscapeQuad(rect, *texture, colour, define, DeviceFog(app->device));
  if (!quad) return 0;
  DrawQuad(texture, kFieldFogFVF, *quad);
  return 1;
}
