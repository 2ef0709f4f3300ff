// The gl backend drawn headless (SDL offscreen video, EGL on Mesa llvmpipe), pixels read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3d9/device.h"
#include "render/gl_window.h"

namespace {

constexpr UINT kSize = 64;

struct TVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
constexpr DWORD kTVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct RgbaPixel {
  int r, g, b, a;
};

class GlDeviceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(static_cast<int>(kSize), static_cast<int>(kSize)); }
  static void TearDownTestSuite() { gl_.close(); }

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(gl_.make_device(true, &dev_, &error)) << error;
    ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000u, 1.0f, 0),
              D3D_OK);
    dev_->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev_->SetRenderState(D3DRS_ZENABLE, FALSE);
  }
  void TearDown() override {
    if (dev_) {
      EXPECT_EQ(dev_->Release(), 0u);
    }
  }

  // Reads the back buffer (or another colour surface).
  void Read(IDirect3DSurface9* surface = nullptr) {
    IDirect3DSurface9* bb = surface;
    if (!bb) dev_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
    ASSERT_EQ(dev_->ReadPixelsRGBA(bb, &pixels_), D3D_OK);
    width_ = bb->Desc().Width;
    if (!surface) bb->Release();
  }
  RgbaPixel At(UINT x, UINT y) const {
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  // A screen-space quad whose edges lie half a pixel outside the pixel centres l..r-1, t..b-1.
  HRESULT Quad(float l, float t, float r, float b, D3DCOLOR color, float z = 0.5f) {
    const TVertex q[4] = {{l - 0.5f, t - 0.5f, z, 1, color, 0, 0},
                          {r - 0.5f, t - 0.5f, z, 1, color, 1, 0},
                          {l - 0.5f, b - 0.5f, z, 1, color, 0, 1},
                          {r - 0.5f, b - 0.5f, z, 1, color, 1, 1}};
    dev_->SetFVF(kTVertexFvf);
    return dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(TVertex));
  }
  IDirect3DTexture9* Texture(UINT w, UINT h, const std::vector<std::uint8_t>& rgba) {
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(dev_->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
    EXPECT_EQ(t->UpdateFromRGBA(0, nullptr, rgba.data(), w * 4), D3D_OK);
    return t;
  }
  // Counts pixels equal to `c` (rgb) inside and outside a rectangle.
  void ExpectOnlyInside(LONG l, LONG t, LONG r, LONG b, RgbaPixel c) {
    int wrong = 0;
    for (UINT y = 0; y < kSize; ++y)
      for (UINT x = 0; x < kSize; ++x) {
        const bool inside = static_cast<LONG>(x) >= l && static_cast<LONG>(x) < r && static_cast<LONG>(y) >= t &&
                            static_cast<LONG>(y) < b;
        const RgbaPixel p = At(x, y);
        const bool is = p.r == c.r && p.g == c.g && p.b == c.b;
        if (inside != is) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "pixels differing from the expected rectangle " << l << "," << t << "-" << r << "," << b;
  }

  static inline render_test::gl_window_t gl_;
  IDirect3DDevice9* dev_ = nullptr;
  std::vector<std::uint8_t> pixels_;
  UINT width_ = 0;
};

TEST_F(GlDeviceTest, PretransformedQuadFillsExactlyItsPixels) {
  ASSERT_EQ(Quad(3, 5, 13, 9, 0xFFFF0000u), D3D_OK);
  Read();
  ExpectOnlyInside(3, 5, 13, 9, {255, 0, 0, 255});
  // The whole target: -0.5 .. w-0.5 covers every pixel.
  ASSERT_EQ(Quad(0, 0, kSize, kSize, 0xFF00FF00u), D3D_OK);
  Read();
  ExpectOnlyInside(0, 0, kSize, kSize, {0, 255, 0, 255});
}

TEST_F(GlDeviceTest, CullModeFollowsScreenWinding) {
  // The strip's first triangle runs clockwise on screen: kept by CULL_CCW (the default), culled by CULL_CW.
  dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  Quad(0, 0, 8, 8, 0xFFFFFFFFu);
  dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  Quad(10, 10, 20, 20, 0xFFFFFFFFu);
  Read();
  ExpectOnlyInside(10, 10, 20, 20, {255, 255, 255, 255});
}

TEST_F(GlDeviceTest, HalfAlphaBlendOverBlack) {
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  Quad(0, 0, 16, 16, D3DCOLOR_ARGB(0x80, 255, 255, 255));
  Read();
  const RgbaPixel p = At(8, 8);
  EXPECT_TRUE(p.r == 127 || p.r == 128) << p.r;
  EXPECT_EQ(p.r, p.g);
  EXPECT_EQ(p.r, p.b);
  EXPECT_EQ(At(20, 20).r, 0);
}

TEST_F(GlDeviceTest, AlphaTestDropsTexelsBelowReference) {
  // 2x2 texture: alphas 0x40 0xC0 / 0x80 0x7F; texels white. The quad maps one texel to 4x4 pixels.
  IDirect3DTexture9* t = Texture(2, 2,
                                 {255, 255, 255, 0x40, 255, 255, 255, 0xC0,  //
                                  255, 255, 255, 0x80, 255, 255, 255, 0x7F});
  dev_->SetTexture(0, t);
  dev_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  dev_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
  dev_->SetRenderState(D3DRS_ALPHAREF, 0x80);
  Quad(0, 0, 8, 8, 0xFFFFFFFFu);
  Read();
  EXPECT_EQ(At(1, 1).r, 0);    // 0x40 dropped
  EXPECT_EQ(At(6, 1).r, 255);  // 0xC0 kept
  EXPECT_EQ(At(1, 6).r, 255);  // 0x80 equal: kept
  EXPECT_EQ(At(6, 6).r, 0);    // 0x7F dropped
  dev_->SetTexture(0, nullptr);
  t->Release();
}

TEST_F(GlDeviceTest, ScissorRectangleClipsDraws) {
  const RECT r{8, 12, 20, 30};
  dev_->SetScissorRect(&r);
  dev_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
  Quad(0, 0, kSize, kSize, 0xFF0000FFu);
  Read();
  ExpectOnlyInside(8, 12, 20, 30, {0, 0, 255, 255});
}

TEST_F(GlDeviceTest, ViewportClipsPretransformedDrawsWithoutScissor) {
  // The clip fallback of devices without scissor: a viewport that is a part of the target.
  const D3DVIEWPORT9 vp{10, 20, 30, 8, 0.0f, 1.0f};
  ASSERT_EQ(dev_->SetViewport(&vp), D3D_OK);
  Quad(0, 0, kSize, kSize, 0xFFFFFF00u);
  Read();
  ExpectOnlyInside(10, 20, 40, 28, {255, 255, 0, 255});
}

TEST_F(GlDeviceTest, StencilMaskThenMaskedDraw) {
  dev_->SetRenderState(D3DRS_STENCILENABLE, TRUE);
  dev_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
  dev_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
  dev_->SetRenderState(D3DRS_STENCILREF, 1);
  dev_->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
  Quad(4, 6, 24, 18, 0xFFFFFFFFu);
  dev_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  dev_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
  dev_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
  Quad(0, 0, kSize, kSize, 0xFF00FF00u);
  Read();
  ExpectOnlyInside(4, 6, 24, 18, {0, 255, 0, 255});
}

TEST_F(GlDeviceTest, RenderTargetThenStretchRectToBackBuffer) {
  IDirect3DTexture9* rt = nullptr;
  ASSERT_EQ(dev_->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt), D3D_OK);
  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(rt->GetSurfaceLevel(0, &surface), D3D_OK);
  IDirect3DSurface9* bb = nullptr;
  dev_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
  ASSERT_EQ(dev_->SetRenderTarget(0, surface), D3D_OK);
  D3DVIEWPORT9 vp;
  dev_->GetViewport(&vp);
  EXPECT_EQ(vp.Width, 16u);  // a new target brings a viewport of its size
  dev_->SetDepthStencilSurface(nullptr);
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
  Quad(4, 4, 8, 8, 0xFF0000FFu);
  Read(surface);
  EXPECT_EQ(At(5, 5).b, 255);
  EXPECT_EQ(At(1, 1).g, 255);
  ASSERT_EQ(dev_->SetRenderTarget(0, bb), D3D_OK);
  const RECT dest{0, 0, 32, 32};
  ASSERT_EQ(dev_->StretchRect(surface, nullptr, bb, &dest, D3DTEXF_POINT), D3D_OK);
  Read();
  ExpectOnlyInside(8, 8, 16, 16, {0, 0, 255, 255});
  EXPECT_EQ(At(2, 2).g, 255);
  EXPECT_EQ(At(40, 40).g, 0);
  // The target drawn as a texture: the blue square lands at the same place, top rows first.
  dev_->SetTexture(0, rt);
  Quad(32, 32, 48, 48, 0xFFFFFFFFu);
  Read();
  EXPECT_EQ(At(32 + 5, 32 + 5).b, 255);
  EXPECT_EQ(At(32 + 1, 32 + 1).g, 255);
  dev_->SetTexture(0, nullptr);
  surface->Release();
  bb->Release();
  rt->Release();
}

