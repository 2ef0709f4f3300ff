// Menu fonts: style choices, outline alpha, the punctuation swap and caption placement.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/settings/main_settings.h"
#include "device/font/font_description.h"
#include "menu2/balloon/balloon.h"
#include "menu2/font/item_text.h"
#include "menu2/font/make_font.h"
#include "menu2/grid/grid_menu.h"
#include "menu2/widget/widgets.h"
#include "menu2_fixture.h"
#include "platform/window_dpi.h"

namespace {

// NaN stands for "no outline given", so the style's own width is used, while a number is taken as
// it is. NaN is not equal to itself, so code receiving it has to test with isnan and not with ==.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The style decides face, charset, flags and the default outline; bold changes only the weight,
// 400 to 700. An outline passed in wins over the style's: style 2 has 0.35 by itself and 0.5 when
// asked. The face names are Shift_JIS bytes, as the LOGFONT holds them.
TEST(MakeFont, StyleChoices) {
  struct Case {
    int style;
    bool bold;
    float outline;
    const char* face;
    LONG weight;
    BYTE charset;
    float expect_outline;
    DWORD flags;
  };
  const Case cases[] = {
      {2, false, kNaN, "\x83\x81\x83\x43\x83\x8a\x83\x49", 400, 128, 0.35f, 3},  // メイリオ
      {0, false, kNaN, "Arial", 400, 0, 0.0f, 0},
      {0, true, 1.5f, "Arial", 700, 0, 1.5f, 0},
      {3, true, kNaN, "\x82\x6c\x82\x72\x20\x82\x6f\x96\xbe\x92\xa9", 700, 128, 0.0f, 0},  // ＭＳ Ｐ明朝
      {2, true, 0.5f, "\x83\x81\x83\x43\x83\x8a\x83\x49", 700, 128, 0.5f, 3},
  };
  for (const Case& c : cases) {
    const D3DFontDesc d = menu2::MakeFontDescription(24, c.style, c.bold, c.outline);
    EXPECT_EQ(sorvane::font::FaceName(d.logfont), c.face) << c.style;
    EXPECT_EQ(d.logfont.lfHeight, 24);
    EXPECT_EQ(d.logfont.lfWeight, c.weight) << c.style;
    EXPECT_EQ(d.logfont.lfCharSet, c.charset);
    EXPECT_EQ(d.logfont.lfQuality, 4) << "always antialiased";
    EXPECT_FLOAT_EQ(d.factor, c.expect_outline) << c.style;
    EXPECT_EQ(d.flags, c.flags) << c.style;
  }
  // The gothic style is one of the two faces, the same for regular and bold.
  const std::string gothic = sorvane::font::FaceName(menu2::MakeFontDescription(24, 1, false, kNaN).logfont);
  EXPECT_TRUE(gothic == "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e" ||
              gothic == "BIZ UD\x83\x53\x83\x56\x83\x62\x83\x4e")
      << gothic;
  // The style table's own entry has quality 3, yet the descriptions checked above have 4, so the
  // quality is set while the description is made and not taken from the table.
  EXPECT_EQ(menu2::FontStyleEntry(1, false, false)->logfont.lfQuality, 3);
  // A style that is not in the table gives no font, with no fallback to another style, so callers
  // have to check the result.
  EXPECT_EQ(menu2::MakeFont(24, 7, false, kNaN), nullptr);
}

// The handle wraps a shared font, and the style's flags and outline width have to arrive there and
// not only in the description.
TEST(MakeFont, MakesASharedFontThroughTheFaceMap) {
  auto font = menu2::MakeFont(24, 2, false, kNaN);
  ASSERT_TRUE(font) << "no installed face for the style";
  ASSERT_TRUE(font->Shared());
  EXPECT_EQ(font->Shared()->Flags(), 3u);
  EXPECT_FLOAT_EQ(font->Shared()->Description().factor, 0.35f);
}

// The value is fixed by the first font of the whole process, which an earlier test may have made.
// The comparison still holds then, because without a window the dots per inch are the same at any
// time.
TEST(MakeFont, TheFirstFontKeepsTheWindowsDotsPerInchForTheRun) {
  ASSERT_TRUE(menu2::MakeFont(24, 0, false, kNaN));
  const int kept = menu2::MenuFontDpi();
  EXPECT_EQ(kept, platform::WindowVerticalDpi());  // the test has no window: 96
  ASSERT_TRUE(menu2::MakeFont(12, 1, true, kNaN));
  EXPECT_EQ(menu2::MenuFontDpi(), kept);
}

// The outline fades faster than the text: alpha a gives a × (a / 255)^(8^0.25) / √8, cut to a
// whole number. For 255 that is 255 / 2.828 = 90.2, so 90; for 128 it is 128 × 0.314 / 2.828 =
// 14.2, so 14.
TEST(ItemText, OutlineAlpha) {
  struct Case {
    int a, expect;
  };
  for (const Case& c :
       {Case{255, 90}, Case{128, 14}, Case{0, 0},
        Case{254, static_cast<int>(std::trunc(254 * std::pow(254 / 255.0, std::pow(8.0, 0.25)) / std::sqrt(8.0)))}})
    EXPECT_EQ(menu2::OutlineAlpha(c.a), c.expect) << c.a;
}

// The two-byte marks 81 42 and 81 41 become the one-byte A1 and A4, but only as the last thing
// before trailing white space. The text has to be read in whole characters: in 83 81 42 the first
// two bytes are one character and 42 is a letter, so a plain byte search would find a mark that is
// not there.
TEST(ItemText, ClosingPunctuationIsSwappedForMeasuring) {
  struct Case {
    const char* text;
    const char* expect;
  };
  const Case cases[] = {
      {"\x82\xa9\x82\xc8\x81\x42", "\x82\xa9\x82\xc8\xa1"},  // かな。 → かな｡
      {"\x82\xa9\x81\x41  ", "\x82\xa9\xa4  "},              // trailing spaces kept
      {"\x82\xa9\x81\x41\x81\x40", "\x82\xa9\xa4\x81\x40"},  // a full-width space is white space too
      {"\x81\x42\x82\xa9", "\x81\x42\x82\xa9"},              // not at the end
      {"a\n\x81\x42", "a\n\x81\x42"},                        // no match across a line break
      {"\x82\xa9\x81\x42\r\n", "\x82\xa9\xa1\r\n"},          // a trailing line break is white space
      {"\x83\x81\x42", "\x83\x81\x42"},                      // 0x81 as a trail byte is no mark
  };
  for (const Case& c : cases) EXPECT_EQ(menu2::SwapClosingPunctuation(c.text), c.expect) << c.text;
}

// With the half-width option the caption is centred as if it ended in the narrower mark. The
// measured width shrinks, so the text starts further to the right than in the plain layout.
TEST(ItemText, ACentredCaptionIsCentredByItsHalfWidthMark) {
  auto font = menu2::MakeFont(24, 1, false, kNaN);
  ASSERT_TRUE(font);
  const std::string caption = "\x82\xa9\x82\xc8\x81\x42";  // かな。
  const menu2::item_cell_t cell{10, 20, 200, 40};
  menu2::item_text_cache_t plain, swapped;
  menu2::LayoutItemText(cell, menu2::kItemCentre, 1, font.get(), caption, &plain);
  menu2::LayoutItemText(cell, menu2::kItemCentre | menu2::kItemHalfWidthPunctuation, 1, font.get(), caption, &swapped);
  const std::string half = menu2::SwapClosingPunctuation(caption);
  // flags is state kept on the font handle, so it is set just for the measuring and put back to 0
  // before the handle is used again.
  font->flags = 0x10000;
  const float half_width = font->GetTextSize(half.data(), half.data() + half.size()).x;
  font->flags = 0;
  EXPECT_FLOAT_EQ(swapped.offset[0], (200 - half_width) * 0.5f);
  EXPECT_GT(swapped.offset[0], plain.offset[0]);
}

// Flags of 0 place the text at the left and halfway down. The cases show the single bits: 0x10000
// centres it across, 0x20000 moves it to the right edge, 0x100000 to the top and 0x200000 to the
// bottom. The offsets are relative to the cell, which lies at the origin here.
TEST(ItemText, PlacementOffsets) {
  auto font = menu2::MakeFont(20, 0, false, kNaN);
  ASSERT_TRUE(font);
  const std::string text = "Item";
  font->flags = 0x10000;
  const D3DXVECTOR2 size = font->GetTextSize(text.data(), text.data() + text.size());
  font->flags = 0;
  const menu2::item_cell_t cell{0, 0, 100, 50};
  struct Case {
    DWORD flags;
    float x, y;
  };
  for (const Case& c : {Case{0, 0, (50 - size.y) * 0.5f}, Case{0x10000, (100 - size.x) * 0.5f, (50 - size.y) * 0.5f},
                        Case{0x220000, 100 - size.x, 50 - size.y}, Case{0x120000, 100 - size.x, 0}}) {
    menu2::item_text_cache_t cache;
    menu2::LayoutItemText(cell, c.flags, 1, font.get(), text, &cache);
    EXPECT_FLOAT_EQ(cache.offset[0], c.x) << std::hex << c.flags;
    EXPECT_FLOAT_EQ(cache.offset[1], c.y) << std::hex << c.flags;
  }
}

// The tests that draw or make balloons need the full menu environment; the layout tests above get
// by with a font alone.
class ItemTextDraw : public menu2_test::Menu2Env {};

// Text in the cell's top-left corner needs no measuring, so that path draws and leaves the
// caller's cache untouched, font and key alike. Other placements store the font in it. The return
// value says whether anything was drawn.
TEST_F(ItemTextDraw, TheCornerPlacementNeverMakesACache) {
  auto font = menu2::MakeFont(20, 0, false, kNaN);
  ASSERT_TRUE(font);
  menu2::item_text_cache_t cache;
  EXPECT_TRUE(menu2::DrawItemText(menu2::item_cell_t{0, 0, 100, 50}, menu2::kItemTop, 7, font.get(), 0xFFFFFFFF,
                                  0xFF000000, 0, 0, "Item", -1, &cache));
  EXPECT_EQ(cache.font, nullptr);
  EXPECT_EQ(cache.key, 0u);
  EXPECT_TRUE(menu2::DrawItemText(menu2::item_cell_t{0, 0, 100, 50}, 0, 7, font.get(), 0xFFFFFFFF, 0xFF000000, 0, 0,
                                  "Item", -1, &cache));
  EXPECT_EQ(cache.font, font.get());
  // Transparent text or an empty caption draws nothing.
  EXPECT_FALSE(menu2::DrawItemText(menu2::item_cell_t{0, 0, 100, 50}, 0, 7, font.get(), 0x00FFFFFF, 0, 0, 0, "Item", -1,
                                   &cache));
  EXPECT_FALSE(
      menu2::DrawItemText(menu2::item_cell_t{0, 0, 100, 50}, 0, 7, font.get(), 0xFFFFFFFF, 0, 0, 0, "", -1, &cache));
}

// The grid menu's default drawer keeps no cache for an item at its cell's corner, and its default
// balloon points its tail as the hook's parameter asks (0 automatic, 1 up, 2 down).
TEST_F(ItemTextDraw, TheDefaultDrawerAndBalloonFollowTheirParameters) {
  menu2::CMenu2 menu(0, 0, 200, 100);
  menu.font = menu2::MakeFont(20, 0, false, kNaN);
  ASSERT_TRUE(menu.font);
  menu2::CMenu2Item corner(static_cast<int>(menu2::kItemTop), "Item", any::CAny());
  menu2::CMenu2Item centred(0, "Item", any::CAny());
  // Both items go through the same drawer and differ only in their placement flags, so the cache
  // pointer depends on the flags alone.
  menu2::DefaultItemDraw(menu, menu2::CMenu2::SDrawParam{&corner, 0, 0, {0, 0, 100, 50}, 0});
  menu2::DefaultItemDraw(menu, menu2::CMenu2::SDrawParam{&centred, 0, 1, {0, 50, 100, 50}, 0});
  EXPECT_EQ(corner.drawCache, nullptr);
  EXPECT_NE(centred.drawCache, nullptr);

  sorvane::settings::MainSettingValues().Set("BalloonEnable", 1);
  WritePicture("bmp/balloon.png", 64, 64);
  auto& root = menu2::CWidgets::Root();
  centred.help = "help";
  const struct {
    int state;
    unsigned tail;
  } runs[] = {{0, 0}, {1, CBalloon::kTailUp}, {2, CBalloon::kTailDown}};
  for (const auto& run : runs) {
    // The hook only leaves a request behind and returns its id, which is not 0. The balloon comes
    // into being when the request's creator runs, so the test calls that itself and takes
    // ownership of the result.
    ASSERT_NE(menu2::DefaultItemBalloon(menu, menu2::CMenu2::SBalloonParam{&centred, {0, 50, 100, 50}, run.state}), 0u);
    ASSERT_TRUE(root.pendingTip);
    const balloon_ptr balloon(root.pendingTip->creator());
    ASSERT_TRUE(balloon) << run.state;
    EXPECT_EQ(balloon->flags & (CBalloon::kTailUp | CBalloon::kTailDown), run.tail) << run.state;
    // Clears the waiting request, so that the next run's check of pendingTip cannot pass on this
    // one.
    root.CancelTip(0);
  }
}

// An empty help text asks for nothing and returns 0. Otherwise x is the middle of the cell, 10 +
// 100 / 2 = 60, and y fits half the height but at most 16 below the top: 20 + 10 = 30 for a height
// of 20, and 20 + 16 = 36 for a height of 60.
TEST(ItemTip, AskedAtTheTopMiddleOfTheCellOnlyForAHelpText) {
  sorvane::settings::MainSettingValues().Set("BalloonEnable", 1);
  auto& root = menu2::CWidgets::Root();
  EXPECT_EQ(menu2::RequestItemTip("", menu2::item_cell_t{10, 20, 100, 60}, 1), 0u);
  struct Case {
    float h;
    LONG y;
  };
  for (const Case& c : {Case{60, 36}, Case{20, 30}}) {
    const std::uint32_t id = menu2::RequestItemTip("help", menu2::item_cell_t{10, 20, 100, c.h}, 1);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(root.pendingTip);
    EXPECT_EQ(root.pendingTip->x, 60);
    EXPECT_EQ(root.pendingTip->y, c.y) << c.h;
  }
  // The root widget is shared by the whole process, so the last request is removed before another
  // test looks at it.
  root.CancelTip(0);
}

}  // namespace
