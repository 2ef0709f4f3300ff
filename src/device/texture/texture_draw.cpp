// The 2D drawing of textures: pre-transformed quads at QuadDepth and strips from user memory.
#include <cmath>

#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"

namespace {

struct TVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
constexpr DWORD kTVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

}  // namespace

HRESULT D3DTexture::DrawQuad(D3DTexture* texture, const QuadRect* dest, const QuadRect* source, D3DCOLOR color,
                             float angle) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device || !dest) return D3DERR_INVALIDCALL;
  IDirect3DDevice9* device = app->device;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  if (texture && texture->width > 0 && texture->height > 0) {
    const QuadRect whole{0, 0, static_cast<float>(texture->used_width), static_cast<float>(texture->used_height)};
    const QuadRect& s = source ? *source : whole;
    const float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
    u0 = s.left / tw;
    v0 = s.top / th;
    u1 = s.right / tw;
    v1 = s.bottom / th;
  }
  // Pixel centres sit on whole coordinates: the edges lie half a pixel before them.
  const float cx = (dest->left + dest->right) * 0.5f, cy = (dest->top + dest->bottom) * 0.5f;
  const float hx[4] = {dest->left - cx, dest->right - cx, dest->left - cx, dest->right - cx};
  const float hy[4] = {dest->top - cy, dest->top - cy, dest->bottom - cy, dest->bottom - cy};
  const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
  const float c = std::cos(angle), s = std::sin(angle);
  TVertex quad[4];
  for (int i = 0; i < 4; ++i) {
    const float x = angle == 0.0f ? hx[i] : hx[i] * c - hy[i] * s;
    const float y = angle == 0.0f ? hy[i] : hx[i] * s + hy[i] * c;
    quad[i] = TVertex{cx + x - 0.5f, cy + y - 0.5f, QuadDepth, 1.0f, color, us[i], vs[i]};
  }
  HRESULT hr = D3D_SetTexture(0, texture ? texture->texture.get() : nullptr);
  if (FAILED(hr)) return hr;
  hr = device->SetFVF(kTVertexFvf);
  if (FAILED(hr)) return hr;
  return device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TVertex));
}

HRESULT D3DTexture::Draw(D3DTexture* texture, const RECT* dest, const RECT* source, D3DCOLOR color, float angle) {
  if (!dest) return D3DERR_INVALIDCALL;
  const QuadRect d{static_cast<float>(dest->left), static_cast<float>(dest->top), static_cast<float>(dest->right),
                   static_cast<float>(dest->bottom)};
  if (!source) return DrawQuad(texture, &d, nullptr, color, angle);
  const QuadRect s{static_cast<float>(source->left), static_cast<float>(source->top), static_cast<float>(source->right),
                   static_cast<float>(source->bottom)};
  return DrawQuad(texture, &d, &s, color, angle);
}

HRESULT D3DTexture::DrawPrimitive(D3DTexture* texture, DWORD fvf, const void* vertices, UINT stride) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device || !vertices) return D3DERR_INVALIDCALL;
  HRESULT hr = D3D_SetTexture(0, texture ? texture->texture.get() : nullptr);
  if (FAILED(hr)) return hr;
  hr = app->device->SetFVF(fvf);
  if (FAILED(hr)) return hr;
  return app->device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, stride);
}
