// The inline markup of drawn text: colour tags, resets, icons, angle tags, escapes, and everything
// that is not a well-formed tag drawn as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/font/font_flags.h"
#include "device/font/text_layout.h"
#include "device/font/text_markup.h"
#include "device/font/user_icon.h"
#include "font_test_support.h"

using sorvane::font::kIconPage;
using sorvane::font::LayoutStyle;
using sorvane::font::LayoutText;
using sorvane::font::TextLayout;
using sorvane::font::TextQuad;

namespace {

// What a quad shows: a character (by code) or an icon cell (by source rectangle), and its colour.
struct Drawn {
  char32_t code;  // 0 for an icon
  DWORD colour;
  bool operator==(const Drawn&) const = default;
};

std::vector<Drawn> Lay(const std::string& text, DWORD colour, DWORD flags = 0, const D3DFont_UserIcon* icons = nullptr,
                       TextLayout* keep = nullptr) {
  font_test::FixedGlyphs glyphs;
  LayoutStyle style;
  style.colour = colour;
  style.flags = flags;
  style.icons = icons;
  TextLayout layout;
  LayoutText(glyphs, text.data(), text.data() + text.size(), style, true, &layout);
  std::vector<Drawn> drawn;
  for (const TextQuad& q : layout.quads) {
    drawn.push_back({q.page == kIconPage ? 0 : static_cast<char32_t>(q.src_left), q.colour});
  }
  if (keep != nullptr) *keep = layout;
  return drawn;
}

// A sheet of 4 × 2 cells of 16 pixels; the texture pointer is never touched by layout.
D3DFont_UserIcon Sheet() {
  D3DFont_UserIcon sheet;
  sheet.sheet.texture = reinterpret_cast<IDirect3DTexture9*>(0x1);
  sheet.sheet.image_width = 64;
  sheet.sheet.image_height = 32;
  sheet.sheet.texture_width = 64;
  sheet.sheet.texture_height = 32;
  sheet.cell_width = sheet.cell_height = 16;
  sheet.count = 0;
  return sheet;
}

struct MarkupCase {
  const char* name;
  std::string text;
  DWORD colour;
  std::vector<Drawn> expected;
};

TEST(FontMarkup, ColourTagsEscapesAndLiteralBrackets) {
  constexpr DWORD W = 0xFFFFFFFF;
  const std::vector<MarkupCase> cases = {
      {"six digits then reset", "[ff0000]a[]b", W, {{U'a', 0xFFFF0000}, {U'b', W}}},
      {"tag alpha times drawing alpha", "[80ff0000]a[]b", 0x80FFFFFF, {{U'a', 0x40FF0000}, {U'b', 0x80FFFFFF}}},
      {"six digits keep the drawing alpha", "[00ff00]a", 0x80FFFFFF, {{U'a', 0x8000FF00}}},
      {"short hex run", "[f]a", W, {{U'a', 0xFF00000F}}},
      {"escaped bracket", "\\[x", W, {{U'[', W}, {U'x', W}}},
      {"escaped backslash", "\\\\a", W, {{U'\\', W}, {U'a', W}}},
      {"trailing backslash", "a\\", W, {{U'a', W}, {U'\\', W}}},
      {"unclosed bracket",
       "[ff0000a",
       W,
       {{U'[', W}, {U'f', W}, {U'f', W}, {U'0', W}, {U'0', W}, {U'0', W}, {U'0', W}, {U'a', W}}},
      {"non-hex in brackets", "[ok]", W, {{U'[', W}, {U'o', W}, {U'k', W}, {U']', W}}},
      {"nine digits",
       "[123456789]",
       W,
       {{U'[', W},
        {U'1', W},
        {U'2', W},
        {U'3', W},
        {U'4', W},
        {U'5', W},
        {U'6', W},
        {U'7', W},
        {U'8', W},
        {U'9', W},
        {U']', W}}},
      {"empty braces", "{}", W, {{U'{', W}, {U'}', W}}},
      {"unclosed angle", "a<b", W, {{U'a', W}, {U'<', W}, {U'b', W}}},
      {"two numbers are no angle tag", "<1,2>", W, {{U'<', W}, {U'1', W}, {U',', W}, {U'2', W}, {U'>', W}}},
      // 0x83 0x5C ("ソ") ends in the backslash byte: one character, no escape of the "[".
      {"trail byte 0x5C is no escape", font_test::Cp932(u"ソ") + "[ff0000]a", W, {{U'ソ', W}, {U'a', 0xFFFF0000}}},
      {"half-width katakana", "\xB6", W, {{U'ｶ', W}}},
      {"lead byte without its trail byte", "a\x82", W, {{U'a', W}, {U'\uFFFD', W}}},
      {"escaped double-byte character", "\\" + font_test::Cp932(u"あ") + "b", W, {{U'あ', W}, {U'b', W}}},
  };
  for (const MarkupCase& c : cases) {
    EXPECT_EQ(Lay(c.text, c.colour), c.expected) << c.name;
  }
}

TEST(FontMarkup, PlainColourFlagReadsTagsButDrawsOneColour) {
  constexpr DWORD C = 0x80102030;
  const std::vector<Drawn> expected = {{U'a', C}, {U'b', C}};
  EXPECT_EQ(Lay("[ff0000]a[]b", C, sorvane::font::kFlagPlainColour), expected);
}

TEST(FontMarkup, IconTagDrawsItsCellFromTheSheet) {
  const D3DFont_UserIcon sheet = Sheet();
  TextLayout layout;
  const std::vector<Drawn> drawn = Lay("a{03}b{5}", 0x80FFFFFF, 0, &sheet, &layout);
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[1], (Drawn{0, 0x80FFFFFF})) << "icons are drawn white with the drawing alpha";
  const TextQuad& icon3 = layout.quads[1];
  EXPECT_EQ(icon3.page, kIconPage);
  EXPECT_FLOAT_EQ(icon3.src_left, 48);  // cell 3: fourth of the first row
  EXPECT_FLOAT_EQ(icon3.src_top, 0);
  EXPECT_FLOAT_EQ(icon3.src_right, 64);
  EXPECT_FLOAT_EQ(icon3.src_bottom, 16);
  EXPECT_FLOAT_EQ(icon3.left, 10);  // after "a"
  EXPECT_FLOAT_EQ(icon3.right, 26);
  EXPECT_FLOAT_EQ(icon3.top, 2);  // centred in the 20-pixel cell
  const TextQuad& icon5 = layout.quads[3];
  EXPECT_FLOAT_EQ(icon5.src_left, 16);  // cell 5: second of the second row
  EXPECT_FLOAT_EQ(icon5.src_top, 16);
  EXPECT_FLOAT_EQ(layout.width, 10 + 16 + 10 + 16);
}

