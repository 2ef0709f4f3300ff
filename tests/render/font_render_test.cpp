// Text drawn through the gl backend headless: a line of ASCII and kana lands where it was measured,
// in the colour its tags give.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "device/d3d/d3d_application.h"
#include "device/font/d3d_font.h"
#include "render/gl_window.h"

namespace {

// Draws strings with a D3DFont into a small back buffer, reads the pixels back and judges them by
// counting and bounding the lit ones, with no golden picture. The window lasts for the whole
// suite, while each test gets its own device, cleared to black, and its own font. Read has to come
// after DrawAt and before Lit or At, because those two index the copy that Read leaves in pixels_.
constexpr UINT kFontWidth = 256;
constexpr UINT kFontHeight = 64;

struct GlyphBox {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // lit pixels, right/bottom exclusive
  int count = 0;
  // The box starts inverted, so the first pixel sets all four edges: (5, 7) gives left 5, top 7,
  // right 6, bottom 8. An empty box keeps its inverted edges, and its count of 0 tells it apart.
  void Add(int x, int y) {
    left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
    ++count;
  }
};

class FontRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kFontWidth, kFontHeight); }
  static void TearDownTestSuite() { gl_.close(); }

  void SetUp() override {
    IDirect3DDevice9* device = nullptr;
    ASSERT_TRUE(gl_.attach_device(app_, false, &device));
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // Over the black clear, a glyph's soft edge comes out in proportion to its alpha: white at
    // alpha 96 of 255 leaves 96 in each channel, which Lit does not count.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);

    D3DFontDesc desc;
    desc.logfont.lfHeight = 24;
    desc.logfont.lfWeight = 400;
    desc.logfont.lfCharSet = 128;
    desc.logfont.lfQuality = 4;
    sorvane::font::SetFaceName(&desc.logfont, sorvane::wide_to_multibyte(u"ＭＳ ゴシック").c_str());
    ASSERT_EQ(CreateD3DFont(&font_, &desc, 0), S_OK);
  }
  void TearDown() override {
    // TearDown also runs when an assertion stops SetUp early, so the font may still be null. It is
    // released before the device.
    if (font_ != nullptr) font_->Release();
    app_.ReleaseDevice();
  }

  void Read() {
    // GetBackBuffer adds a reference to the surface, which the Release below gives back.
    IDirect3DSurface9* bb = nullptr;
    app_.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
    ASSERT_EQ(app_.device->ReadPixelsRGBA(bb, &pixels_), D3D_OK);
    bb->Release();
  }
  // Lit pixels (any channel above 96) inside columns [x0, x1).
  GlyphBox Lit(int x0 = 0, int x1 = kFontWidth) const {
    GlyphBox box;
    for (int y = 0; y < static_cast<int>(kFontHeight); ++y)
      for (int x = x0; x < x1; ++x) {
        // Rows are packed with four bytes to a pixel, so (20, 16) starts at byte (16 * 256 + 20) *
        // 4 = 16464.
        const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * kFontWidth + x) * 4];
        if (p[0] > 96 || p[1] > 96 || p[2] > 96) box.Add(x, y);
      }
    return box;
  }
  const std::uint8_t* At(int x, int y) const { return &pixels_[(static_cast<std::size_t>(y) * kFontWidth + x) * 4]; }

  static inline render_test::gl_window_t gl_;
  D3DApplication app_;
  D3DFont* font_ = nullptr;
  std::vector<std::uint8_t> pixels_;
};

TEST_F(FontRenderTest, MixedLineLandsWhereMeasured) {
  const std::string kana = sorvane::wide_to_multibyte(u"あい");
  const std::string text = "Ab" + kana + "12";
  const int x = 20, y = 16;
  ASSERT_EQ(font_->DrawAt(static_cast<float>(x), static_cast<float>(y), text.data(), text.data() + text.size()),
            D3D_OK);
  Read();
  const D3DXVECTOR2 size = font_->GetTextSize(text.data(), text.data() + text.size());
  D3DFont::SSharedObject* shared = font_->Shared();
  const float ascii = shared->Advance(U'A') + shared->Advance(U'b');
  const float kana_width = shared->Advance(U'あ') + shared->Advance(U'い');
  // The measured width must be exactly the sum of the six advances, with nothing added between
  // glyphs.
  EXPECT_FLOAT_EQ(size.x, ascii + kana_width + shared->Advance(U'1') + shared->Advance(U'2'));

  // Everything drawn lies in the measured box (a pixel of anti-aliasing allowed).
  const GlyphBox all = Lit();
  // Stops the test here if almost nothing was drawn, before the box's edges are compared.
  ASSERT_GT(all.count, 100);
  EXPECT_GE(all.left, x - 1);
  EXPECT_LE(all.right, x + static_cast<int>(size.x) + 1);
  EXPECT_GE(all.top, y - 1);
  EXPECT_LE(all.bottom, y + static_cast<int>(size.y) + 1);
  // The ink spreads over the line: it starts near the pen and ends near the measured width.
  EXPECT_LE(all.left, x + 3);
  EXPECT_GE(all.right, x + static_cast<int>(size.x) - 6);

  // The kana fill their own columns, from top to bottom of a full-width glyph.
  const int kana_left = x + static_cast<int>(ascii);
  const GlyphBox kanas = Lit(kana_left, kana_left + static_cast<int>(kana_width));
  EXPECT_GT(kanas.count, 60);
  EXPECT_GE(kanas.bottom - kanas.top, 16) << "kana glyphs are nearly as tall as the em";
  // Columns 0 to 18 must stay dark; column 19 is left out for anti-aliasing.
  EXPECT_EQ(Lit(0, x - 1).count, 0);
}

TEST_F(FontRenderTest, ColourTagColoursTheGlyphs) {
  const std::string text = "[ff0000]" + sorvane::wide_to_multibyte(u"あ") + "[]" + sorvane::wide_to_multibyte(u"あ");
  ASSERT_EQ(font_->DrawAt(10, 10, text.data(), text.data() + text.size()), D3D_OK);
  Read();
  const int advance = static_cast<int>(font_->Shared()->Advance(U'あ'));
  int red = 0, white = 0, other = 0;
  for (int yy = 0; yy < static_cast<int>(kFontHeight); ++yy)
    for (int xx = 0; xx < static_cast<int>(kFontWidth); ++xx) {
      const std::uint8_t* q = At(xx, yy);
      // Red and white ink both have a high red channel, so this one check drops the background and
      // the soft edges of either.
      if (q[0] < 200) continue;  // solid pixels only
      if (q[1] < 40 && q[2] < 40) {
        ++red;
        // The tags take up no width: the first glyph starts at 10 and the second one advance
        // later, with a pixel of overlap allowed at the boundary.
        EXPECT_LT(xx, 10 + advance + 1);
      } else if (q[1] > 200 && q[2] > 200) {
        ++white;
        EXPECT_GE(xx, 10 + advance - 1);
      } else {
        ++other;
      }
    }
  EXPECT_GT(red, 30);
  EXPECT_GT(white, 30);
}

}  // namespace
