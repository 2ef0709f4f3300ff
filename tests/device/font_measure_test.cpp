// Measuring text: advances per line, the line height per line, fixed pitch and whole pixels, with
// the fixed glyph source and with a real face.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "device/font/d3d_font.h"
#include "device/font/font_flags.h"
#include "device/font/text_layout.h"
#include "font_test_support.h"

using font_test::Cp932;
using sorvane::font::LayoutStyle;
using sorvane::font::LayoutText;
using sorvane::font::TextLayout;

namespace {

// Lays the text out at the given scale with the fixed glyph source, so sizes can be worked out by
// hand: 10 pixels for a single-byte character, 20 for any other, 22 for a line.
TextLayout Measure(const std::string& text, DWORD flags = 0, float sx = 1, float sy = 1) {
  font_test::FixedGlyphs glyphs;
  LayoutStyle style;
  style.flags = flags;
  style.scale_x = sx;
  style.scale_y = sy;
  TextLayout layout;
  LayoutText(glyphs, text.data(), text.data() + text.size(), style, false, &layout);
  return layout;
}

// The text holds CP932 bytes, and the expected size is in pixels at scale 1.
struct SizeCase {
  const char* name;
  std::string text;
  DWORD flags;
  float width, height;
};

TEST(FontMeasure, WidthIsTheWidestLineAndHeightALineHeightPerLine) {
  // "ab\ncde" is as wide as its longer line, 3 × 10 = 30, and 2 × 22 = 44 high. Empty text has
  // height 0, yet a trailing break adds a full line: "ab\n" is also 44 high.
  const std::vector<SizeCase> cases = {
      {"empty", "", 0, 0, 0},
      {"two full-width characters", Cp932(u"ＡＢ"), 0, 40, 22},
      {"two lines", "ab\ncde", 0, 30, 44},
      {"CR LF is one break", "ab\r\ncd", 0, 20, 44},
      {"a trailing break makes an empty line", "ab\n", 0, 20, 44},
      {"markup takes no room", "[ff0000]a[]b<30>c", 0, 30, 22},
      {"fixed pitch: half and whole pixel height", "a" + Cp932(u"あ"), sorvane::font::kFlagFixedPitch, 30, 22},
  };
  for (const SizeCase& c : cases) {
    const TextLayout layout = Measure(c.text, c.flags);
    EXPECT_FLOAT_EQ(layout.width, c.width) << c.name;
    EXPECT_FLOAT_EQ(layout.height, c.height) << c.name;
  }
}

TEST(FontMeasure, ScaleAndWholePixels) {
  // Three advances give 3 × 10 × 0.35 = 10.5, and one line gives 22 × 0.5 = 11.
  TextLayout layout = Measure("abc", 0, 0.35f, 0.5f);
  EXPECT_FLOAT_EQ(layout.width, 10.5f);
  EXPECT_FLOAT_EQ(layout.height, 11);
  // With whole pixels the width 10.5 becomes 11 and the height 22 × 0.55 = 12.1 becomes 13, so
  // sizes go up, not to the nearest. The sum is rounded, not each advance: three advances of 3.5
  // rounded up would give 12.
  layout = Measure("abc", sorvane::font::kFlagWholePixels, 0.35f, 0.55f);
  EXPECT_FLOAT_EQ(layout.width, 11);
  EXPECT_FLOAT_EQ(layout.height, 13);
}

// A real face: the width of "ＡＢ" is two advances of "Ａ", two lines are twice the line height.
TEST(FontMeasure, RealFaceAdvancesAndLines) {
  D3DFontDesc desc;
  desc.logfont.lfHeight = 24;
  desc.logfont.lfWeight = 400;
  desc.logfont.lfCharSet = 128;
  desc.logfont.lfQuality = 4;
  sorvane::font::SetFaceName(&desc.logfont, Cp932(u"ＭＳ ゴシック").c_str());
  D3DFont* font = nullptr;
  ASSERT_EQ(CreateD3DFont(&font, &desc, 0), S_OK);
  D3DFont::SSharedObject* shared = font->Shared();
  EXPECT_EQ(shared->PixelHeight(), 24);
  EXPECT_EQ(shared->CellHeight(), 24);
  EXPECT_EQ(font->line_height, 24);
  // The exact advance depends on the installed face, so later widths are multiples of this value.
  const float advance = shared->Advance(U'Ａ');
  EXPECT_GT(advance, 18.0f);
  const std::string ab = Cp932(u"ＡＢ");
  D3DXVECTOR2 size = font->GetTextSize(ab.data(), ab.data() + ab.size());
  EXPECT_FLOAT_EQ(size.x, 2 * advance);
  EXPECT_FLOAT_EQ(size.y, 24);
  const std::string two = ab + "\n" + ab;
  size = shared->GetTextSize(two.data(), two.data() + two.size(), 0, nullptr);
  EXPECT_FLOAT_EQ(size.x, 2 * advance);
  EXPECT_FLOAT_EQ(size.y, 2 * 24);
  // The handle's scale applies to its own measure.
  font->scale = D3DXVECTOR2(2, 0.5f);
  size = font->GetTextSize(ab.data(), ab.data() + ab.size());
  EXPECT_FLOAT_EQ(size.x, 4 * advance);
  EXPECT_FLOAT_EQ(size.y, 12);
  EXPECT_EQ(font->Release(), 0u);
}

}  // namespace
