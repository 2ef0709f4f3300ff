// What the camp's menus hand their screens: a decide on a row without a value, the cursor kept in
// the last column of a grid, and the end of a rest in the battle's camp (back to the title through
// the battle script, or the shell's restart when the script refuses).
#include <gtest/gtest.h>

#include "adv/engine/script_engine.h"
#include "adv/process/system_flags.h"
#include "app/shell/messages.h"
#include "camp/command_menu.h"
#include "camp/facilities.h"
#include "screens_fixture.h"

namespace camp_test {
namespace {

class MenuCallbacks : public CampScreensOwn {
 protected:
  void TearDown() override {
    sorvane::camp::return_title_caller() = [](const char* path, const char* label) { return CallScript(path, label); };
    RemovePendingMessages(WM_COMMAND, WM_COMMAND);
    SetSystemFlag(kFlagSavingEnabled, saving_);
    CampScreensOwn::TearDown();
  }
  bool saving_ = GetSystemFlag(kFlagSavingEnabled);

  std::shared_ptr<test_screen_t> screen(int columns) {
    system_ = sorvane::camp::make_system({io_, std::make_shared<test_facilitator_t>(false, true)});
    return sorvane::pre_shared::make_shared<test_screen_t>(*system_, node_t::chain_t{}, 3, false, columns);
  }
  // Rests in the battle's camp: the question, yes, the notice, closed.
  std::shared_ptr<sorvane::camp::command_menu_t> rest() {
    io_->battle = true;
    SetSystemFlag(kFlagSavingEnabled, false);  // the rest stands where saving would
    open_facility(std::make_shared<sorvane::camp::camp_t>(false));
    auto menu = newest<sorvane::camp::command_menu_t>();
    const auto shown = rows(*menu);
    const auto at = std::find(shown.begin(), shown.end(), "56");
    EXPECT_NE(at, shown.end());
    if (at == shown.end()) return menu;
    decide(*menu, static_cast<int>(at - shown.begin()));
    answer_box(0);                              // yes
    answer_box(sorvane::widget::menu::kNoRow);  // the notice
    return menu;
  }
  // The message-box windows (menus not of a camp screen), oldest first.
  std::vector<sorvane::widget::menu::menu_t*> boxes() {
    std::vector<sorvane::widget::menu::menu_t*> out;
    system_->draws().for_each([&](sorvane::draw::node_t& node) {
      auto* menu = dynamic_cast<sorvane::widget::menu::menu_t*>(&node);
      auto command = newest<sorvane::camp::command_menu_t>();
      if (menu != nullptr && (!command || command->menu.get() != menu)) out.push_back(menu);
    });
    return out;
  }
  void answer_box(int row) {
    auto list = boxes();
    ASSERT_FALSE(list.empty());
    sorvane::widget::menu::menu_t* menu = list.back();
    sorvane::draw::context_t context;
    for (int i = 0; i < 4; ++i) {
      const auto now = boxes();
      if (std::find(now.begin(), now.end(), menu) == now.end()) break;
      menu->prepare(context);
      if (i == 0) menu->post_decide(row);
      state_t step;
      step.fresh = 1;
      menu->input(step);
    }
  }
};

TEST_F(MenuCallbacks, ADecideOnARowWithoutAValueDoesNothingUnlessTheMenuDecidesAnywhere) {
  auto s = screen(1);
  s->menu->add_item("no value", any::CAny(), 0xFFFFFFFF);
  state_t input;
  input.fresh = 1;
  menu2::CMenu2Item* label = s->menu->item_at(3);
  s->menu->owner()->on_decide(input, label, s->menu->entry_of(3), false);
  EXPECT_TRUE(s->decided.empty());
  EXPECT_TRUE(s->owned());
  EXPECT_TRUE(cues.empty());
  s->menu->grid().decideAnywhere = true;
  s->menu->owner()->on_decide(input, label, s->menu->entry_of(3), false);
  EXPECT_EQ(cues, (std::vector<std::string>{"se002"}));  // the screen's cancel
  EXPECT_FALSE(s->owned());
}

TEST_F(MenuCallbacks, TheCursorPutBackIntoTheLastColumnFocusesTheRowOnceFromThere) {
  auto s = screen(2);
  s->focused.clear();
  s->menu->grid().SetCursorXY(0, 2, true);
  EXPECT_EQ(s->menu->grid().GetCursor(), (menu2::Cell{1, 2}));
  EXPECT_EQ(s->focused, (std::vector<std::int64_t>{102}));
}

TEST_F(MenuCallbacks, ARestEndsTheCampAndTheBattleScriptTakesTheGameToTheTitle) {
  std::vector<std::string> calls;
  sorvane::camp::return_title_caller() = [&calls](const char* path, const char* label) {
    calls.push_back(std::string(path) + "|" + label);
    return 1;
  };
  auto menu = rest();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].ends_with("script/battle.lua|return_title")) << calls[0];
  EXPECT_FALSE(menu->owned());
  EXPECT_FALSE(HasPendingMessages());
}

TEST_F(MenuCallbacks, ARestWhoseScriptIsRefusedRestartsTheGameThroughTheShell) {
  sorvane::camp::return_title_caller() = [](const char*, const char*) { return 0; };
  auto menu = rest();
  EXPECT_FALSE(menu->owned());
  ASSERT_TRUE(HasPendingMessages());
  RemovePendingMessages(WM_COMMAND, WM_COMMAND);
  EXPECT_FALSE(HasPendingMessages());
}

}  // namespace
}  // namespace camp_test
