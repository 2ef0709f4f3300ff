// The save and load screens on the toolkit's null device, over saves in a temporary user folder:
// the first page, the cells' selectability per mode, paging, focus moves between the menus, and
// copying, moving and deleting saves with their questions and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "adv/process/system_flags.h"
#include "app/shell/pointer_glide.h"
#include "app/shell/screen_geometry.h"
#include "device/input/di_application.h"
#include "menu2/appearance/frame_images.h"
#include "save/save_image.h"
#include "save/save_image_support.h"
#include "save/save_paths.h"
#include "save/slot_table.h"
#include "saveload/save_load_screen.h"
#include "system/message_box.h"
#include "system/system_fixture.h"

namespace {

using namespace saveload;
namespace fs = std::filesystem;

class SaveLoadScreen : public system_test::SystemEnv {
 protected:
  void SetUp() override {
    SystemEnv::SetUp();
    fs::create_directories(base_ / "user" / "save");
    ResetSaveSlotList();
    for (int flag : {kSystemFlagLoadAllowed, kSystemFlagSaveAllowed}) SetSystemFlag(flag, true);
  }
  void TearDown() override {
    CloseAllToplevelMenus();
    ResetSaveSlotList();
    SystemEnv::TearDown();
  }

  // A save in the slot with that title, written at `seconds` past 1970.
  static void PutSave(int slot, const std::string& title, long long seconds = 1000) {
    ASSERT_TRUE(WriteSaveImage(SlotFilePath(slot), savetest::FilledSaveImage(title), true));
    fs::last_write_time(SlotFilePath(slot), fs::file_time_type(std::chrono::seconds(seconds)));
    RefreshSaveSlotList(true);
  }
  static std::string TitleOf(int slot) { return savetest::SlotFileTitle(slot); }
  template <class T>
  static std::shared_ptr<T> Open(std::shared_ptr<T> screen) {
    PushToplevelMenu(screen);
    return screen;
  }
  // The answer to the question box on top.
  static void Answer(int button) {
    auto box = std::dynamic_pointer_cast<messagebox_t>(ToplevelMenus().front());
    ASSERT_TRUE(box);
    box->Finish(button);
  }
  static bool Selectable(const save_load_menu2_t& s, int slot) {
    const slot_record_t* r = s.record(slot);
    return r && r->selectable;
  }
  std::string LastSound() const { return sounds.empty() ? "" : sounds.back(); }