// An A8 texture holds alpha alone, however it got it: a dark, half-transparent quad drawn into it as
// a render target (with a mask pass's blend), or bytes uploaded into it. Read back it is that alpha
// over black; drawn as a texture it is black with that alpha.
TEST_F(GlDeviceTest, AnA8TextureHoldsTheAlphaDrawnOrUploadedIntoIt) {
  constexpr int kAlpha = 0x80;
  for (const bool drawn : {true, false}) {
    SCOPED_TRACE(drawn ? "drawn into" : "uploaded");
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(dev_->CreateTexture(16, 16, 1, drawn ? D3DUSAGE_RENDERTARGET : 0, D3DFMT_A8,
                                  drawn ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &t),
              D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(t->GetSurfaceLevel(0, &surface), D3D_OK);
    IDirect3DSurface9* bb = nullptr;
    dev_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    if (drawn) {
      dev_->SetRenderTarget(0, surface);
      dev_->SetDepthStencilSurface(nullptr);
      dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000u, 1.0f, 0);
      dev_->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
      dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
      dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
      dev_->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
      dev_->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_INVSRCALPHA);
      Quad(0, 0, 8, 16, D3DCOLOR_ARGB(kAlpha, 0x20, 0x20, 0x20));
      dev_->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
      dev_->SetRenderTarget(0, bb);
    } else {
      // Coloured texels: only their alpha is kept.
      std::vector<std::uint8_t> rgba(16 * 16 * 4, 0);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
          std::uint8_t* p = &rgba[static_cast<std::size_t>(y * 16 + x) * 4];
          p[0] = 0xFF, p[1] = 0x40, p[2] = 0x20, p[3] = kAlpha;
        }
      ASSERT_EQ(t->UpdateFromRGBA(0, nullptr, rgba.data(), 16 * 4), D3D_OK);
    }
    Read(surface);
    for (const auto& [x, alpha] : {std::pair{3, kAlpha}, std::pair{12, 0}}) {
      const RgbaPixel p = At(static_cast<UINT>(x), 5);
      EXPECT_NEAR(p.a, alpha, 1) << x;
      EXPECT_EQ(p.r + p.g + p.b, 0) << x;
    }
    // Over white: the texel's black at its alpha.
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
    dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    dev_->SetTexture(0, t);
    dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    Quad(0, 0, 16, 16, 0xFFFFFFFFu);
    Read();
    EXPECT_NEAR(At(3, 5).r, 255 - kAlpha, 2);
    EXPECT_EQ(At(3, 5).r, At(3, 5).b);
    EXPECT_EQ(At(12, 5).r, 255);
    dev_->SetTexture(0, nullptr);
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    surface->Release();
    bb->Release();
    t->Release();
  }
}

