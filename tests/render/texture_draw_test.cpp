// Textured quads and planes drawn through the gl backend and read back.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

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

// A 16 × 16 picture whose channels run unevenly, for the glare's copies.
Rgba Glow(int x, int y) {
  return Rgba{static_cast<std::uint8_t>(x * 17), static_cast<std::uint8_t>(y * 16),
              static_cast<std::uint8_t>((x * y * 7) & 255), 255};
}

// Eight copies that each cover an s × s screen, stretched out toward the eight sides and corners.
std::vector<QuadRect> EightCopies(float s) {
  return {{-2, 0, s, s + 2}, {-4, 0, s, s + 4}, {0, -2, s + 2, s},    {0, -4, s + 4, s},
          {-2, -2, s, s},    {-4, -4, s, s},    {0, 0, s + 2, s + 2}, {0, 0, s + 4, s + 4}};
}

// Copies of a picture stretched over rectangles that cover the screen (the glare's copies), added:
// drawn at once they give the pixels of one additive draw per copy, with linear filtering, a dim tint
// that rounds in each copy, and sums that saturate. A copy that leaves part of the area uncovered is
// drawn alone, so the whole still matches.
TEST_F(TextureDrawTest, AddedCopiesGiveThePixelsOfOneDrawPerCopy) {
  const std::string path = WritePicture("bmp/glow.png", 16, 16, Glow);
  D3DTexture* t = nullptr;
  ASSERT_EQ(LoadTexture(path.c_str(), &t), D3D_OK);
  const float s = kSize;
  const QuadRect area{0, 0, s, s};
  const struct {
    const char* what;
    std::vector<QuadRect> rects;
    D3DCOLOR tint;
  } cases[] = {
      {"three", {{-3, 0, s, s + 5}, {0, -7.5f, s + 2.25f, s}, {-1, -1, s + 1, s + 1}}, 0xFF0F0F0Fu},
      {"eight, a dim tint", EightCopies(s), 0xFF060606u},
      {"eleven, saturating", std::vector<QuadRect>(11, QuadRect{-10, -20, s + 30, s + 5}), 0xFF404040u},
      {"one leaves a strip bare", {{-3, 0, s, s + 5}, {8, 0, s, s}}, 0xFF202020u},
  };
  dev_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  dev_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  dev_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  dev_->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF302010u, 1.0f, 0);
    for (const QuadRect& r : c.rects) ASSERT_EQ(D3DTexture::DrawQuad(t, &r, nullptr, c.tint), D3D_OK);
    const auto one_by_one = Screen();
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF302010u, 1.0f, 0);
    ASSERT_EQ(D3DTexture::DrawAddedCopies(t, c.rects.data(), c.rects.size(), area, nullptr, c.tint), D3D_OK);
    const auto at_once = Screen();
    ASSERT_EQ(at_once.size(), one_by_one.size());
    // The coordinates are interpolated over other triangles: a filter weight may round the other
    // way in a rare pixel, by one step.
    int differing = 0, largest = 0;
    for (std::size_t i = 0; i < at_once.size(); i += 4)
      for (std::size_t k = 0; k < 3; ++k) {
        const int d = std::abs(at_once[i + k] - one_by_one[i + k]);
        largest = std::max(largest, d);
        if (d != 0) ++differing;
      }
    EXPECT_LE(largest, 1);
    EXPECT_LE(differing, kSize * kSize / 100);
    EXPECT_NE(ScreenAt(at_once, kSize / 2, kSize / 2), (Rgba{0x30, 0x20, 0x10, 255}));  // the copies were added
  }
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  t->Release();
}

// The glare's darkened scene under its copies: a base laid texel for pixel over the area and the
// copies added over it give, in any case (the copies in one draw with the base, in more than one, or
// drawn alone), the pixels of the base drawn by itself and the copies added after it; the blend is
// left adding.
TEST_F(TextureDrawTest, CopiesOverABaseGiveThePixelsOfTheBaseDrawnFirst) {
  const std::string glow_path = WritePicture("bmp/glow.png", 16, 16, Glow);
  const std::string scene_path = WritePicture("bmp/scene.png", kSize, kSize, [](int x, int y) {
    return Rgba{static_cast<std::uint8_t>((x * 37 + y * 11) & 255), static_cast<std::uint8_t>((x * y) & 255),
                static_cast<std::uint8_t>(255 - x * 4), 255};
  });
  D3DTexture *glow = nullptr, *scene = nullptr;
  ASSERT_EQ(LoadTexture(glow_path.c_str(), &glow), D3D_OK);
  ASSERT_EQ(LoadTexture(scene_path.c_str(), &scene), D3D_OK);
  const float s = kSize;
  const QuadRect area{0, 0, s, s}, inner{4, 6, s - 8, s - 2};
  const struct {
    const char* what;
    QuadRect area;
    std::vector<QuadRect> rects;
  } cases[] = {
      {"eight in the base's draw", area, EightCopies(s)},
      {"eleven, saturating", area, std::vector<QuadRect>(11, QuadRect{-10, -20, s + 30, s + 5})},
      {"within the screen", inner, {{0, 0, s, s}, {2, 2, s - 4, s}}},
      {"one leaves a strip bare", area, {{-3, 0, s, s + 5}, {8, 0, s, s}}},
      {"none", area, {}},
  };
  dev_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  dev_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  dev_->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  dev_->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  const D3DCOLOR base_tint = 0xFFD9D9D9u, copy_tint = 0xFF303030u;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF302010u, 1.0f, 0);
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    ASSERT_EQ(D3DTexture::DrawQuad(scene, &c.area, &c.area, base_tint), D3D_OK);
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    ASSERT_EQ(D3DTexture::DrawAddedCopies(glow, c.rects.data(), c.rects.size(), c.area, nullptr, copy_tint), D3D_OK);
    const auto apart = Screen();
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF302010u, 1.0f, 0);
    dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    ASSERT_EQ(D3DTexture::DrawCopiesOverBase({scene, base_tint}, glow, c.rects.data(), c.rects.size(), c.area, nullptr,
                                             copy_tint),
              D3D_OK);
    const auto together = Screen();
    ASSERT_EQ(together.size(), apart.size());
    int differing = 0;
    for (std::size_t i = 0; i < together.size(); i += 4)
      for (std::size_t k = 0; k < 3; ++k)
        if (together[i + k] != apart[i + k]) ++differing;
    EXPECT_EQ(differing, 0);
    EXPECT_NE(ScreenAt(together, kSize / 2, kSize / 2), (Rgba{0x30, 0x20, 0x10, 255}));  // the base was drawn
    DWORD blend = 0, source = 0, destination = 0;
    dev_->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    dev_->GetRenderState(D3DRS_SRCBLEND, &source);
    dev_->GetRenderState(D3DRS_DESTBLEND, &destination);
    EXPECT_EQ(blend, static_cast<DWORD>(TRUE));
    EXPECT_EQ(source, static_cast<DWORD>(D3DBLEND_ONE));
    EXPECT_EQ(destination, static_cast<DWORD>(D3DBLEND_ONE));
  }
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  glow->Release();
  scene->Release();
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