  // One frame of the toolkit: input, hooks, drawing (which places the cells). No shell runs here to
  // move the pointer along a glide, so none is under way.
  static void Frame() {
    PointerGlideTarget.x = -1;
    DIApplication::Instance().Poll();
    menu2::CWidgets& root = menu2::CWidgets::Root();
    root.Update(1.0 / 30.0);
    root.Draw();
    root.AdvanceDrawStamp();
  }
  static void Pointer(int x, int y) {
    sorvane::platform::InputEvent e;
    e.kind = sorvane::platform::InputEventKind::MouseMove;
    e.x = x;
    e.y = y;
    DIApplication::Instance().FeedEvent(e);
    Frame();
  }
  static void KeyPress(int code) {
    for (const bool down : {true, false}) {
      sorvane::platform::InputEvent e;
      e.kind = down ? sorvane::platform::InputEventKind::KeyDown : sorvane::platform::InputEventKind::KeyUp;
      e.code = code;
      DIApplication::Instance().FeedEvent(e);
      Frame();
    }
  }
  static void Button(bool down) {
    sorvane::platform::InputEvent e;
    e.x = DIApplication::Instance().pointer.x;
    e.y = DIApplication::Instance().pointer.y;
    e.kind =
        down ? sorvane::platform::InputEventKind::MouseButtonDown : sorvane::platform::InputEventKind::MouseButtonUp;
    e.code = 0;
    DIApplication::Instance().FeedEvent(e);
    Frame();
  }
};

TEST_F(SaveLoadScreen, OpensOnTheNewestSavesPageUnlessAPageIsGiven) {
  PutSave(23, "older", 1000);
  PutSave(110, "suspended", 2000);
  auto load = Open(MakeLoadMenu(true));
  EXPECT_EQ(load->current_page(), kSuspendPage);
  EXPECT_EQ(load->page_count(), 12);
  load->Close(false);
  auto save = Open(MakeSaveMenu(true, false));
  EXPECT_EQ(save->page_count(), 10);
  EXPECT_EQ(save->current_page(), 9);  // the suspend page is beyond the save screen's pages
  save->Close(false);
  auto given = Open(MakeLoadMenuAt(true, false, 4, 4, std::nullopt));
  EXPECT_EQ(given->current_page(), 4);
  given->Close(false);
  // The newest slot carries the "new" mark; slot 0 the quick mark even when it is the newest.
  PutSave(0, "quick", 3000);
  auto marks = Open(MakeLoadMenuAt(true, false, 2, 2, std::nullopt));
  ASSERT_TRUE(marks->record(23));
  EXPECT_EQ(marks->record(23)->mark, 1);
  marks->ShowPage(0);
  EXPECT_EQ(marks->record(0)->mark, 4);
  EXPECT_EQ(marks->record(0)->lines[4].text, "Quick");
}

// The save/load switch stands below the title picture by the height of the picture's texture (a
// 40-pixel picture lies in a surface of 64), unscaled, at any display scale.
TEST_F(SaveLoadScreen, TheModeMenuStandsBelowTheTitleByItsUnscaledTextureHeight) {
  WritePicture("bmp/save.png", 64, 40);
  struct half_scale_t {
    half_scale_t() { SetClientSize(640, 360); }
    ~half_scale_t() { SetClientSize(kVirtualWidth, kVirtualHeight); }
  } half_scale;
  auto save = Open(MakeSaveMenu(true, false));
  const save_load_layout_t& l = save->layout();
  ASSERT_NE(save->mode_menu(), nullptr);
  const menu2::texture_ptr title = menu2::GetTexture("save");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->height, 64);
  EXPECT_FLOAT_EQ(save->mode_menu()->position[1], l.title_y + 64 + l.mode_gap);
  save->Close(false);
}

TEST_F(SaveLoadScreen, CellsFollowTheModeAndTheSuspendSaveIsNeverOfferedForDeletion) {
  PutSave(5, "five");
  PutSave(110, "suspended", 500);
  auto s = Open(MakeLoadMenuAt(true, false, 0, 0, std::nullopt));
  EXPECT_TRUE(Selectable(*s, 5));
  EXPECT_FALSE(Selectable(*s, 6));  // nothing to load
  ASSERT_TRUE(s->SetMode(kModeDelete, false, -1));
  EXPECT_TRUE(Selectable(*s, 5));
  s->ShowPage(kSuspendPage);
  EXPECT_FALSE(Selectable(*s, 110));
  EXPECT_TRUE(s->record(111) && s->record(111)->lines[0].text.empty());  // a blank cell
  // Deciding it anyway is refused and the save stays.
  s->ActOnSlot(110, -1);
  EXPECT_EQ(LastSound(), "se003");
  EXPECT_EQ(ToplevelMenus().front(), s);
  EXPECT_TRUE(SlotRecord(110).valid);
}

TEST_F(SaveLoadScreen, DeleteAsksAndCancellingKeepsTheMode) {
  PutSave(5, "five");
  auto s = Open(MakeSaveMenu(true, false));
  s->SetMode(kModeDelete, false, -1);
  s->ActOnSlot(5, -1);
  EXPECT_EQ(s->target_slot(), 5);
  Answer(kAnswerNo);
  EXPECT_EQ(s->mode(), kModeDelete);
  EXPECT_EQ(s->target_slot(), -1);
  EXPECT_TRUE(fs::exists(SlotFilePath(5)));
  s->ActOnSlot(5, -1);
  Answer(kAnswerYes);
  EXPECT_FALSE(fs::exists(SlotFilePath(5)));
  EXPECT_EQ(s->mode(), kModeDelete);
  EXPECT_EQ(LastSound(), "se001");
  EXPECT_FALSE(s->record(5)->valid);  // the cells were read again
  s->ActOnSlot(5, -1);                // an empty slot
  EXPECT_EQ(LastSound(), "se003");
}