TEST_F(GlDeviceTest, Modulate2xOnStageZero) {
  IDirect3DTexture9* t = Texture(1, 1, {128, 64, 32, 255});
  dev_->SetTexture(0, t);
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
  Quad(0, 0, 4, 4, D3DCOLOR_ARGB(255, 255, 128, 255));
  Read();
  const RgbaPixel p = At(1, 1);
  EXPECT_EQ(p.r, 255);  // 2 * 128/255 saturates
  EXPECT_NEAR(p.g, 64, 2);
  EXPECT_NEAR(p.b, 64, 2);
  dev_->SetTexture(0, nullptr);
  t->Release();
}

TEST_F(GlDeviceTest, UntexturedStageTakesVertexColourAndAlpha) {
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  Quad(0, 0, 4, 4, D3DCOLOR_ARGB(0x80, 0, 255, 0));
  Read();
  EXPECT_NEAR(At(1, 1).g, 128, 1);
}

TEST_F(GlDeviceTest, EqualStateUserMemoryDrawsGoOutAsOneBatch) {
  dev_->Backend().ResetStats();
  for (int i = 0; i < 10; ++i) Quad(static_cast<float>(i * 4), 0, static_cast<float>(i * 4 + 2), 2, 0xFFFFFFFFu);
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);  // a change ends the batch
  Quad(0, 10, 2, 12, 0xFFFFFFFFu);
  Read();
  EXPECT_EQ(dev_->Backend().Stats().draws, 11u);
  EXPECT_EQ(dev_->Backend().Stats().submitted, 2u);
  EXPECT_EQ(At(36, 1).r, 255);
  EXPECT_EQ(At(38, 1).r, 0);
  EXPECT_EQ(At(1, 11).r, 255);
}

// Each draw is drawn by the program made for its own stages and tests, also when they change from
// one draw to the next within a frame and come back to a state drawn before.
TEST_F(GlDeviceTest, EachDrawFollowsItsOwnStagesAndTests) {
  IDirect3DTexture9* t = Texture(1, 1, {128, 64, 32, 255});
  dev_->SetTexture(0, t);
  Quad(0, 0, 4, 4, 0xFFFFFFFFu);  // texture × white
  dev_->SetTexture(0, nullptr);
  Quad(4, 0, 8, 4, D3DCOLOR_ARGB(255, 0, 0, 255));  // no texture: the vertex colour passes
  dev_->SetTexture(0, t);
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  Quad(8, 0, 12, 4, D3DCOLOR_ARGB(255, 0, 255, 0));  // the diffuse argument alone
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  dev_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  dev_->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  dev_->SetRenderState(D3DRS_ALPHAREF, 0x80);
  dev_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  Quad(12, 0, 16, 4, D3DCOLOR_ARGB(0x40, 255, 255, 255));  // alpha 0x40 fails the test
  dev_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  dev_->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  Quad(16, 0, 20, 4, 0xFFFFFFFFu);  // the first state again
  Read();
  struct Case {
    UINT x;
    RgbaPixel expected;
  };
  const Case cases[] = {{1, {128, 64, 32, 255}},
                        {5, {0, 0, 255, 255}},
                        {9, {0, 255, 0, 255}},
                        {13, {0, 0, 0, 255}},
                        {17, {128, 64, 32, 255}}};
  for (const Case& c : cases) {
    const RgbaPixel p = At(c.x, 1);
    EXPECT_NEAR(p.r, c.expected.r, 1) << "x " << c.x;
    EXPECT_NEAR(p.g, c.expected.g, 1) << "x " << c.x;
    EXPECT_NEAR(p.b, c.expected.b, 1) << "x " << c.x;
  }
  dev_->SetTexture(0, nullptr);
  t->Release();
}

}  // namespace

