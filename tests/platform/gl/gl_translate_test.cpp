// The Direct3D → GL translation tables, checked without a GL context: each value of each kind and
// what an unknown value falls back to.
#include "platform/gl/gl_translate.h"

#include <gtest/gtest.h>

namespace {

// Checks the functions that turn Direct3D 9 state values, filter pairs and texel formats into GL
// constants. One-value mappings are written as rows and go through ExpectTable, which calls the
// translator on the Direct3D side of each row and compares the result with the GL side. Filters
// and texel formats take a pair of inputs or give several outputs, so their tests bring a Case
// table of their own. Rows keyed 0 or 999 pin the fallback for values that Direct3D does not
// define.
struct Row {
  DWORD d3d;
  GLenum gl;
};

// F is a template parameter so that plain functions and the lambda for primitives both fit. The
// cast brings whatever integer type the translator returns to GLenum before comparing. EXPECT_EQ
// lets the loop go on after a mismatch, so one run reports every wrong row by its kind and
// Direct3D value.
template <typename F>
void ExpectTable(const char* kind, F translate, std::initializer_list<Row> rows) {
  for (const Row& r : rows) EXPECT_EQ(static_cast<GLenum>(translate(r.d3d)), r.gl) << kind << " " << r.d3d;
}

TEST(GlTranslateTest, StateValuesMapToTheirGlCounterparts) {
  // Both 0 and 999 lie outside the D3DBLEND values and must give GL_ONE. The two BLENDFACTOR rows
  // map to GL's constant colour, which is set separately from the factor.
  ExpectTable("blend factor", gl::BlendFactorOf,
              {{D3DBLEND_ZERO, GL_ZERO},
               {D3DBLEND_ONE, GL_ONE},
               {D3DBLEND_SRCCOLOR, GL_SRC_COLOR},
               {D3DBLEND_INVSRCCOLOR, GL_ONE_MINUS_SRC_COLOR},
               {D3DBLEND_SRCALPHA, GL_SRC_ALPHA},
               {D3DBLEND_INVSRCALPHA, GL_ONE_MINUS_SRC_ALPHA},
               {D3DBLEND_DESTALPHA, GL_DST_ALPHA},
               {D3DBLEND_INVDESTALPHA, GL_ONE_MINUS_DST_ALPHA},
               {D3DBLEND_DESTCOLOR, GL_DST_COLOR},
               {D3DBLEND_INVDESTCOLOR, GL_ONE_MINUS_DST_COLOR},
               {D3DBLEND_SRCALPHASAT, GL_SRC_ALPHA_SATURATE},
               {D3DBLEND_BLENDFACTOR, GL_CONSTANT_COLOR},
               {D3DBLEND_INVBLENDFACTOR, GL_ONE_MINUS_CONSTANT_COLOR},
               {0, GL_ONE},
               {999, GL_ONE}});
  ExpectTable("blend op", gl::BlendEquationOf,
              {{D3DBLENDOP_ADD, GL_FUNC_ADD},
               {D3DBLENDOP_SUBTRACT, GL_FUNC_SUBTRACT},
               {D3DBLENDOP_REVSUBTRACT, GL_FUNC_REVERSE_SUBTRACT},
               {D3DBLENDOP_MIN, GL_MIN},
               {D3DBLENDOP_MAX, GL_MAX},
               {0, GL_FUNC_ADD}});
  // An undefined comparison falls back to GL_ALWAYS, so it lets everything through instead of
  // hiding the draw.
  ExpectTable("compare", gl::CompareFuncOf,
              {{D3DCMP_NEVER, GL_NEVER},
               {D3DCMP_LESS, GL_LESS},
               {D3DCMP_EQUAL, GL_EQUAL},
               {D3DCMP_LESSEQUAL, GL_LEQUAL},
               {D3DCMP_GREATER, GL_GREATER},
               {D3DCMP_NOTEQUAL, GL_NOTEQUAL},
               {D3DCMP_GREATEREQUAL, GL_GEQUAL},
               {D3DCMP_ALWAYS, GL_ALWAYS},
               {0, GL_ALWAYS}});
  // Direct3D's INCR/DECR wrap and INCRSAT/DECRSAT clamp; GL names them the other way round.
  ExpectTable("stencil op", gl::StencilOpOf,
              {{D3DSTENCILOP_KEEP, GL_KEEP},
               {D3DSTENCILOP_ZERO, GL_ZERO},
               {D3DSTENCILOP_REPLACE, GL_REPLACE},
               {D3DSTENCILOP_INCRSAT, GL_INCR},
               {D3DSTENCILOP_DECRSAT, GL_DECR},
               {D3DSTENCILOP_INVERT, GL_INVERT},
               {D3DSTENCILOP_INCR, GL_INCR_WRAP},
               {D3DSTENCILOP_DECR, GL_DECR_WRAP},
               {0, GL_KEEP}});
  // MIRRORONCE shares the GL mode of MIRROR. The two agree for coordinates from -1 to 1, where
  // both take the absolute value.
  ExpectTable("address", gl::AddressModeOf,
              {{D3DTADDRESS_WRAP, GL_REPEAT},
               {D3DTADDRESS_MIRROR, GL_MIRRORED_REPEAT},
               {D3DTADDRESS_CLAMP, GL_CLAMP_TO_EDGE},
               {D3DTADDRESS_BORDER, GL_CLAMP_TO_BORDER},
               {D3DTADDRESS_MIRRORONCE, GL_MIRRORED_REPEAT},
               {0, GL_REPEAT}});
  // Anisotropic maps to plain GL_LINEAR because GL sets the degree of anisotropy through a
  // separate texture parameter, not through the filter.
  ExpectTable("mag filter", gl::MagFilterOf,
              {{D3DTEXF_NONE, GL_NEAREST},
               {D3DTEXF_POINT, GL_NEAREST},
               {D3DTEXF_LINEAR, GL_LINEAR},
               {D3DTEXF_ANISOTROPIC, GL_LINEAR}});
  ExpectTable("fill", gl::PolygonModeOf,
              {{D3DFILL_POINT, GL_POINT}, {D3DFILL_WIREFRAME, GL_LINE}, {D3DFILL_SOLID, GL_FILL}, {0, GL_FILL}});
  // D3DCULL_NONE has no row, since GL switches culling off with a capability and not with a face.
  // The pairing treats clockwise Direct3D triangles as GL front faces, so the front-face setting
  // and any vertical flip have to agree with it.
  ExpectTable("cull", gl::CullFaceOf, {{D3DCULL_CW, GL_FRONT}, {D3DCULL_CCW, GL_BACK}});
  // The lambda adapts the DWORD of a Row to the enum parameter. Strips and fans give list modes
  // because draws are unfolded into index lists first; a strip mode here would misread those
  // indices.
  ExpectTable("primitive", [](DWORD t) { return gl::PrimitiveModeOf(static_cast<D3DPRIMITIVETYPE>(t)); },
              {{D3DPT_POINTLIST, GL_POINTS},
               {D3DPT_LINELIST, GL_LINES},
               {D3DPT_LINESTRIP, GL_LINES},
               {D3DPT_TRIANGLELIST, GL_TRIANGLES},
               {D3DPT_TRIANGLESTRIP, GL_TRIANGLES},
               {D3DPT_TRIANGLEFAN, GL_TRIANGLES}});
}

// GL packs both filters into one constant: linear min with point mip gives
// GL_LINEAR_MIPMAP_NEAREST, where the last word is the mip part. A mip filter of NONE must pick a
// constant without MIPMAP, so that only the base level is sampled.
TEST(GlTranslateTest, MinificationFilterJoinsMinAndMipFilters) {
  struct Case {
    DWORD min, mip;
    GLint gl;
  };
  const Case cases[] = {
      {D3DTEXF_POINT, D3DTEXF_NONE, GL_NEAREST},
      {D3DTEXF_LINEAR, D3DTEXF_NONE, GL_LINEAR},
      {D3DTEXF_POINT, D3DTEXF_POINT, GL_NEAREST_MIPMAP_NEAREST},
      {D3DTEXF_LINEAR, D3DTEXF_POINT, GL_LINEAR_MIPMAP_NEAREST},
      {D3DTEXF_POINT, D3DTEXF_LINEAR, GL_NEAREST_MIPMAP_LINEAR},
      {D3DTEXF_ANISOTROPIC, D3DTEXF_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
  };
  for (const Case& c : cases) EXPECT_EQ(gl::MinFilterOf(c.min, c.mip), c.gl) << c.min << " " << c.mip;
}

TEST(GlTranslateTest, TexelFormatsSampleAsDirect3DDoes) {
  // The swizzle names, for red, green, blue and alpha in turn, the stored channel or constant that
  // the shader reads there.
  struct Case {
    D3DFORMAT format;
    GLint internal;
    GLenum upload_format, upload_type;
    GLint swizzle[4];
    bool alpha;
  };
  const GLint r = GL_RED, g = GL_GREEN, b = GL_BLUE, a = GL_ALPHA, one = GL_ONE, zero = GL_ZERO;
  // The X formats read one as alpha because their spare bits may hold anything. A8L8 keeps
  // luminance in its low byte, which uploads as red, and alpha in the high byte, which uploads as
  // green; the swizzle r, r, r, g then samples as (L, L, L, A).
  const Case cases[] = {
      {D3DFMT_A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {r, g, b, a}, true},
      {D3DFMT_X8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {r, g, b, one}, false},
      {D3DFMT_A8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {r, g, b, a}, true},
      {D3DFMT_R5G6B5, GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {r, g, b, one}, false},
      {D3DFMT_A1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {r, g, b, a}, true},
      {D3DFMT_X1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {r, g, b, one}, false},
      {D3DFMT_A4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {r, g, b, a}, true},
      {D3DFMT_A8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {zero, zero, zero, a}, true},
      {D3DFMT_L8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {r, r, r, one}, false},
      {D3DFMT_A8L8, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {r, r, r, g}, true},
      {D3DFMT_A16B16G16R16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {r, g, b, a}, true},
      {D3DFMT_R32F, GL_R32F, GL_RED, GL_FLOAT, {r, one, one, one}, false},
  };
  for (const Case& c : cases) {
    const gl::TexelFormat t = gl::TexelFormatOf(c.format);
    EXPECT_EQ(t.internal, c.internal) << c.format;
    EXPECT_EQ(t.format, c.upload_format) << c.format;
    EXPECT_EQ(t.type, c.upload_type) << c.format;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.swizzle[i], c.swizzle[i]) << c.format << " component " << i;
    // In these rows the flag is true exactly where the fourth swizzle entry is a stored channel
    // and not the constant one.
    EXPECT_EQ(gl::FormatHasAlpha(c.format), c.alpha) << c.format;
    // A8 alone keeps no colour: stored in four channels, its bytes uploaded as alpha.
    EXPECT_EQ(t.alpha_bytes, c.format == D3DFMT_A8) << c.format;
    EXPECT_EQ(gl::FormatHasColour(c.format), c.format != D3DFMT_A8) << c.format;
  }
  // An unknown format is stored as A8R8G8B8.
  EXPECT_EQ(gl::TexelFormatOf(D3DFMT_UNKNOWN).internal, GL_RGBA8);
  // The fallback covers storage only: an unknown format gets a texture with an alpha channel but
  // must not be reported as having alpha.
  EXPECT_FALSE(gl::FormatHasAlpha(D3DFMT_UNKNOWN));
}

}  // namespace