TEST_F(SaveLoadScreen, CopyingOntoAnEmptySlotDoesNotAskAndOntoAUsedOneAsks) {
  PutSave(1, "one");
  PutSave(2, "two");
  PutSave(104, "auto");
  auto s = Open(MakeLoadMenuAt(true, false, 0, 0, std::nullopt));
  s->SetMode(kModeCopySource, false, -1);
  s->ActOnSlot(1, -1);
  EXPECT_EQ(s->mode(), kModeCopyTarget);
  EXPECT_EQ(s->source_slot(), 1);
  s->ActOnSlot(7, -1);  // empty: copied at once
  EXPECT_EQ(ToplevelMenus().front(), s);
  EXPECT_EQ(TitleOf(7), "one");
  EXPECT_EQ(s->mode(), kModeCopySource);  // waits for the next source
  s->ActOnSlot(1, -1);
  s->ActOnSlot(2, -1);  // used: asks
  ASSERT_NE(ToplevelMenus().front(), s);
  Answer(kAnswerYes);
  EXPECT_EQ(TitleOf(2), "one");
  // An automatic save can be copied, never onto an automatic slot.
  s->ActOnSlot(104, -1);
  EXPECT_EQ(s->mode(), kModeCopyTarget);
  s->ActOnSlot(105, -1);
  EXPECT_EQ(LastSound(), "se003");
  EXPECT_EQ(s->mode(), kModeNormal);
  EXPECT_FALSE(fs::exists(SlotFilePath(105)));
}