#include "platform/device_state_cases.h"

namespace {

TEST_F(GlDeviceTest, GetReturnsWhatSetStored) { device_cases::ExpectGetReturnsSet(dev_); }

}  // namespace

namespace {

struct LitVertex {
  float x, y, z;
  float nx, ny, nz;
};

class GlDevice3DTest : public GlDeviceTest {
 protected:
  // A quad facing the viewer covering the middle half of the target (identity transforms).
  HRESULT LitQuad() {
    const LitVertex q[4] = {{-0.5f, 0.5f, 0.5f, 0, 0, -1},
                            {0.5f, 0.5f, 0.5f, 0, 0, -1},
                            {-0.5f, -0.5f, 0.5f, 0, 0, -1},
                            {0.5f, -0.5f, 0.5f, 0, 0, -1}};
    dev_->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    return dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(LitVertex));
  }
  void RedMaterialWithLight() {
    dev_->SetRenderState(D3DRS_LIGHTING, TRUE);
    D3DMATERIAL9 m{};
    m.Diffuse = {1, 0, 0, 1};
    dev_->SetMaterial(&m);
    D3DLIGHT9 l{};
    l.Type = D3DLIGHT_DIRECTIONAL;
    l.Diffuse = {1, 1, 1, 1};
    l.Direction = {0, 0, 1};
    dev_->SetLight(0, &l);
    dev_->LightEnable(0, TRUE);
  }
};

TEST_F(GlDevice3DTest, DirectionalLightOnMaterial) {
  RedMaterialWithLight();
  ASSERT_EQ(LitQuad(), D3D_OK);
  Read();
  EXPECT_EQ(At(32, 32).r, 255);
  EXPECT_EQ(At(32, 32).g, 0);
  EXPECT_EQ(At(4, 4).r, 0);      // outside the quad
  EXPECT_EQ(At(20, 20).r, 255);  // the quad spans the middle half
  EXPECT_EQ(At(44, 44).r, 255);
  // Turning the light off leaves only the (black) ambient term.
  dev_->LightEnable(0, FALSE);
  LitQuad();
  Read();
  EXPECT_EQ(At(32, 32).r, 0);
  // A light behind the surface does not light it.
  D3DLIGHT9 l{};
  l.Type = D3DLIGHT_DIRECTIONAL;
  l.Diffuse = {1, 1, 1, 1};
  l.Direction = {0, 0, -1};
  dev_->SetLight(1, &l);
  dev_->LightEnable(1, TRUE);
  LitQuad();
  Read();
  EXPECT_EQ(At(32, 32).r, 0);
}

TEST_F(GlDevice3DTest, LinearFogBlendsTowardsFogColour) {
  RedMaterialWithLight();
  dev_->SetRenderState(D3DRS_FOGENABLE, TRUE);
  dev_->SetRenderState(D3DRS_FOGCOLOR, 0xFF00FF00u);
  dev_->SetRenderState(D3DRS_FOGSTART, device_cases::Bits(0.0f));
  dev_->SetRenderState(D3DRS_FOGEND, device_cases::Bits(1.0f));
  for (D3DRENDERSTATETYPE mode : {D3DRS_FOGTABLEMODE, D3DRS_FOGVERTEXMODE}) {
    dev_->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    dev_->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    dev_->SetRenderState(mode, D3DFOG_LINEAR);
    LitQuad();  // depth 0.5: half way between start and end
    Read();
    EXPECT_NEAR(At(32, 32).r, 128, 2) << mode;
    EXPECT_NEAR(At(32, 32).g, 128, 2) << mode;
  }
}

}  // namespace

namespace {

struct CVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
};

TEST_F(GlDeviceTest, PointsAndLinesLandOnPixelCentres) {
  const CVertex points[2] = {{5, 5, 0.5f, 1, 0xFFFFFFFFu}, {40, 30, 0.5f, 1, 0xFFFFFFFFu}};
  const CVertex line[2] = {{2, 10, 0.5f, 1, 0xFFFF0000u}, {20, 10, 0.5f, 1, 0xFFFF0000u}};
  dev_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
  ASSERT_EQ(dev_->DrawPrimitiveUP(D3DPT_POINTLIST, 2, points, sizeof(CVertex)), D3D_OK);
  ASSERT_EQ(dev_->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(CVertex)), D3D_OK);
  Read();
  EXPECT_EQ(At(5, 5).g, 255);
  EXPECT_EQ(At(40, 30).g, 255);
  EXPECT_EQ(At(6, 5).g, 0);
  EXPECT_EQ(At(5, 6).g, 0);
  for (UINT x = 3; x < 19; ++x) EXPECT_EQ(At(x, 10).r, 255) << x;
  EXPECT_EQ(At(10, 9).r, 0);
  EXPECT_EQ(At(10, 11).r, 0);
}

