// The save screen's outlined slot texts drawn from their cached planes: one quad gives the screen
// what the twelve outline passes give, over a coloured background and at sub-pixel positions, and
// a plane is made once per text, colour and sub-pixel position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "device/d3d/d3d_application.h"
#include "device/font/d3d_font.h"
#include "render/gl_window.h"
#include "saveload/outline_planes.h"

namespace {

constexpr UINT kPlanesWidth = 256;
constexpr UINT kPlanesHeight = 96;
constexpr int kBand = kPlanesHeight / 2;  // the passes draw in the upper band, the plane in the lower

class OutlinePlanesRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kPlanesWidth, kPlanesHeight); }
  static void TearDownTestSuite() { gl_.close(); }

  void SetUp() override {
    IDirect3DDevice9* device = nullptr;
    ASSERT_TRUE(gl_.attach_device(app_, false, &device));
    Prepare();
    D3DFontDesc desc;
    desc.logfont.lfHeight = 20;
    desc.logfont.lfWeight = 700;
    desc.logfont.lfCharSet = 128;
    desc.logfont.lfQuality = 4;
    sorvane::font::SetFaceName(&desc.logfont, sorvane::wide_to_multibyte(u"ＭＳ ゴシック").c_str());
    ASSERT_EQ(CreateD3DFont(&font_, &desc, 0), S_OK);
  }
  void TearDown() override {
    planes_.Clear();
    if (font_ != nullptr) font_->Release();
    app_.ReleaseDevice();
  }

  // Blending as the screen draws text, over a coloured background.
  void Prepare() {
    IDirect3DDevice9* device = app_.device;
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF5080B0u, 1.0f, 0), D3D_OK);
  }
  // Reads the screen; counts the pixels of the upper band the passes changed, and gives the
  // largest difference between the bands.
  void Compare(int* outlined, int* worst) {
    Read();
    *outlined = 0, *worst = 0;
    for (int y = 0; y < kBand; ++y)
      for (int x = 0; x < static_cast<int>(kPlanesWidth); ++x) {
        const std::uint8_t* passes = At(x, y);
        const std::uint8_t* plane = At(x, y + kBand);
        if (passes[0] != 0x50 || passes[1] != 0x80 || passes[2] != 0xB0) ++*outlined;
        for (int k = 0; k < 3; ++k) *worst = std::max(*worst, std::abs(passes[k] - plane[k]));
      }
  }
  void Read() {
    IDirect3DSurface9* bb = nullptr;
    app_.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
    ASSERT_EQ(app_.device->ReadPixelsRGBA(bb, &pixels_), D3D_OK);
    bb->Release();
  }
  const std::uint8_t* At(int x, int y) const { return &pixels_[(static_cast<std::size_t>(y) * kPlanesWidth + x) * 4]; }

  static inline render_test::gl_window_t gl_;
  D3DApplication app_;
  D3DFont* font_ = nullptr;
  saveload::outline_planes_t planes_;
  std::vector<std::uint8_t> pixels_;
};

TEST_F(OutlinePlanesRenderTest, APlaneGivesWhatThePassesGive) {
  const std::string text = "No.012 " + sorvane::wide_to_multibyte(u"セーブ") + " 12:34";
  // An opaque ring and a half-transparent one, each at a whole and at a sub-pixel position.
  const struct {
    D3DCOLOR outline;
    float x, y;
  } cases[] = {{0xFF000000u, 8, 10}, {0x80FF2000u, 8.25f, 10.875f}, {0xFF000000u, 130.75f, 11.125f}};
  for (const auto& c : cases) {
    saveload::DrawOutlinePasses(font_, text, c.x, c.y, c.outline);
    ASSERT_TRUE(planes_.Draw(font_, text, c.x, c.y + kBand, c.outline));
  }
  int outlined = 0, worst = 0;
  Compare(&outlined, &worst);
  EXPECT_GT(outlined, 400);  // the rings did draw
  EXPECT_LE(worst, 2);       // rounding of the plane's eight bits only
}

TEST_F(OutlinePlanesRenderTest, APlaneIsMadeOncePerTextColourAndSubPixelPosition) {
  const std::string text = "2026/12/13";
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(planes_.Draw(font_, text, 10, 10, 0xFF000000u));
    ASSERT_TRUE(planes_.Draw(font_, text, 40, 50, 0xFF000000u));  // moved by whole pixels: the same plane
  }
  EXPECT_EQ(planes_.Count(), 1u);
  ASSERT_TRUE(planes_.Draw(font_, text, 10, 10, 0xFF303030u));  // the disabled cell's colour
  ASSERT_TRUE(planes_.Draw(font_, text, 10.875f, 10, 0xFF000000u));
  ASSERT_TRUE(planes_.Draw(font_, "2026/12/14", 10, 10, 0xFF000000u));
  EXPECT_EQ(planes_.Count(), 4u);
  // Half a pixel off the grid: drawn straight by the caller, no plane made.
  EXPECT_FALSE(planes_.Draw(font_, text, 10.5f, 10, 0xFF000000u));
  EXPECT_FALSE(planes_.Draw(font_, text, 10, 20.5f, 0xFF000000u));
  EXPECT_EQ(planes_.Count(), 4u);
}

}  // namespace

namespace {

// A device reset takes the planes' render targets: they are dropped with it and made again on the
// next draw, which still gives what the passes give.
TEST_F(OutlinePlanesRenderTest, PlanesAreMadeAgainAfterADeviceReset) {
  const std::string text = "No.012 12:34";
  ASSERT_TRUE(planes_.Draw(font_, text, 8, 10 + kBand, 0xFF000000u));
  ASSERT_EQ(planes_.Count(), 1u);
  ASSERT_EQ(app_.Reset(), D3D_OK);
  EXPECT_EQ(planes_.Count(), 0u);
  Prepare();
  saveload::DrawOutlinePasses(font_, text, 8, 10, 0xFF000000u);
  ASSERT_TRUE(planes_.Draw(font_, text, 8, 10 + kBand, 0xFF000000u));
  EXPECT_EQ(planes_.Count(), 1u);
  int outlined = 0, worst = 0;
  Compare(&outlined, &worst);
  EXPECT_GT(outlined, 200);
  EXPECT_LE(worst, 2);
}

}  // namespace