// A damaged save is not overwritten unasked: copying onto it asks, as onto any save.
TEST_F(SaveLoadScreen, CopyingOntoADamagedSaveAsks) {
  PutSave(1, "one");
  const std::string damaged = "not a save";
  std::ofstream(SlotFilePath(2), std::ios::binary | std::ios::trunc) << damaged;
  RefreshSaveSlotList(true);
  ASSERT_TRUE(SlotRecord(2).damaged);
  auto s = Open(MakeSaveMenu(true, false));
  s->SetMode(kModeCopySource, false, -1);
  s->ActOnSlot(1, -1);
  s->ActOnSlot(2, -1);
  ASSERT_NE(ToplevelMenus().front(), s);
  Answer(kAnswerNo);
  std::ifstream in(SlotFilePath(2), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
}

TEST_F(SaveLoadScreen, MovingNeverAsksAndExchangesUsedSlots) {
  PutSave(1, "one");
  PutSave(2, "two");
  auto s = Open(MakeSaveMenu(true, false));
  s->SetMode(kModeMoveSource, false, -1);
  s->ActOnSlot(1, -1);
  s->ActOnSlot(2, -1);
  EXPECT_EQ(ToplevelMenus().front(), s);
  EXPECT_EQ(TitleOf(1), "two");
  EXPECT_EQ(TitleOf(2), "one");
  EXPECT_EQ(s->mode(), kModeMoveSource);
  s->ActOnSlot(2, -1);
  s->ActOnSlot(9, -1);
  EXPECT_EQ(TitleOf(9), "one");
  EXPECT_FALSE(fs::exists(SlotFilePath(2)));
  // Cancel while choosing the destination goes back to choosing the source, nothing marked.
  s->ActOnSlot(9, -1);
  s->OnCancel();
  EXPECT_EQ(s->mode(), kModeMoveSource);
  EXPECT_EQ(s->source_slot(), -1);
  // A source without a save cannot be moved anywhere.
  s->ActOnSlot(3, -1);
  s->ActOnSlot(4, -1);
  EXPECT_EQ(LastSound(), "se003");
  EXPECT_FALSE(fs::exists(SlotFilePath(4)));
}

TEST_F(SaveLoadScreen, PageKeysWrapOnlyOnAFreshPress) {
  auto s = Open(MakeLoadMenuAt(true, false, 0, 0, std::nullopt));
  struct step_t {
    menu2::Input_ID id;
    bool repeat;
    int page;
  };
  const step_t steps[] = {
      {menu2::kInputPageUp, true, 0},      {menu2::kInputPageUp, false, 11},   {menu2::kInputPageDown, true, 11},
      {menu2::kInputPageDown, false, 0},   {menu2::kInputPageRight, false, 1}, {menu2::kInputBottom, false, 11},
      {menu2::kInputWheelDown, false, 11}, {menu2::kInputTop, false, 0},       {menu2::kInputWheelUp, false, 0},
      {menu2::kInputPageLeft, false, 11},
  };
  for (const step_t& step : steps) {
    EXPECT_EQ(s->HandleCommonInput(step.id, step.repeat, true), static_cast<menu2::Input_ID>(-1));
    EXPECT_EQ(s->current_page(), step.page) << step.id << " repeat " << step.repeat;
  }
  // Leaving the left column of page 0 wraps to the last page only on a fresh press.
  s->HandleCommonInput(menu2::kInputTop, false, true);
  menu2::CMenu2* page = s->page_menu();
  page->SetCursor(menu2::Cell{0, 2}, false);
  s->OnPageInput(0, *page, menu2::kInputLeft, true, true);
  EXPECT_EQ(s->current_page(), 0);
  s->OnPageInput(0, *page, menu2::kInputLeft, false, true);
  EXPECT_EQ(s->current_page(), 11);
  EXPECT_EQ(s->page_menu()->cursor, (menu2::Cell{1, 2}));
}

TEST_F(SaveLoadScreen, PageKeysTurnThePagesOnlyWhileNoBoxLiesOverTheScreen) {
  auto s = Open(MakeSaveMenuAt(true, false, 0, 0, std::nullopt));
  s->page_menu()->Focus();  // the keys work whichever of the screen's menus has the focus
  Frame();
  KeyPress(4);  // the key 3
  EXPECT_EQ(s->current_page(), 2);
  auto box = std::make_shared<messagebox_t>(true, "notice", "caption", kMessageBoxOk, nullptr);
  PushToplevelMenu(box);
  Frame();
  sounds.clear();
  KeyPress(6);  // the key 5, under the box
  EXPECT_EQ(s->current_page(), 2);
  EXPECT_TRUE(sounds.empty());
  box->Finish(kAnswerOk);
  box.reset();
  Frame();
  KeyPress(6);
  EXPECT_EQ(s->current_page(), 4);
}

TEST_F(SaveLoadScreen, TheFocusMovesBetweenThePageTheTabsAndTheMenus) {
  auto s = Open(MakeSaveMenuAt(true, false, 0, 0, std::nullopt));
  menu2::CWidgets& root = menu2::CWidgets::Root();
  menu2::CMenu2* page = s->page_menu();
  page->Focus();
  page->SetCursor(menu2::Cell{1, 0}, false);
  s->OnPageInput(0, *page, menu2::kInputUp, false, true);
  EXPECT_TRUE(root.IsFirst(&s->tab_bar()));
  s->OnTabBarInput(s->tab_bar(), menu2::kInputUp, false, true);  // enters the page at the bottom row
  EXPECT_TRUE(root.IsFirst(page));
  EXPECT_EQ(page->cursor, (menu2::Cell{1, 4}));
  s->OnPageInput(0, *page, menu2::kInputDown, false, true);
  EXPECT_TRUE(root.IsFirst(&s->tab_bar()));
  s->OnTabBarInput(s->tab_bar(), menu2::kInputDown, false, true);  // and at the top row
  EXPECT_EQ(page->cursor, (menu2::Cell{1, 0}));
  s->OnTabBarInput(s->tab_bar(), menu2::kInputRight, false, true);
  EXPECT_EQ(s->current_page(), 1);
  EXPECT_TRUE(root.IsFirst(&s->tab_bar()));
  s->HandleCommonInput(menu2::kInputNextMenu, false, true);
  EXPECT_TRUE(root.IsFirst(s->command_menu()));
  s->OnCommandMenuInput(*s->command_menu(), menu2::kInputNextMenu, false, true);
  EXPECT_TRUE(root.IsFirst(s->mode_menu()));
  s->OnModeMenuInput(*s->mode_menu(), menu2::kInputNextMenu, false, true);
  EXPECT_TRUE(root.IsFirst(s->page_menu()));
}

// Slot 1 is the second row of the left column: cells are 450 × 110 from (255, 115).
TEST_F(SaveLoadScreen, DraggingASaveStartsAtSixteenPixelsAndMovesItOntoAnotherSlot) {
  PutSave(1, "one");
  PutSave(2, "two");
  auto s = Open(MakeSaveMenuAt(true, false, 0, 0, std::nullopt));
  Frame();
  Pointer(400, 280);
  Button(true);
  Pointer(410, 285);  // 11 pixels: no drag yet
  EXPECT_EQ(s->dragged_slot(), -1);
  Pointer(400, 296);  // 16 pixels from the press
  EXPECT_EQ(s->dragged_slot(), 1);
  EXPECT_EQ(s->mode(), kModeMoveTarget);
  Pointer(400, 390);  // over slot 2
  Button(false);
  EXPECT_EQ(s->dragged_slot(), -1);
  EXPECT_EQ(TitleOf(1), "two");
  EXPECT_EQ(TitleOf(2), "one");
  EXPECT_EQ(s->mode(), kModeNormal);  // back to the mode before the drag
  EXPECT_EQ(ToplevelMenus().front(), s);
}

// Slots 1, 4 and 9: the second and fifth rows of the left column, the fifth of the right one.
TEST_F(SaveLoadScreen, AnOpenQuestionKeepsItsSlotWhateverHappensUnderIt) {
  PutSave(1, "A");
  PutSave(4, "B");
  PutSave(9, "C");
  auto s = Open(MakeSaveMenuAt(true, false, 0, 0, std::nullopt));
  s->page_menu()->Focus();
  s->page_menu()->SetCursor(menu2::Cell{0, 1}, false);
  Frame();
  KeyPress(211);  // Delete: asks about slot 1
  ASSERT_NE(ToplevelMenus().front(), s);
  EXPECT_EQ(s->target_slot(), 1);
  // A drag of slot 4 onto slot 9, beside the box: the pointer is the box's, nothing moves.
  Pointer(400, 600);
  Button(true);
  Pointer(400, 630);
  EXPECT_EQ(s->dragged_slot(), -1);
  Pointer(900, 600);
  Button(false);
  EXPECT_EQ(TitleOf(4), "B");
  EXPECT_EQ(TitleOf(9), "C");
  Answer(kAnswerYes);
  EXPECT_FALSE(fs::exists(SlotFilePath(1)));
  EXPECT_EQ(TitleOf(4), "B");
  EXPECT_EQ(TitleOf(9), "C");

  // Even when the screen moves a save while a question is open, the answer acts on the slot it
  // asked about.
  PutSave(1, "A");
  s->SetMode(kModeDelete, false, -1);
  s->ActOnSlot(1, -1);
  s->SetMode(kModeMoveSource, false, -1);
  s->ActOnSlot(4, -1);
  s->ActOnSlot(9, -1);  // a move never asks
  EXPECT_EQ(TitleOf(9), "B");
  Answer(kAnswerYes);
  EXPECT_FALSE(fs::exists(SlotFilePath(1)));
  EXPECT_EQ(TitleOf(4), "C");
  EXPECT_EQ(TitleOf(9), "B");
}

TEST_F(SaveLoadScreen, EscapeInACopyModeLeavesTheModeThenTheScreen) {
  std::weak_ptr<save_load_menu2_t> screen = Open(MakeSaveMenu(true, false));
  screen.lock()->SetMode(kModeCopySource, false, -1);
  Frame();
  KeyPress(0x01);
  ASSERT_FALSE(screen.expired());
  EXPECT_EQ(screen.lock()->mode(), kModeNormal);
  KeyPress(0x01);
  EXPECT_TRUE(screen.expired());  // closed from inside its own page's hook
  EXPECT_TRUE(ToplevelMenus().empty());
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "se002"), 2);
}

TEST_F(SaveLoadScreen, SwitchingKeepsThePagesAndAForbiddenSwitchOnlyTells) {
  auto load = Open(MakeLoadMenuAt(true, false, kSuspendPage, 3, std::nullopt));
  EXPECT_TRUE(load->switch_available());
  ASSERT_TRUE(load->SwitchScreen(kSaveScreen));
  auto save = std::dynamic_pointer_cast<save_menu_t>(ToplevelMenus().front());
  ASSERT_TRUE(save);
  EXPECT_EQ(ToplevelMenus().size(), 1u);
  EXPECT_EQ(save->current_page(), 3);  // the last normal page
  SetSystemFlag(kSystemFlagLoadAllowed, false);
  EXPECT_FALSE(save->SwitchScreen(kLoadScreen));
  EXPECT_TRUE(std::dynamic_pointer_cast<messagebox_t>(ToplevelMenus().front()));
  EXPECT_EQ(ToplevelMenus().size(), 2u);
}

}  // namespace