TEST_F(GlDeviceTest, IndexedDrawFromBuffersWithBaseVertex) {
  // Two quads in one vertex buffer; the second is drawn through a base vertex of 4.
  const CVertex v[8] = {{0, 0, 0.5f, 1, 0xFFFF0000u},         {4, 0, 0.5f, 1, 0xFFFF0000u},
                        {0, 4, 0.5f, 1, 0xFFFF0000u},         {4, 4, 0.5f, 1, 0xFFFF0000u},
                        {19.5f, 19.5f, 0.5f, 1, 0xFF0000FFu}, {29.5f, 19.5f, 0.5f, 1, 0xFF0000FFu},
                        {19.5f, 29.5f, 0.5f, 1, 0xFF0000FFu}, {29.5f, 29.5f, 0.5f, 1, 0xFF0000FFu}};
  const WORD idx[6] = {0, 1, 2, 2, 1, 3};
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DIndexBuffer9* ib = nullptr;
  ASSERT_EQ(dev_->CreateVertexBuffer(sizeof v, D3DUSAGE_WRITEONLY, 0x44, D3DPOOL_MANAGED, &vb), D3D_OK);
  ASSERT_EQ(dev_->CreateIndexBuffer(sizeof idx, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
  void* p = nullptr;
  vb->Lock(0, 0, &p, 0);
  std::memcpy(p, v, sizeof v);
  vb->Unlock();
  ib->Lock(0, 0, &p, 0);
  std::memcpy(p, idx, sizeof idx);
  ib->Unlock();
  dev_->SetFVF(0x44);
  dev_->SetStreamSource(0, vb, 0, sizeof(CVertex));
  dev_->SetIndices(ib);
  ASSERT_EQ(dev_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2), D3D_OK);
  Read();
  ExpectOnlyInside(20, 20, 30, 30, {0, 0, 255, 255});
  dev_->SetStreamSource(0, nullptr, 0, 0);
  dev_->SetIndices(nullptr);
  vb->Release();
  ib->Release();
}

// A vertex and an index buffer not made dynamic are copied to the GPU at their first draw and drawn
// from there: drawing them again copies nothing and streams nothing, a write copies the written
// buffer once more before its next draw (a read-only lock does not), and draws of parts of them (a
// stream offset, a base vertex, a start index, a start vertex) give the pixels the same draws give
// streamed from dynamic buffers of the same content.
TEST_F(GlDeviceTest, KeptBuffersAreCopiedOnceAndAgainAfterAWrite) {
  constexpr UINT kHeader = 8;  // bytes before vertex 0: the stream offset
  // Vertices 0..3 lie outside what is drawn; 4..9 two triangles of coloured corners drawn as a list
  // from vertex 4, and again through indices 6..11 (indices 0..5 are not drawn) from base vertex 4.
  const CVertex v[10] = {{0, 0, 0.5f, 1, 0xFFFFFFFFu},         {60, 0, 0.5f, 1, 0xFFFFFFFFu},
                         {0, 60, 0.5f, 1, 0xFFFFFFFFu},        {60, 60, 0.5f, 1, 0xFFFFFFFFu},
                         {3.3f, 2.7f, 0.5f, 1, 0xFFFF0000u},   {58.1f, 9.6f, 0.5f, 1, 0xFF00FF00u},
                         {12.4f, 50.2f, 0.5f, 1, 0xFF0000FFu}, {40.7f, 20.2f, 0.5f, 1, 0x80FFFF00u},
                         {61.5f, 61.9f, 0.5f, 1, 0xFF00FFFFu}, {20.6f, 57.3f, 0.5f, 1, 0xFFFF00FFu}};
  const WORD idx[12] = {0, 1, 2, 2, 1, 3, 0, 1, 2, 3, 4, 5};
  struct buffers_t {
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
  };
  auto make = [&](DWORD usage) {
    buffers_t b;
    EXPECT_EQ(dev_->CreateVertexBuffer(kHeader + sizeof v, usage, 0, D3DPOOL_MANAGED, &b.vb), D3D_OK);
    EXPECT_EQ(dev_->CreateIndexBuffer(sizeof idx, usage, D3DFMT_INDEX16, D3DPOOL_MANAGED, &b.ib), D3D_OK);
    void* p = nullptr;
    b.vb->Lock(kHeader, 0, &p, 0);
    std::memcpy(p, v, sizeof v);
    b.vb->Unlock();
    b.ib->Lock(0, 0, &p, 0);
    std::memcpy(p, idx, sizeof idx);
    b.ib->Unlock();
    return b;
  };
  // The pixels of the indexed draw, then those of the list.
  auto draw = [&](const buffers_t& b) {
    dev_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    dev_->SetStreamSource(0, b.vb, kHeader, sizeof(CVertex));
    dev_->SetIndices(b.ib);
    std::vector<std::uint8_t> both;
    for (const bool indexed : {true, false}) {
      dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
      EXPECT_EQ(indexed ? dev_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 6, 6, 2)
                        : dev_->DrawPrimitive(D3DPT_TRIANGLELIST, 4, 2),
                D3D_OK);
      Read();
      both.insert(both.end(), pixels_.begin(), pixels_.end());
    }
    return both;
  };
  const buffers_t kept = make(D3DUSAGE_WRITEONLY), dynamic = make(D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC);
  dev_->Backend().ResetStats();
  const std::vector<std::uint8_t> first = draw(kept);
  EXPECT_EQ(dev_->Backend().Stats().uploads, 2u);
  for (int again = 0; again < 2; ++again) EXPECT_EQ(draw(kept), first);
  EXPECT_EQ(dev_->Backend().Stats().uploads, 2u);
  EXPECT_EQ(dev_->Backend().Stats().streamed, 0u);
  EXPECT_EQ(draw(dynamic), first);
  EXPECT_GT(dev_->Backend().Stats().streamed, 0u);
  EXPECT_EQ(dev_->Backend().Stats().uploads, 2u);
  int coloured = 0;
  for (std::size_t i = 0; i < first.size(); i += 4) coloured += first[i] | first[i + 1] | first[i + 2] ? 1 : 0;
  EXPECT_GT(coloured, 1000);

  // Vertex 4 (a corner of both triangles) turned white by a write; a read-only lock changes nothing.
  const struct {
    const char* name;
    DWORD flags;
    std::uint64_t uploads;
  } locks[] = {{"a read-only lock", D3DLOCK_READONLY, 0}, {"a write", 0, 1}};
  for (const auto& lock : locks) {
    SCOPED_TRACE(lock.name);
    for (const buffers_t* b : {&kept, &dynamic}) {
      void* p = nullptr;
      ASSERT_EQ(b->vb->Lock(kHeader + 4 * sizeof(CVertex), sizeof(CVertex), &p, lock.flags), D3D_OK);
      if (!(lock.flags & D3DLOCK_READONLY)) static_cast<CVertex*>(p)->color = 0xFFFFFFFFu;
      b->vb->Unlock();
    }
    dev_->Backend().ResetStats();
    const std::vector<std::uint8_t> written = draw(kept);
    EXPECT_EQ(dev_->Backend().Stats().uploads, lock.uploads);
    EXPECT_EQ(written == first, lock.uploads == 0);
    EXPECT_EQ(draw(dynamic), written);
  }
  dev_->SetStreamSource(0, nullptr, 0, 0);
  dev_->SetIndices(nullptr);
  for (const buffers_t& b : {kept, dynamic}) {
    b.vb->Release();
    b.ib->Release();
  }
}

