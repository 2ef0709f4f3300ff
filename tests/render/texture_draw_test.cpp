// Textured quads and planes drawn through the gl backend and read back.
#include <cmath>

#include "device/plane/d3d_plane.h"
#include "render/texture_render_support.h"

namespace texture_test {
namespace {

using TextureDrawTest = GlTextureEnv;

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kBlack{0, 0, 0, 255};

// A 4 × 1 picture: red, green, blue, white.
Rgba Strip(int x, int) {
  const Rgba colours[4] = {kRed, kGreen, kBlue, kWhite};
  return colours[x];
}

TEST_F(TextureDrawTest, QuadSamplesTheSourceTexels) {
  const std::string path = WritePicture("bmp/strip.png", 4, 1, Strip);
  D3DTexture* t = nullptr;
  ASSERT_EQ(LoadTexture(path.c_str(), &t), D3D_OK);
  struct Case {
    const char* what;
    QuadRect source;
    bool whole;
    float angle;
    Rgba expect[8];  // the colours of pixel columns 0..7
  };
  const float pi = 3.14159265f;
  const Case cases[] = {
      {"right half", {2, 0, 4, 1}, false, 0, {kBlue, kBlue, kBlue, kBlue, kWhite, kWhite, kWhite, kWhite}},
      {"right half mirrored", {4, 0, 2, 1}, false, 0, {kWhite, kWhite, kWhite, kWhite, kBlue, kBlue, kBlue, kBlue}},
      {"negative width wraps mirrored",
       {0, 0, -4, 1},
       false,
       0,
       {kWhite, kWhite, kBlue, kBlue, kGreen, kGreen, kRed, kRed}},
      {"whole picture", {}, true, 0, {kRed, kRed, kGreen, kGreen, kBlue, kBlue, kWhite, kWhite}},
      {"half turn", {2, 0, 4, 1}, false, pi, {kWhite, kWhite, kWhite, kWhite, kBlue, kBlue, kBlue, kBlue}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    const QuadRect dest{8, 8, 16, 16};
    ASSERT_EQ(D3DTexture::DrawQuad(t, &dest, c.whole ? nullptr : &c.source, 0xFFFFFFFFu, c.angle), D3D_OK);
    const auto screen = Screen();
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(ScreenAt(screen, 8 + x, 8), c.expect[x]) << "column " << x;
      EXPECT_EQ(ScreenAt(screen, 8 + x, 15), c.expect[x]) << "column " << x;
    }
    EXPECT_EQ(ScreenAt(screen, 7, 8), kBlack);
    EXPECT_EQ(ScreenAt(screen, 16, 8), kBlack);
    EXPECT_EQ(ScreenAt(screen, 8, 16), kBlack);
  }
  // Integer rectangles and a tint: the colour modulates the texels.
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  const RECT dest{0, 0, 4, 4}, source{3, 0, 4, 1};
  ASSERT_EQ(D3DTexture::Draw(t, &dest, &source, 0xFF808080u), D3D_OK);
  const Rgba tinted = ScreenAt(Screen(), 2, 2);
  EXPECT_NEAR(tinted.r, 128, 2);
  EXPECT_NEAR(tinted.b, 128, 2);
  t->Release();
}

TEST_F(TextureDrawTest, UntexturedQuadAndUserMemoryStrip) {
  const QuadRect dest{2, 2, 6, 6};
  ASSERT_EQ(D3DTexture::DrawQuad(nullptr, &dest, nullptr, 0xFF00FF00u), D3D_OK);
  auto screen = Screen();
  EXPECT_EQ(ScreenAt(screen, 2, 2), kGreen);
  EXPECT_EQ(ScreenAt(screen, 5, 5), kGreen);
  EXPECT_EQ(ScreenAt(screen, 6, 6), kBlack);

  struct V {
    float x, y, z, rhw;
    D3DCOLOR c;
  };
  const V strip[4] = {{19.5f, 19.5f, 0, 1, 0xFF0000FFu},
                      {23.5f, 19.5f, 0, 1, 0xFF0000FFu},
                      {19.5f, 23.5f, 0, 1, 0xFF0000FFu},
                      {23.5f, 23.5f, 0, 1, 0xFF0000FFu}};
  ASSERT_EQ(D3DTexture::DrawPrimitive(nullptr, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, strip, sizeof(V)), D3D_OK);
  screen = Screen();
  EXPECT_EQ(ScreenAt(screen, 20, 20), kBlue);
  EXPECT_EQ(ScreenAt(screen, 23, 23), kBlue);
  EXPECT_EQ(ScreenAt(screen, 24, 24), kBlack);
}

TEST_F(TextureDrawTest, PlaneDrawsItsPictureScaledAndFaded) {
  const std::string path = WritePicture(
      "bmp/quads.png", 4, 4, [](int x, int y) { return x < 2 ? (y < 2 ? kRed : kGreen) : (y < 2 ? kBlue : kWhite); });
  D3DPlane* p = new D3DPlane();
  ASSERT_EQ(p->LoadTexture(path.c_str(), D3DPlane::kLoadShared), D3D_OK);
  p->x = 10;
  p->y = 20;
  p->scale_x = p->scale_y = 2;
  p->filter = D3DTEXF_POINT;
  p->snap = true;  // whole pixels: the scaled quad covers exactly 8 × 8 pixel centres
  p->changed |= D3DPlane::kChangedPosition;
  ASSERT_EQ(p->Draw(true), D3D_OK);
  auto screen = Screen();
  EXPECT_EQ(ScreenAt(screen, 10, 20), kRed);
  EXPECT_EQ(ScreenAt(screen, 13, 23), kRed);
  EXPECT_EQ(ScreenAt(screen, 14, 20), kBlue);
  EXPECT_EQ(ScreenAt(screen, 10, 24), kGreen);
  EXPECT_EQ(ScreenAt(screen, 17, 27), kWhite);
  EXPECT_EQ(ScreenAt(screen, 18, 27), kBlack);
  EXPECT_EQ(ScreenAt(screen, 9, 20), kBlack);

  // Half alpha over black with source-alpha blending.
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  p->SetAlpha(0x80);
  ASSERT_EQ(p->Draw(true), D3D_OK);
  EXPECT_NEAR(ScreenAt(Screen(), 17, 27).r, 128, 2);
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  p->Release();
  EXPECT_EQ(TextureCount(), 0u);
}

}  // namespace
}  // namespace texture_test