TEST(FontMarkup, IconPlacesWithoutPictures) {
  D3DFont_UserIcon sheet = Sheet();
  TextLayout layout;
  // Hidden icons and cells past the sheet keep their room but draw nothing.
  EXPECT_EQ(Lay("{0}a", 0xFFFFFFFF, sorvane::font::kFlagHideIcons, &sheet, &layout),
            (std::vector<Drawn>{{U'a', 0xFFFFFFFF}}));
  EXPECT_FLOAT_EQ(layout.quads[0].left, 16 + 1);
  EXPECT_EQ(Lay("{8}a", 0xFFFFFFFF, 0, &sheet, &layout).size(), 1u);
  EXPECT_FLOAT_EQ(layout.width, 26);
  // Without a sheet the tag is markup all the same, and takes no room.
  EXPECT_EQ(Lay("{03}a", 0xFFFFFFFF, 0, nullptr, &layout), (std::vector<Drawn>{{U'a', 0xFFFFFFFF}}));
  EXPECT_FLOAT_EQ(layout.width, 10);
  // Fitted icons are as high as the cell (20), width by the cell's proportions.
  sheet.cell_width = 32;
  sheet.count = 2;
  Lay("{1}", 0xFFFFFFFF, sorvane::font::kFlagFitIcons, &sheet, &layout);
  ASSERT_EQ(layout.quads.size(), 1u);
  EXPECT_FLOAT_EQ(layout.quads[0].bottom - layout.quads[0].top, 20);
  EXPECT_FLOAT_EQ(layout.quads[0].right - layout.quads[0].left, 40);
  EXPECT_TRUE(Lay("{2}", 0xFFFFFFFF, 0, &sheet, &layout).empty()) << "past the sheet's count";
}

TEST(FontMarkup, AngleTagTurnsAndMovesFollowingGlyphs) {
  TextLayout layout;
  Lay("a<90,2,-3>b<>c", 0xFFFFFFFF, 0, nullptr, &layout);
  ASSERT_EQ(layout.quads.size(), 3u);
  EXPECT_FLOAT_EQ(layout.quads[0].angle, 0);
  EXPECT_NEAR(layout.quads[1].angle, 3.14159265f / 2, 1e-5);
  EXPECT_FLOAT_EQ(layout.quads[1].left, 10 + 1 + 2);
  EXPECT_FLOAT_EQ(layout.quads[1].top, 16 - 14 - 3);
  EXPECT_FLOAT_EQ(layout.quads[1].pivot_x, 10 + 5 + 2);  // the middle of its advance, moved too
  EXPECT_FLOAT_EQ(layout.quads[2].angle, 0);
  EXPECT_FLOAT_EQ(layout.quads[2].left, 20 + 1);
  EXPECT_FLOAT_EQ(layout.width, 30) << "turning and moving glyphs leaves the advance alone";
  Lay("<-12.5>a", 0xFFFFFFFF, 0, nullptr, &layout);
  EXPECT_NEAR(layout.quads[0].angle, -12.5f * 3.14159265f / 180, 1e-5);
}

TEST(FontMarkup, EndColourCarriesTheLastTag) {
  TextLayout layout;
  Lay("[ff0000]a", 0xFFFFFFFF, 0, nullptr, &layout);
  EXPECT_EQ(layout.end_colour, 0xFFFF0000u);
  EXPECT_FLOAT_EQ(layout.end_x, 10);
}

}  // namespace