TEST_F(GlDeviceTest, TextureTransformOfTwoCoordinatesTranslatesByThirdRow) {
  // Left texel red, right texel green; the quad shows u 0..0.5, moved by half a texture.
  IDirect3DTexture9* t = Texture(2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
  dev_->SetTexture(0, t);
  const TVertex q[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 0},
                        {7.5f, -0.5f, 0.5f, 1, 0xFFFFFFFFu, 0.5f, 0},
                        {-0.5f, 7.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 1},
                        {7.5f, 7.5f, 0.5f, 1, 0xFFFFFFFFu, 0.5f, 1}};
  dev_->SetFVF(kTVertexFvf);
  dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(TVertex));
  Read();
  EXPECT_EQ(At(4, 4).r, 255);
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  m._31 = 0.5f;  // 2D coordinates take their translation from the third row
  dev_->SetTransform(D3DTS_TEXTURE0, &m);
  dev_->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(TVertex));
  Read();
  EXPECT_EQ(At(4, 4).g, 255);
  EXPECT_EQ(At(4, 4).r, 0);
  dev_->SetTexture(0, nullptr);
  t->Release();
}

}  // namespace

namespace {

TEST_F(GlDeviceTest, ThreeStagesSelectBlendCurrentAlphaAndAdd) {
  IDirect3DTexture9* red = Texture(1, 1, {255, 0, 0, 64});
  IDirect3DTexture9* blue = Texture(1, 1, {0, 0, 255, 255});
  dev_->SetTexture(0, red);
  dev_->SetTexture(1, blue);
  dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  dev_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_BLENDCURRENTALPHA);
  dev_->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  dev_->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
  dev_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
  dev_->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_ADD);
  dev_->SetTextureStageState(2, D3DTSS_COLORARG1, D3DTA_TFACTOR);
  dev_->SetTextureStageState(2, D3DTSS_COLORARG2, D3DTA_CURRENT);
  dev_->SetRenderState(D3DRS_TEXTUREFACTOR, D3DCOLOR_ARGB(0, 0, 64, 0));
  Quad(0, 0, 4, 4, 0xFFFFFFFFu);
  Read();
  const RgbaPixel p = At(1, 1);
  EXPECT_NEAR(p.r, 191, 2);  // red * (1 - 64/255)
  EXPECT_NEAR(p.g, 64, 2);   // the texture factor added
  EXPECT_NEAR(p.b, 64, 2);   // blue * 64/255
  // Stage 1 disabled: stages 1 and 2 no longer count.
  dev_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  Quad(0, 0, 4, 4, 0xFFFFFFFFu);
  Read();
  EXPECT_EQ(At(1, 1).r, 255);
  EXPECT_EQ(At(1, 1).g, 0);
  dev_->SetTexture(0, nullptr);
  dev_->SetTexture(1, nullptr);
  red->Release();
  blue->Release();
}

}  // namespace

namespace {

TEST_F(GlDevice3DTest, ClipPlaneKeepsTheNonNegativeSide) {
  RedMaterialWithLight();
  const float plane[4] = {1, 0, 0, 0};  // keeps x >= 0 (world space)
  dev_->SetClipPlane(0, plane);
  dev_->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
  LitQuad();
  Read();
  EXPECT_EQ(At(24, 32).r, 0);
  EXPECT_EQ(At(40, 32).r, 255);
  dev_->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
  LitQuad();
  Read();
  EXPECT_EQ(At(24, 32).r, 255);
}

}  // namespace

