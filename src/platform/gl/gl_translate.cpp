/*
 * Maps Direct3D 9 enum values to GL ones through switches and short conditions that keep no state.
 * None of the functions reports an error: a value without a case gets a fallback, such as GL_ONE
 * for a blend factor or GL_REPEAT for an address mode. The texel format is the one result with
 * several parts, and its members have to be used together, since the swizzle makes up for what the
 * storage lacks.
 */
#include "platform/gl/gl_translate.h"

namespace gl {

// Direct3D names packed formats from the highest bit down, while GL names bytes in memory order.
// On a little-endian machine A8R8G8B8 therefore lies as blue, green, red, alpha, which is GL_BGRA.
TexelFormat TexelFormatOf(D3DFORMAT f) {
  const GLint r = GL_RED, g = GL_GREEN, b = GL_BLUE, a = GL_ALPHA, one = GL_ONE, zero = GL_ZERO;
  switch (f) {
    case D3DFMT_A8R8G8B8:
      return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {r, g, b, a}, false};
    case D3DFMT_X8R8G8B8:
      return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {r, g, b, one}, false};
    case D3DFMT_A8B8G8R8:
      return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {r, g, b, a}, false};
    case D3DFMT_X8B8G8R8:
      return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {r, g, b, one}, false};
    case D3DFMT_R8G8B8:
      return {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, {r, g, b, one}, false};
    case D3DFMT_R5G6B5:
      return {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {r, g, b, one}, false};
    // The REV types put the first component in the lowest bits, so BGRA has blue at the bottom and
    // alpha in the top bit: 0x7C00 is full red with alpha 0.
    case D3DFMT_A1R5G5B5:
      return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {r, g, b, a}, false};
    case D3DFMT_X1R5G5B5:
      return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {r, g, b, one}, false};
    case D3DFMT_A4R4G4B4:
      return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {r, g, b, a}, false};
    case D3DFMT_X4R4G4B4:
      return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {r, g, b, one}, false};
    case D3DFMT_A8:
      return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {zero, zero, zero, a}, true};
    case D3DFMT_L8:
      return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {r, r, r, one}, false};
    // Luminance is the low byte and lands in red, alpha is the high byte and lands in green; the
    // swizzle spreads red over the colour and takes alpha from green.
    case D3DFMT_A8L8:
      return {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {r, r, r, g}, false};
    // Channels that the float formats do not store are read as 1.
    case D3DFMT_R16F:
      return {GL_R16F, GL_RED, GL_HALF_FLOAT, {r, one, one, one}, false};
    case D3DFMT_G16R16F:
      return {GL_RG16F, GL_RG, GL_HALF_FLOAT, {r, g, one, one}, false};
    case D3DFMT_A16B16G16R16F:
      return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {r, g, b, a}, false};
    case D3DFMT_R32F:
      return {GL_R32F, GL_RED, GL_FLOAT, {r, one, one, one}, false};
    default:
      return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {r, g, b, a}, false};
  }
}

bool FormatHasColour(D3DFORMAT f) { return f != D3DFMT_A8; }

// Formats not listed count as having no alpha.
bool FormatHasAlpha(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8:
    case D3DFMT_A8L8:
    case D3DFMT_A16B16G16R16F:
      return true;
    default:
      return false;
  }
}

GLenum BlendFactorOf(DWORD b) {
  switch (b) {
    case D3DBLEND_ZERO:
      return GL_ZERO;
    case D3DBLEND_ONE:
      return GL_ONE;
    case D3DBLEND_SRCCOLOR:
      return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
      return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
      return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
      return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
      return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
      return GL_SRC_ALPHA_SATURATE;
    // The constant colour is separate GL state, set with BlendColor.
    case D3DBLEND_BLENDFACTOR:
      return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR:
      return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
      return GL_ONE;
  }
}

GLenum BlendEquationOf(DWORD op) {
  switch (op) {
    case D3DBLENDOP_SUBTRACT:
      return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
      return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
      return GL_MIN;
    case D3DBLENDOP_MAX:
      return GL_MAX;
    default:
      return GL_FUNC_ADD;
  }
}

// Values without a case, D3DCMP_ALWAYS among them, pass every test.
GLenum CompareFuncOf(DWORD f) {
  switch (f) {
    case D3DCMP_NEVER:
      return GL_NEVER;
    case D3DCMP_LESS:
      return GL_LESS;
    case D3DCMP_EQUAL:
      return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
      return GL_LEQUAL;
    case D3DCMP_GREATER:
      return GL_GREATER;
    case D3DCMP_NOTEQUAL:
      return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
      return GL_GEQUAL;
    default:
      return GL_ALWAYS;
  }
}

GLenum StencilOpOf(DWORD op) {
  switch (op) {
    case D3DSTENCILOP_ZERO:
      return GL_ZERO;
    case D3DSTENCILOP_REPLACE:
      return GL_REPLACE;
    // The names cross over: GL_INCR is the saturating one, GL_INCR_WRAP the wrapping one. In eight
    // bits, 255 stays 255 here but becomes 0 under D3DSTENCILOP_INCR.
    case D3DSTENCILOP_INCRSAT:
      return GL_INCR;
    case D3DSTENCILOP_DECRSAT:
      return GL_DECR;
    case D3DSTENCILOP_INVERT:
      return GL_INVERT;
    case D3DSTENCILOP_INCR:
      return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR:
      return GL_DECR_WRAP;
    default:
      return GL_KEEP;
  }
}

GLint AddressModeOf(DWORD a) {
  switch (a) {
    case D3DTADDRESS_MIRROR:
      return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
      return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
      return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE:
      return GL_MIRRORED_REPEAT;
    default:
      return GL_REPEAT;
  }
}

namespace {
// Anisotropic counts as linear, since the degree of anisotropy is not part of a GL filter enum.
bool Linear(DWORD filter) { return filter == D3DTEXF_LINEAR || filter == D3DTEXF_ANISOTROPIC; }
}  // namespace

GLint MagFilterOf(DWORD filter) { return Linear(filter) ? GL_LINEAR : GL_NEAREST; }

GLint MinFilterOf(DWORD min, DWORD mip) {
  const bool linear = Linear(min);
  // Without a MIPMAP filter GL samples the base level alone, which is what D3DTEXF_NONE asks for.
  if (mip == D3DTEXF_NONE) return linear ? GL_LINEAR : GL_NEAREST;
  if (mip == D3DTEXF_POINT) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

GLenum PolygonModeOf(DWORD fill) {
  if (fill == D3DFILL_WIREFRAME) return GL_LINE;
  if (fill == D3DFILL_POINT) return GL_POINT;
  return GL_FILL;
}

// Has to agree with AppendListIndices, which writes two indices for each line of a strip and three
// for each triangle.
GLenum PrimitiveModeOf(D3DPRIMITIVETYPE t) {
  switch (t) {
    case D3DPT_POINTLIST:
      return GL_POINTS;
    case D3DPT_LINELIST:
    case D3DPT_LINESTRIP:
      return GL_LINES;
    default:
      return GL_TRIANGLES;
  }
}

// D3DCULL_NONE would also give GL_BACK, so callers must handle it first.
GLenum CullFaceOf(DWORD cull) { return cull == D3DCULL_CW ? GL_FRONT : GL_BACK; }

}  // namespace gl
