// The 2D drawing of textures: pre-transformed quads at QuadDepth and strips from user memory.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"

namespace {

struct TVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
constexpr DWORD kTVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A vertex of the copy-sum quad: eight coordinate pairs in four sets of four.
constexpr std::size_t kCopiesPerDraw = 8;
struct CopiesVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float uv[2 * kCopiesPerDraw];
};
constexpr DWORD kCopiesVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX4 | D3DFVF_TEXCOORDSIZE4(0) |
                                   D3DFVF_TEXCOORDSIZE4(1) | D3DFVF_TEXCOORDSIZE4(2) | D3DFVF_TEXCOORDSIZE4(3);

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

namespace {

// Whether every destination covers `area`: then one quad over `area` carries them all.
bool CopiesCover(const QuadRect* dests, std::size_t count, const QuadRect& area) {
  return std::all_of(dests, dests + count, [&area](const QuadRect& d) {
    return d.left <= area.left && d.top <= area.top && d.right >= area.right && d.bottom >= area.bottom &&
           d.right > d.left && d.bottom > d.top;
  });
}

// Whether the base texture lies texel for pixel under `area` (as DrawQuad lays a source rectangle
// equal to its destination): whole pixel edges within the texture.
bool BaseFits(const D3DTexture& base, const QuadRect& area) {
  const auto whole = [](float v) { return v == std::floor(v); };
  return base.texture && whole(area.left) && whole(area.top) && whole(area.right) && whole(area.bottom) &&
         area.left >= 0 && area.top >= 0 && area.right > area.left && area.bottom > area.top &&
         area.right <= static_cast<float>(base.width) && area.bottom <= static_cast<float>(base.height);
}

// The copy-sum quads over `area`, eight copies to a draw; with a base, the first draw carries it
// (through the program that adds the copies over it) and is drawn unblended, the later ones added.
HRESULT DrawCopySums(IDirect3DDevice9* device, D3DTexture* texture, const QuadRect* dests, std::size_t count,
                     const QuadRect& area, const QuadRect* source, D3DCOLOR color,
                     const D3DTexture::copy_base_t* base) {
  const QuadRect whole{0, 0, static_cast<float>(texture->used_width), static_cast<float>(texture->used_height)};
  const QuadRect& s = source ? *source : whole;
  const float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
  const float u0 = s.left / tw, v0 = s.top / th, u1 = s.right / tw, v1 = s.bottom / th;
  // The four coordinate sets' stage states, kept to be put back.
  constexpr DWORD kSets = 4;
  std::array<DWORD, kSets> index{}, transform{};
  for (DWORD stage = 0; stage < kSets; ++stage) {
    device->GetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, &index[stage]);
    device->GetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, &transform[stage]);
    device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, stage);
    device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  }
  // The vertex format too: scopes that keep and put back the one they found would otherwise switch
  // between theirs and this one around every later quad, breaking the batches of those quads.
  DWORD fvf = 0, program = kPixelProgramFixed;
  device->GetFVF(&fvf);
  device->GetPixelProgram(&program);
  CountedRef<IDirect3DBaseTexture9> stage1;
  if (base) {
    IDirect3DBaseTexture9* held = nullptr;
    device->GetTexture(1, &held);
    stage1 = CountedRef<IDirect3DBaseTexture9>::Adopt(held);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    const float tint[4] = {
        static_cast<float>((base->color >> 16) & 0xFF) / 255.0f, static_cast<float>((base->color >> 8) & 0xFF) / 255.0f,
        static_cast<float>(base->color & 0xFF) / 255.0f, static_cast<float>(base->color >> 24) / 255.0f};
    device->SetPixelProgramConstantF(1, tint, 1);
  }
  HRESULT hr = D3D_SetTexture(0, texture->texture.get());
  if (SUCCEEDED(hr) && base) hr = D3D_SetTexture(1, base->texture->texture.get());
  if (SUCCEEDED(hr)) hr = device->SetFVF(kCopiesVertexFvf);
  // The quad over `area`, its corners where DrawQuad puts them; each copy's coordinates at a corner
  // are those its own quad would have there (two copies to a coordinate set).
  const float xs[2] = {area.left, area.right}, ys[2] = {area.top, area.bottom};
  for (std::size_t first = 0; SUCCEEDED(hr) && first < count; first += kCopiesPerDraw) {
    const bool over_base = base && first == 0;
    if (base && first == kCopiesPerDraw) {
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
      device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
      device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    }
    device->SetPixelProgram(over_base ? kPixelProgramCopySumOverBase : kPixelProgramCopySum);
    const std::size_t n = std::min(kCopiesPerDraw, count - first);
    const float constants[4] = {static_cast<float>(n), 0, 0, 0};
    device->SetPixelProgramConstantF(0, constants, 1);
    std::array<CopiesVertex, 4> quad{};
    for (int corner = 0; corner < 4; ++corner) {
      const float x = xs[corner & 1], y = ys[corner >> 1];
      CopiesVertex& v = quad[static_cast<std::size_t>(corner)];
      v = CopiesVertex{x - 0.5f, y - 0.5f, QuadDepth, 1.0f, color, {}};
      for (std::size_t i = 0; i < n; ++i) {
        const QuadRect& d = dests[first + i];
        v.uv[2 * i] = u0 + (u1 - u0) * ((x - d.left) / (d.right - d.left));
        v.uv[2 * i + 1] = v0 + (v1 - v0) * ((y - d.top) / (d.bottom - d.top));
      }
    }
    hr = device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad.data(), sizeof(CopiesVertex));
  }
  if (base) device->SetTexture(1, stage1.get());
  device->SetPixelProgram(program);
  if (fvf != 0) device->SetFVF(fvf);
  for (DWORD stage = 0; stage < kSets; ++stage) {
    device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, index[stage]);
    device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, transform[stage]);
  }
  return hr;
}

}  // namespace

HRESULT D3DTexture::DrawAddedCopies(D3DTexture* texture, const QuadRect* dests, std::size_t count, const QuadRect& area,
                                    const QuadRect* source, D3DCOLOR color) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device || (count > 0 && !dests)) return D3DERR_INVALIDCALL;
  if (!CopiesCover(dests, count, area) || !texture || texture->width <= 0 || texture->height <= 0) {
    for (std::size_t i = 0; i < count; ++i) {
      const HRESULT hr = DrawQuad(texture, &dests[i], source, color);
      if (FAILED(hr)) return hr;
    }
    return D3D_OK;
  }
  return DrawCopySums(app->device, texture, dests, count, area, source, color, nullptr);
}

HRESULT D3DTexture::DrawCopiesOverBase(const copy_base_t& base, D3DTexture* texture, const QuadRect* dests,
                                       std::size_t count, const QuadRect& area, const QuadRect* source,
                                       D3DCOLOR color) {
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device || (count > 0 && !dests) || !base.texture) return D3DERR_INVALIDCALL;
  IDirect3DDevice9* device = app->device;
  const bool folded = count > 0 && CopiesCover(dests, count, area) && texture && texture->width > 0 &&
                      texture->height > 0 && BaseFits(*base.texture, area);
  if (folded) {
    const HRESULT hr = DrawCopySums(device, texture, dests, count, area, source, color, &base);
    if (FAILED(hr)) return hr;
  } else {
    // The base drawn by itself; the copies are added over it below.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    const HRESULT hr = DrawQuad(base.texture, &area, &area, base.color);
    if (FAILED(hr)) return hr;
  }
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  return folded ? D3D_OK : DrawAddedCopies(texture, dests, count, area, source, color);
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