namespace {

struct CubeVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v, w;
};

TEST_F(GlDeviceTest, CubeTextureFaceChosenByDirection) {
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(dev_->CreateCubeTexture(1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube), D3D_OK);
  const std::uint8_t colours[6][4] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                                      {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
  for (DWORD f = 0; f < 6; ++f)
    ASSERT_EQ(cube->UpdateFromRGBA(static_cast<D3DCUBEMAP_FACES>(f), 0, nullptr, colours[f], 4), D3D_OK);
  dev_->SetTexture(0, cube);
  dev_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
  auto quad = [&](float x, float u, float v, float w) {
    const CubeVertex q[4] = {{x - 0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFFu, u, v, w},
                             {x + 3.5f, -0.5f, 0.5f, 1, 0xFFFFFFFFu, u, v, w},
                             {x - 0.5f, 3.5f, 0.5f, 1, 0xFFFFFFFFu, u, v, w},
                             {x + 3.5f, 3.5f, 0.5f, 1, 0xFFFFFFFFu, u, v, w}};
    return dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(CubeVertex));
  };
  ASSERT_EQ(quad(0, 1, 0, 0), D3D_OK);    // +x
  ASSERT_EQ(quad(8, 0, -1, 0), D3D_OK);   // -y
  ASSERT_EQ(quad(16, 0, 0, -1), D3D_OK);  // -z
  Read();
  EXPECT_EQ(At(1, 1).r, 255);
  EXPECT_EQ(At(1, 1).g, 0);
  EXPECT_EQ(At(9, 1).r, 255);
  EXPECT_EQ(At(9, 1).g, 255);
  EXPECT_EQ(At(17, 1).r, 255);
  EXPECT_EQ(At(17, 1).b, 255);
  IDirect3DTexture9* flat = reinterpret_cast<IDirect3DTexture9*>(1);
  dev_->GetTexture(0, &flat);
  EXPECT_EQ(flat, nullptr);  // the 2D view of a stage holding a cube texture
  dev_->SetTexture(0, nullptr);
  cube->Release();
}

}  // namespace

namespace {

TEST_F(GlDeviceTest, TextureChangesBetweenQuadsStayInOneBatch) {
  // Nine one-texel textures of different red levels; quad i uses texture i % 9.
  std::vector<IDirect3DTexture9*> textures;
  for (int i = 0; i < 9; ++i) textures.push_back(Texture(1, 1, {static_cast<std::uint8_t>(20 * i + 10), 0, 0, 255}));
  dev_->Backend().ResetStats();
  for (int i = 0; i < 12; ++i) {
    dev_->SetTexture(0, textures[i % 9]);
    Quad(static_cast<float>(i * 4), 0, static_cast<float>(i * 4 + 3), 3, 0xFFFFFFFFu);
  }
  dev_->SetTexture(0, nullptr);
  Quad(0, 8, 3, 11, 0xFF00FF00u);  // untextured after the batch: vertex colour
  Read();
  for (int i = 0; i < 12; ++i) EXPECT_EQ(At(static_cast<UINT>(i * 4 + 1), 1).r, 20 * (i % 9) + 10) << "quad " << i;
  EXPECT_EQ(At(1, 9).g, 255);
  EXPECT_EQ(At(1, 9).r, 0);
  // Eight textures fit one GL draw; the ninth starts another.
  EXPECT_EQ(dev_->Backend().Stats().submitted, 3u);
  for (auto* t : textures) t->Release();
}

}  // namespace

