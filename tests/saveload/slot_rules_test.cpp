// The rules of the save and load screen without drawing: layout numbers, newest slots,
// selectability per mode, the comment cut, page steps, the drag threshold and what drags do.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "saveload/save_load_layout.h"
#include "saveload/slot_rules.h"
#include "system/system_services.h"

namespace {

using namespace saveload;

// Checks the layout at scale 1 with no offset, once for 10 tabs and once for 12. The numbers
// depend on each other, so changing one usually moves several: two cells of 450 fill the area's
// width of 900, five of 110 fill its height of 550, and that height plus the tab height of 30
// gives the panel's 580.
TEST(SaveLoadLayout, At1280x720) {
  const save_load_layout_t save = MakeSaveLoadLayout(1.0, 0, 0, 10, 1280);
  const save_load_layout_t load = MakeSaveLoadLayout(1.0, 0, 0, 12, 1280);
  const int fonts[8] = {19, 20, 23, 23, 19, 15, 15, 28};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(save.font_sizes[i], fonts[i]) << i;
  EXPECT_EQ(save.tab_inset, 75);
  EXPECT_EQ(save.tab_height, 30);
  EXPECT_EQ(save.title_indent, 38);
  EXPECT_EQ(save.comment_indent, 15);
  EXPECT_EQ(save.cell_width, 450);
  EXPECT_EQ(save.cell_height, 110);
  EXPECT_EQ(save.area_width, 900);
  EXPECT_EQ(save.area_height, 550);
  EXPECT_EQ(save.tab_bar_width, 825);
  // The tabs share the bar's width and the fraction is dropped: 825 / 10 = 82.5 becomes 82, and
  // 825 / 12 = 68.75 becomes 68.
  EXPECT_EQ(save.tab_width, 82);
  EXPECT_EQ(load.tab_width, 68);
  EXPECT_EQ(save.panel_width, 900);
  EXPECT_EQ(save.panel_height, 580);
  EXPECT_EQ(save.panel_x, 255);
  EXPECT_EQ(save.panel_y, 85);
  EXPECT_FLOAT_EQ(save.title_x, 127.5f);
  EXPECT_FLOAT_EQ(save.title_y, 20);
  EXPECT_EQ(save.mode_x, 107);
  EXPECT_FLOAT_EQ(save.mode_gap, 52);
  // The menu sits below the title picture: title_y, then the height passed in, then mode_gap, here
  // 112. A height of 0 does not give 20 + 0 + 52 = 72 but 85, the same number as panel_y.
  EXPECT_FLOAT_EQ(ModeMenuY(save, 40), 20 + 40 + 52);
  EXPECT_FLOAT_EQ(ModeMenuY(save, 0), 85);
  EXPECT_EQ(save.bin_anchor_x, 1171);
  EXPECT_EQ(save.bin_anchor_y, 657);
  EXPECT_EQ(save.command_x, 107);
  EXPECT_EQ(save.command_y, 582);
  EXPECT_EQ(save.tab_bar_x, 330);
  EXPECT_EQ(save.tab_bar_y, 80);
  EXPECT_EQ(save.area_x, 255);
  EXPECT_EQ(save.area_y, 115);
  EXPECT_EQ(save.thumb_width, 166);
  EXPECT_EQ(save.thumb_height, 94);
  EXPECT_EQ(save.margin, 8);
  // The thumbnail is placed from the right edge of the cell: 450 - 166 - 8 = 276. Its height is
  // the cell's less a margin above and below, 110 - 16 = 94.
  EXPECT_EQ(save.thumb_x, 276);
  EXPECT_EQ(save.thumb_y, 8);
  EXPECT_FLOAT_EQ(save.prompt_x, 704);
  EXPECT_FLOAT_EQ(save.prompt_y, 16.5f);
  // The comment gets what is left between its indent and the thumbnail, less one margin: 276 - 15
  // - 8 = 253. A wider thumbnail therefore shortens the comments.
  EXPECT_EQ(save.comment_width, 253);
}

TEST(SaveLoadLayout, FollowsTheScaleAndTheLetterBox) {
  // A 1920 × 1080 window: everything half as large again, shifted by the offsets.
  const save_load_layout_t l = MakeSaveLoadLayout(1.5, 0, 0, 10, 1920);
  EXPECT_EQ(l.cell_width, 675);
  EXPECT_EQ(l.cell_height, 165);
  // At scale 1 the offsets are simply added to the positions: 255 + 100 = 355 for the panel's x,
  // 85 + 40 = 125 for its y and 115 + 40 = 155 for the area's y.
  const save_load_layout_t boxed = MakeSaveLoadLayout(1.0, 100, 40, 10, 1280);
  EXPECT_EQ(boxed.panel_x, 355);
  EXPECT_EQ(boxed.panel_y, 125);
  EXPECT_EQ(boxed.area_y, 155);
}

// The left edge is the title's centre less half of the drawn width, and the drawn width is the
// picture's width times the scale. At 1.25 a picture of 160 is drawn 200 wide, so it starts at 128
// - 100 = 28. The centre is set to 128 by hand because the layout's own 127.5 would bring a half
// into every result.
TEST(SaveLoadLayout, TheTitlePictureIsCentredOnTheTitlesCentre) {
  save_load_layout_t l = MakeSaveLoadLayout(1.0, 0, 0, 10, 1280);
  l.title_x = 128;
  EXPECT_FLOAT_EQ(TitleImageLeft(l, 160, 1.0), 48);
  // Half of an odd drawn width stays a half: the picture is not pushed right onto a whole pixel.
  EXPECT_FLOAT_EQ(TitleImageLeft(l, 161, 1.0), 47.5f);
  EXPECT_FLOAT_EQ(TitleImageLeft(l, 160, 1.25), 28);
}

// The page returned is the one that holds the newest player or suspend save, ten slots to a page:
// slot 27 is on page 2 and slot 110 on page 11. An automatic save does not move the page, so it
// stays 0 when newest is -1 even if newest_auto is found.
TEST(FindNewestSlots, PicksTheLatestPlayerOrSuspendSaveAndTheLatestAutoSave) {
  struct case_t {
    const char* name;
    std::map<int, long long> saves;  // slot -> time
    int page, newest, newest_auto;
  };
  const case_t cases[] = {
      {"none", {}, 0, -1, -1},
      {"slot 0 is skipped", {{0, 50}}, 0, -1, -1},
      {"player slot", {{3, 10}, {27, 30}, {15, 20}}, 2, 27, -1},
      {"a tie keeps the earlier slot", {{12, 30}, {45, 30}}, 1, 12, -1},
      {"the suspend save on page 11", {{5, 10}, {110, 40}}, 11, 110, -1},
      {"automatic saves apart", {{104, 90}, {101, 95}, {7, 10}}, 0, 7, 101},
      {"automatic tie keeps the earlier", {{106, 5}, {102, 5}}, 0, -1, 102},
  };
  for (const case_t& c : cases) {
    // The search asks for slots through this callback, so no save files are needed. A slot absent
    // from the map gives a default slot_state_t, which has to count as holding no save.
    const newest_slots_t n = FindNewestSlots([&c](int slot) {
      auto it = c.saves.find(slot);
      return it == c.saves.end() ? slot_state_t{} : slot_state_t{true, it->second};
    });
    EXPECT_EQ(n.page, c.page) << c.name;
    EXPECT_EQ(n.newest, c.newest) << c.name;
    EXPECT_EQ(n.newest_auto, c.newest_auto) << c.name;
  }
}

// The answer depends on screen, mode, slot number and whether the slot holds a save. The cases sit
// on the borders between the ranges: 0 to 99 are player slots, 100 begins the automatic ones, 110
// is the suspend save and the cells from 111 on are blank.
TEST(SlotSelectable, PerScreenAndMode) {
  struct case_t {
    int kind, mode, slot;
    bool valid, expected;
  };
  const case_t cases[] = {
      // Normal mode: saving takes player slots; loading takes any slot with a save.
      {kSaveScreen, kModeNormal, 0, false, true},
      {kSaveScreen, kModeNormal, 99, true, true},
      {kSaveScreen, kModeNormal, 100, true, false},
      {kLoadScreen, kModeNormal, 5, false, false},
      {kLoadScreen, kModeNormal, 105, true, true},
      {kLoadScreen, kModeNormal, 110, true, true},
      {kLoadScreen, kModeNormal, 111, false, false},
      // Copy source: any player or automatic save.
      {kLoadScreen, kModeCopySource, 104, true, true},
      {kLoadScreen, kModeCopySource, 110, true, false},
      {kLoadScreen, kModeCopySource, 4, false, false},
      // Move source: player saves only.
      {kLoadScreen, kModeMoveSource, 4, true, true},
      {kLoadScreen, kModeMoveSource, 104, true, false},
      // Delete: player saves; the suspend save is kept.
      {kLoadScreen, kModeDelete, 4, true, true},
      {kLoadScreen, kModeDelete, 4, false, false},
      {kLoadScreen, kModeDelete, 110, true, false},
      {kLoadScreen, kModeDelete, 104, true, false},
      // Destinations: any player slot, used or not.
      {kSaveScreen, kModeCopyTarget, 9, false, true},
      {kSaveScreen, kModeMoveTarget, 9, true, true},
      {kSaveScreen, kModeCopyTarget, 100, false, false},
      {kSaveScreen, kModeMoveTarget, 110, true, false},
      // The blank cells after the suspend slot never.
      {kLoadScreen, kModeCopyTarget, 115, false, false},
  };
  for (const case_t& c : cases)
    EXPECT_EQ(IsSlotSelectableInMode(c.kind, c.mode, c.slot, c.valid), c.expected)
        << "kind " << c.kind << " mode " << c.mode << " slot " << c.slot << " valid " << c.valid;
}

// The width function is passed in, so the cut can be checked without a font. The result is the
// longest run of whole characters from the start that is no wider than the limit.
TEST(CutToWidth, KeepsTheWholeCharactersThatFitAndDropsTheRest) {
  // Every byte measures 10 pixels.
  const auto width = [](const std::string& t) { return 10.0f * static_cast<float>(t.size()); };
  // The limit is inclusive: six bytes measure exactly 60 and fit, while at 59 the last one goes.
  // When not even the first character fits, the result is empty.
  EXPECT_EQ(CutToWidth("abcdef", 60, width), "abcdef");
  EXPECT_EQ(CutToWidth("abcdef", 59, width), "abcde");
  EXPECT_EQ(CutToWidth("abcdef", 15, width), "a");
  EXPECT_EQ(CutToWidth("abcdef", 5, width), "");
  // "あい" in CP932 (two double-byte characters) then "x": a cut never splits a character.
  const std::string text = "\x82\xa0\x82\xa2x";
  // At 49 the "x" goes and 40 pixels remain. At 39 the second character goes as a whole, although
  // its first byte alone would fit at 30. At 15 the first character, 20 wide, does not fit either.
  EXPECT_EQ(CutToWidth(text, 50, width), text);
  EXPECT_EQ(CutToWidth(text, 49, width), "\x82\xa0\x82\xa2");
  EXPECT_EQ(CutToWidth(text, 39, width), "\x82\xa0");
  EXPECT_EQ(CutToWidth(text, 15, width), "");
}

// Pages count from 0, so the last of 10 is 9. A step past either end goes round when wrap is set
// and otherwise gives nullopt, which lets a caller tell "no move" from page 0.
TEST(StepPage, WrapsOnlyWhenAsked) {
  struct case_t {
    int page, delta, count;
    bool wrap;
    std::optional<int> expected;
  };
  const case_t cases[] = {
      {0, -1, 10, true, 9},
      {9, 1, 10, true, 0},
      {11, 1, 12, true, 0},
      {0, -1, 10, false, std::nullopt},
      {9, 1, 10, false, std::nullopt},
      {4, 1, 10, false, 5},
      {4, -1, 12, true, 3},
  };
  for (const case_t& c : cases)
    EXPECT_EQ(StepPage(c.page, c.delta, c.count, c.wrap), c.expected) << c.page << " " << c.delta << " wrap " << c.wrap;
}

TEST(Drag, StartsAtSixteenPixelsAndCopiesAutomaticSaves) {
  // The distance is measured in a straight line and 16 itself counts as reached. On the diagonal
  // 11 and 11 give the root of 242, about 15.6, which is short. The last case moves by -16, so the
  // direction must not matter.
  EXPECT_FALSE(DragDistanceReached(100, 100, 115, 100));
  EXPECT_TRUE(DragDistanceReached(100, 100, 116, 100));
  EXPECT_FALSE(DragDistanceReached(100, 100, 111, 111));  // 15.6 pixels on the diagonal
  EXPECT_TRUE(DragDistanceReached(100, 100, 112, 112));   // 16.97
  EXPECT_TRUE(DragDistanceReached(100, 100, 100, 84));

  // The suspend save cannot be dragged even though it exists, and an empty slot has nothing to
  // drag.
  EXPECT_FALSE(CanDragSlot(110, true));
  EXPECT_FALSE(CanDragSlot(5, false));
  EXPECT_TRUE(CanDragSlot(105, true));

  struct case_t {
    int mode, slot, kind, return_mode;
  };
  const case_t cases[] = {
      {kModeNormal, 5, kModeMoveTarget, kModeNormal},         {kModeNormal, 105, kModeCopyTarget, kModeNormal},
      {kModeCopySource, 5, kModeCopyTarget, kModeCopySource}, {kModeCopyTarget, 5, kModeCopyTarget, kModeCopySource},
      {kModeMoveSource, 5, kModeMoveTarget, kModeMoveSource}, {kModeMoveTarget, 105, kModeCopyTarget, kModeMoveSource},
      {kModeDelete, 5, kModeMoveTarget, kModeDelete},         {kModeDelete, 103, kModeCopyTarget, kModeDelete},
  };
  // A dragged automatic save becomes a copy in each mode tried, so the original stays. A player
  // save is moved, except in the two copy modes. A drag begun in a target mode returns to the
  // source mode of the same command.
  for (const case_t& c : cases) {
    const drag_plan_t plan = DragPlanOf(c.mode, c.slot);
    EXPECT_EQ(plan.kind, c.kind) << c.mode << " " << c.slot;
    EXPECT_EQ(plan.return_mode, c.return_mode) << c.mode << " " << c.slot;
  }
}

TEST(DeleteKey, TakesPlayerSavesOnlyAndReturnsToTheMode) {
  EXPECT_TRUE(DeleteKeyTakes(0, true));
  EXPECT_TRUE(DeleteKeyTakes(99, true));
  EXPECT_FALSE(DeleteKeyTakes(99, false));
  EXPECT_FALSE(DeleteKeyTakes(105, true));
  EXPECT_FALSE(DeleteKeyTakes(110, true));  // the suspend save is kept
  // After the key is handled, a target mode falls back to its source mode, while the normal and
  // delete modes return to themselves.
  EXPECT_EQ(DeleteKeyReturnMode(kModeNormal), kModeNormal);
  EXPECT_EQ(DeleteKeyReturnMode(kModeCopyTarget), kModeCopySource);
  EXPECT_EQ(DeleteKeyReturnMode(kModeMoveTarget), kModeMoveSource);
  EXPECT_EQ(DeleteKeyReturnMode(kModeDelete), kModeDelete);
}

// Commands 1, 2 and 3 are copy, move and delete. Copy and move span two modes, source and target,
// and the command stays lit through both.
TEST(CommandLit, TheCommandOfTheModeAndOfItsDestination) {
  EXPECT_TRUE(CommandLit(1, kModeCopySource));
  EXPECT_TRUE(CommandLit(1, kModeCopyTarget));
  EXPECT_TRUE(CommandLit(2, kModeMoveTarget));
  EXPECT_TRUE(CommandLit(3, kModeDelete));
  EXPECT_FALSE(CommandLit(1, kModeMoveTarget));
  EXPECT_FALSE(CommandLit(3, kModeNormal));
}

// The entries of the lists of saves read "date time title" (in the game's code page), as the
// window menu wrote them, not the slot's number; an empty slot reads "データ無し".
TEST(SlotMenuText, AFilledSlotShowsItsDateTimeAndTitle) {
  // The first factor is made 64-bit before the multiplication because the product, 1.7e18, does
  // not fit in 32 bits.
  const std::int64_t noon = std::int64_t{1700000000} * 1000000000;
  const std::string title = "\x83\x76\x83\x89\x83\x62\x83\x67";  // "プラット" in the code page
  const std::string shown = SlotMenuText(true, noon, title);
  // The expected date comes from the same formatter, so the test fixes how the parts are joined
  // and not how a date is written.
  const std::string when = GameText(FormatSlotTime(noon).c_str());
  // With an empty date the comparison below could still pass, so the date is checked on its own.
  ASSERT_FALSE(FormatSlotTime(noon).empty());
  EXPECT_EQ(shown, when + " " + title);
  EXPECT_NE(shown.substr(0, 4), "000 ");
  // An empty slot ignores the time and title passed with it.
  EXPECT_EQ(SlotMenuText(false, noon, title), GameText("データ無し"));
}

}  // namespace
