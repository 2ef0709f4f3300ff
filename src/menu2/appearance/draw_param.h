// What every appearance Draw receives: where (x, y), how large (scale) and how opaque (alpha) to
// draw, with the matrix Scaling(scale) × Translation(x, y) computed on first use. Also the quad
// vertices appearances draw and the rounding rule of the toolkit (halves away from zero).
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/d3dx9_math.h"
#include "platform/win_types.h"

class D3DTexture;

namespace menu2 {

// A pre-transformed, coloured, textured vertex (FVF 0x144, 28 bytes).
struct SVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
static_assert(sizeof(SVertex) == 28);

// An untextured vertex (FVF 0x44, 20 bytes).
struct SColorVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
};
static_assert(sizeof(SColorVertex) == 20);

constexpr DWORD kTexturedFvf = 0x144;
constexpr DWORD kColorFvf = 0x44;

// Rounds halves away from zero.
inline float Round(float v) { return std::round(v); }
// A corner at a whole pixel, shifted to Direct3D 9's pixel centres.
inline float Pixel(float v) { return std::round(v) - 0.5f; }

// (argb & 0xFFFFFF) with round(a × 255), limited to 0..255, as its alpha.
D3DCOLOR ColorWithAlpha(D3DCOLOR argb, float a);

struct SFloatRect {
  float left, top, right, bottom;
};

struct SDrawParam {
  float x = 0.0f;
  float y = 0.0f;
  float scale = 1.0f;
  float alpha = 1.0f;

  const D3DXMATRIX& Matrix() const;
  D3DXVECTOR3 Transform(float px, float py) const;
  // A rectangle given by two corners.
  SFloatRect TransformRect(const SFloatRect& r) const;
  // The positions of n quads of four vertices.
  void TransformQuads(SVertex* vertices, int quads) const;
  void TransformVertices(SColorVertex* vertices, int count) const;
  // White with the parameter's alpha.
  D3DCOLOR White() const;
  // A colour's own alpha scaled by the parameter's alpha.
  D3DCOLOR Multiply(D3DCOLOR argb) const;

 private:
  mutable const D3DXMATRIX* cached_ = nullptr;
  mutable float cached_for_[3] = {0, 0, 0};
  mutable D3DXMATRIX matrix_;
};

// Sets a quad's four corners (top-left, top-right, bottom-right, bottom-left), already in pixels,
// with texture coordinates spanning (u0, v0) to (u1, v1).
void SetQuad(SVertex* quad, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1);

// Draws quads as one indexed triangle list (indices 0, 1, 2, 2, 3, 0 per quad) with the texture on
// stage 0 and the vertex format 0x144; positions transformed and coloured white with the alpha.
void DrawQuads(D3DTexture* texture, const SVertex* quads, int count, const SDrawParam& param);

}  // namespace menu2