// Many submissions in one frame, each with its own shader inputs, go round the shader inputs' ring
// (512 KiB) more than twice: the writes wait for the draws of the last lap where they must, every draw
// keeps its own vertices and colour, and no fresh store is made. The fixed-function draws send their
// block (2,304 bytes a submission); the effect draws (the material program's first technique) their
// "LightObj" and "Material" blocks (1,104 bytes), the colour the material's emissive one.
TEST_F(GlDeviceTest, SubmissionsGoingRoundTheRingsKeepTheirOwnData) {
  constexpr int kQuads = 1024;
  IDirect3DTexture9* white = Texture(1, 1, {255, 255, 255, 255});
  auto value = [](d3d9::EffectValueType type, std::vector<float> floats) {
    d3d9::EffectValue v;
    v.type = type;
    v.bytes.resize(floats.size() * 4);
    std::memcpy(v.bytes.data(), floats.data(), v.bytes.size());
    return v;
  };
  // An effect vertex: a pixel position, a normal, the vertex colour and a texture coordinate.
  struct EffectVertex {
    float x, y, z, nx, ny, nz;
    D3DCOLOR color;
    float u, v;
  };
  for (const bool effect : {false, true}) {
    SCOPED_TRACE(effect ? "effect draws" : "fixed-function draws");
    ASSERT_EQ(dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
    if (effect) {
      ASSERT_EQ(dev_->SetEffectProgram(kEffectProgramMaterialFirst), D3D_OK);
      const float s = 2.0f / static_cast<float>(kSize);  // pixels to clip space, y down
      dev_->SetEffectValue("mWV",
                           value(d3d9::EffectValueType::kMatrix, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
      dev_->SetEffectValue("mP",
                           value(d3d9::EffectValueType::kMatrix, {s, 0, 0, 0, 0, -s, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1}));
      dev_->SetEffectValue("mTex0",
                           value(d3d9::EffectValueType::kMatrix, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
      d3d9::EffectValue picture;
      picture.type = d3d9::EffectValueType::kTexture;
      picture.texture.Rebind(white);
      dev_->SetEffectValue("DecaleTex", picture);
      dev_->SetEffectValue("LightObj", value(d3d9::EffectValueType::kBlock, std::vector<float>(208, 0.0f)));
      dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
      dev_->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    } else {
      dev_->SetRenderState(D3DRS_TEXTUREFACTOR, 0);
      dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
      dev_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
      dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
      dev_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TFACTOR);
    }
    dev_->Backend().ResetStats();
    // One-pixel quads on a 32 × 32 grid; quad k has red k % 256 and green k / 256 (x 64).
    for (int k = 0; k < kQuads; ++k) {
      const int red = k % 256, green = k / 256 * 64;
      const auto x = static_cast<float>(k % 32), y = static_cast<float>(k / 32);
      if (effect) {
        std::vector<float> material(17, 0.0f);  // diffuse, ambient, specular, emissive, power
        material[12] = static_cast<float>(red) / 255.0f;
        material[13] = static_cast<float>(green) / 255.0f;
        material[15] = 1.0f;
        dev_->SetEffectValue("Material", value(d3d9::EffectValueType::kBlock, material));  // new shader inputs
        const EffectVertex q[4] = {{x - 0.5f, y - 0.5f, 0.5f, 0, 0, -1, 0xFFFFFFFFu, 0, 0},
                                   {x + 0.5f, y - 0.5f, 0.5f, 0, 0, -1, 0xFFFFFFFFu, 0, 0},
                                   {x - 0.5f, y + 0.5f, 0.5f, 0, 0, -1, 0xFFFFFFFFu, 0, 0},
                                   {x + 0.5f, y + 0.5f, 0.5f, 0, 0, -1, 0xFFFFFFFFu, 0, 0}};
        ASSERT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(EffectVertex)), D3D_OK);
      } else {
        const auto colour = 0xFF000000u | (static_cast<D3DCOLOR>(red) << 16) | (static_cast<D3DCOLOR>(green) << 8);
        dev_->SetRenderState(D3DRS_TEXTUREFACTOR, colour);  // new shader inputs: a submission each
        Quad(x, y, x + 1, y + 1, 0xFFFFFFFFu);
      }
    }
    Read();
    EXPECT_GE(dev_->Backend().Stats().submitted, static_cast<std::uint64_t>(kQuads));
    EXPECT_EQ(dev_->Backend().Stats().stores, 0u);
    int wrong = 0;
    for (int k = 0; k < kQuads; ++k) {
      const RgbaPixel c = At(static_cast<UINT>(k % 32), static_cast<UINT>(k / 32));
      if (c.r != k % 256 || c.g != k / 256 * 64) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
  dev_->SetEffectProgram(kEffectProgramNone);
  white->Release();
}

// One draw larger than a quarter of the vertex ring (8,192 one-pixel quads, 1.3 MiB) makes the ring
// a larger store once; the next frames of the same size go round it without another. (A ring makes
// its first store at its first write, so a small draw goes first.)
TEST_F(GlDeviceTest, ADrawLargerThanARingSegmentGrowsTheRingOnce) {
  constexpr int kQuads = 8192;
  std::vector<TVertex> v;
  v.reserve(static_cast<std::size_t>(kQuads) * 6);
  // Pass 0 covers the grid in red, pass 1 over it in the pixel's own green and blue.
  for (int k = 0; k < kQuads; ++k) {
    const int p = k % 4096, pass = k / 4096;
    const auto x = static_cast<float>(p % 64) - 0.5f, y = static_cast<float>(p / 64) - 0.5f;
    const D3DCOLOR c = pass == 0 ? 0xFFFF0000u : D3DCOLOR_ARGB(255, 0, p % 256, p / 16);
    const TVertex a{x, y, 0.5f, 1, c, 0, 0}, b{x + 1, y, 0.5f, 1, c, 0, 0}, d{x, y + 1, 0.5f, 1, c, 0, 0},
        e{x + 1, y + 1, 0.5f, 1, c, 0, 0};
    v.insert(v.end(), {a, b, d, d, b, e});
  }
  dev_->SetFVF(kTVertexFvf);
  ASSERT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, v.data(), sizeof(TVertex)), D3D_OK);
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);  // sends the draw
  dev_->Backend().ResetStats();
  for (int frame = 0; frame < 6; ++frame) {
    ASSERT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, kQuads * 2, v.data(), sizeof(TVertex)), D3D_OK);
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, frame % 2 == 0);  // sends the draw
  }
  Read();
  EXPECT_EQ(dev_->Backend().Stats().stores, 1u);
  int wrong = 0;
  for (int p = 0; p < 4096; ++p) {
    const RgbaPixel c = At(static_cast<UINT>(p % 64), static_cast<UINT>(p / 64));
    if (c.r != 0 || c.g != p % 256 || c.b != p / 16) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}
