// The draw parameter and quad drawing of appearances.
#include "menu2/appearance/draw_param.h"

#include <algorithm>
#include <vector>

#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "menu2/scope/draw_state_scope.h"

namespace menu2 {

namespace {
// Built on first use and shared by parameters that neither move nor scale.
const D3DXMATRIX& Identity() {
  static const D3DXMATRIX identity = [] {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
  }();
  return identity;
}

// Rounds before limiting: 0.5 gives 127.5 and so 128, while 1.2 gives 306 and is held to 255.
int AlphaByte(float a) { return std::clamp(static_cast<int>(std::round(a * 255.0f)), 0, 255); }
}  // namespace

D3DCOLOR ColorWithAlpha(D3DCOLOR argb, float a) {
  return (argb & 0x00FFFFFFu) | (static_cast<D3DCOLOR>(AlphaByte(a)) << 24);
}

const D3DXMATRIX& SDrawParam::Matrix() const {
  if (x == 0.0f && y == 0.0f && scale == 1.0f) return Identity();
  // x, y and scale are public and can change without notice, so they are compared with the values
  // the matrix was built from. Alpha has no part in the matrix, and fading alone rebuilds nothing.
  if (!cached_ || cached_for_[0] != x || cached_for_[1] != y || cached_for_[2] != scale) {
    D3DXMATRIX s, t;
    D3DXMatrixScaling(&s, scale, scale, 1.0f);
    D3DXMatrixTranslation(&t, x, y, 0.0f);
    // Scale comes first, so the position is not scaled: with scale 2 and x 10, a local x of 3
    // lands at 16.
    D3DXMatrixMultiply(&matrix_, &s, &t);
    cached_ = &matrix_;
    cached_for_[0] = x, cached_for_[1] = y, cached_for_[2] = scale;
  }
  return *cached_;
}

D3DXVECTOR3 SDrawParam::Transform(float px, float py) const {
  D3DXVECTOR3 in(px, py, 0.0f), out;
  D3DXVec3TransformCoord(&out, &in, &Matrix());
  return out;
}

SFloatRect SDrawParam::TransformRect(const SFloatRect& r) const {
  // Two corners are enough because the matrix only scales and moves; it has no rotation.
  const D3DXVECTOR3 a = Transform(r.left, r.top), b = Transform(r.right, r.bottom);
  return SFloatRect{a.x, a.y, b.x, b.y};
}

// Overwrites the positions, so callers pass a copy when they need the local corners again. `rhw`
// stays as given: Direct3D takes these vertices as already transformed.
void SDrawParam::TransformQuads(SVertex* vertices, int quads) const {
  const D3DXMATRIX& m = Matrix();
  for (int i = 0; i < quads * 4; ++i) {
    D3DXVECTOR3 in(vertices[i].x, vertices[i].y, vertices[i].z), out;
    D3DXVec3TransformCoord(&out, &in, &m);
    vertices[i].x = out.x, vertices[i].y = out.y, vertices[i].z = out.z;
  }
}

void SDrawParam::TransformVertices(SColorVertex* vertices, int count) const {
  const D3DXMATRIX& m = Matrix();
  for (int i = 0; i < count; ++i) {
    D3DXVECTOR3 in(vertices[i].x, vertices[i].y, vertices[i].z), out;
    D3DXVec3TransformCoord(&out, &in, &m);
    vertices[i].x = out.x, vertices[i].y = out.y, vertices[i].z = out.z;
  }
}

D3DCOLOR SDrawParam::White() const {
  // The two ends are settled without rounding; between them, alpha 0.5 gives 0x80FFFFFF.
  if (alpha <= 0.0f) return 0x00FFFFFF;
  if (alpha >= 1.0f) return 0xFFFFFFFF;
  return ColorWithAlpha(0xFFFFFFFF, alpha);
}

D3DCOLOR SDrawParam::Multiply(D3DCOLOR argb) const {
  if (alpha <= 0.0f) return argb & 0x00FFFFFF;
  if (alpha >= 1.0f) return argb;
  // The two alphas multiply: 0x80 at parameter alpha 0.5 gives 128 × 0.5 = 64, or 0x40.
  return ColorWithAlpha(argb, static_cast<float>(argb >> 24) / 255.0f * alpha);
}

// The clockwise order is relied on elsewhere: DrawQuads splits the quad along corners 0 and 2, and
// the frame reads those two as its opposite corners.
void SetQuad(SVertex* q, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
  q[0] = SVertex{x0, y0, 0.0f, 1.0f, 0xFFFFFFFF, u0, v0};
  q[1] = SVertex{x1, y0, 0.0f, 1.0f, 0xFFFFFFFF, u1, v0};
  q[2] = SVertex{x1, y1, 0.0f, 1.0f, 0xFFFFFFFF, u1, v1};
  q[3] = SVertex{x0, y1, 0.0f, 1.0f, 0xFFFFFFFF, u0, v1};
}

void DrawQuads(D3DTexture* texture, const SVertex* quads, int count, const SDrawParam& param) {
  IDirect3DDevice9* d = sorvane::graphic::current_device();
  // Leaves before `quads` is read, so an empty set may pass a null pointer with count 0.
  if (!d || count <= 0 || param.alpha <= 0.0f) return;
  // Moving and colouring happen on a copy, so an appearance can draw the same local quads again
  // with another parameter.
  std::vector<SVertex> v(quads, quads + static_cast<std::ptrdiff_t>(count) * 4);
  param.TransformQuads(v.data(), count);
  const D3DCOLOR white = param.White();
  for (auto& vertex : v) vertex.color = white;
  std::vector<std::uint16_t> indices;
  indices.reserve(static_cast<std::size_t>(count) * 6);
  for (int i = 0; i < count; ++i) {
    // Indices are 16 bits wide, which limits one call to 16384 quads. Quad 1 gets 4, 5, 6, 6, 7,
    // 4.
    const auto b = static_cast<std::uint16_t>(i * 4);
    for (int k : {0, 1, 2, 2, 3, 0}) indices.push_back(static_cast<std::uint16_t>(b + k));
  }
  fvf_scope_t fvf(kTexturedFvf);
  // A null texture is set too, so the quads don't pick up whatever an earlier draw left on stage
  // 0.
  D3D_SetTexture(0, texture ? texture->texture.get() : nullptr);
  d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(v.size()), static_cast<UINT>(count * 2),
                            indices.data(), D3DFMT_INDEX16, v.data(), sizeof(SVertex));
}

}  // namespace menu2
