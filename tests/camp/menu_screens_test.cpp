// Camp screens over headless menus: the result codes walking the chain back to the command menu, the
// cursor kept across a sub-screen, the last column of a grid, the focus objects, the active-player
// broadcast, a failing screen maker, and the input hold at the end of the camp.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "app/shell/scene_processes.h"
#include "camp_fixture.h"
#include "core/scene/inputter.h"

namespace {

using camp_test::CampEnv;
using camp_test::system_t;
using camp_test::test_screen_t;
using sorvane::camp::live_camp_nodes;
using sorvane::inputter::state_t;

class CampScreens : public CampEnv {
 protected:
  state_t fresh_input() {
    state_t input;
    input.fresh = 1;
    return input;
  }
};

TEST_F(CampScreens, ResultCodesCloseTheScreensTheirLevelAsks) {
  // {code, screens closed} three levels above the command menu.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 4}};
  for (const auto& [code, closed] : cases) {
    SCOPED_TRACE(code);
    make_camp();
    auto command = open(nullptr, 3, true);
    auto list = open(command, 3);
    auto second = open(list, 3);
    auto third = open(second, 3);
    state_t input = fresh_input();
    const int builds = third->builds;
    EXPECT_TRUE(third->apply_result(code, input));
    EXPECT_EQ(input.fresh, 0);
    int open_count = 0;
    for (const auto& s : {command, list, second, third}) open_count += s->owned() ? 1 : 0;
    EXPECT_EQ(4 - open_count, closed);
    // What stays open is the bottom of the chain.
    if (closed < 4) {
      EXPECT_TRUE(command->owned());
    }
    if (code == 4) {
      EXPECT_TRUE(list->owned());
    }
    if (code == 1) {
      EXPECT_EQ(third->builds, builds + 1);
    }
    screens_.clear();
    system_.reset();
  }
  make_camp();
  auto only = open(nullptr, 1, true);
  state_t input = fresh_input();
  EXPECT_FALSE(only->apply_result(7, input));
  EXPECT_TRUE(only->owned());
}

TEST_F(CampScreens, ASubScreenOpenedFromRow7AndCancelledLeavesRow7AtTheSameScroll) {
  make_camp();
  auto list = open(nullptr, 12);
  sorvane::draw::context_t context;
  list->menu->prepare(context);
  list->menu->grid().SetCursorXY(0, 7, true);
  const float scroll = list->menu->grid().ScrollOffset()[1];
  ASSERT_GT(scroll, 0.0f);  // five rows shown: row 7 scrolled the list

  state_t input = fresh_input();
  std::shared_ptr<test_screen_t> child;
  ASSERT_TRUE(list->open_child(
      [&] {
        child = open(list, 3);
        return child;
      },
      input));
  EXPECT_EQ(input.fresh, 0);
  EXPECT_EQ(list->saved_cursor.row, 7);
  settle_widgets();
  const int builds = list->builds;

  state_t cancel = fresh_input();
  child->on_cancel(cancel, false);
  EXPECT_FALSE(child->owned());
  child.reset();
  screens_.pop_back();
  settle_widgets();  // the list is the active menu again: it builds anew
  ASSERT_EQ(list->builds, builds + 1);
  list->menu->prepare(context);
  EXPECT_EQ(list->menu->grid().GetCursor().row, 7);
  EXPECT_FLOAT_EQ(list->menu->grid().ScrollOffset()[1], scroll);
}

TEST_F(CampScreens, TheCursorRestsInTheLastColumnAndTheRowGetsItsFocus) {
  make_camp();
  auto grid_screen = open(nullptr, 3, false, 3);
  grid_screen->focused.clear();
  grid_screen->menu->grid().SetCursorXY(0, 1, true);
  EXPECT_EQ(grid_screen->menu->grid().GetCursor(), (menu2::Cell{2, 1}));
  ASSERT_FALSE(grid_screen->focused.empty());
  EXPECT_EQ(grid_screen->focused.back(), 101);

  // The row's objects live while it is under the cursor, then until the core's next advance.
  auto object = std::make_shared<int>(5);
  std::weak_ptr<int> watch = object;
  grid_screen->focus_object = object;
  object.reset();
  grid_screen->menu->grid().SetCursorXY(2, 2, true);
  grid_screen->focus_object.reset();
  EXPECT_FALSE(watch.expired());
  grid_screen->menu->grid().SetCursorXY(2, 0, true);
  EXPECT_FALSE(watch.expired());
  system_->advance(0.01);
  system_->advance(0.01);
  EXPECT_TRUE(watch.expired());
}

// A menu from outside the camp (the system menu and the save screen it opens) takes the front and
// goes again: the row under the cursor, which has not moved, holds its objects once more.
TEST_F(CampScreens, AMenuOverTheCampThatClosesGivesTheCursorRowItsFocusAgain) {
  make_camp();
  auto screen = open(nullptr, 3);
  screen->menu->grid().SetCursorXY(0, 1, true);
  settle_widgets();
  auto held = std::make_shared<int>(1);
  screen->focus_object = held;
  screen->notify_cursor();
  std::weak_ptr<int> first = held;
  held.reset();
  screen->focus_object.reset();
  const int builds = screen->builds;

  auto over = std::make_shared<menu2::CMenu2>(FLT_MIN, FLT_MIN, FLT_MIN, FLT_MIN, nullptr);
  menu2::CWidgets::Root().BringToFront(over.get());
  settle_widgets();
  EXPECT_TRUE(screen->focus_objects.empty());  // inactive: the row's objects are let go
  auto again = std::make_shared<int>(2);
  std::weak_ptr<int> second = again;
  screen->focus_object = again;
  again.reset();
  screen->focused.clear();

  over.reset();
  settle_widgets();
  screen->focus_object.reset();
  system_->advance(0.01);
  system_->advance(0.01);
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(screen->focused, (std::vector<std::int64_t>{101}));
  EXPECT_FALSE(second.expired()) << "the cursor row's objects are held again";
  EXPECT_EQ(screen->builds, builds);  // no sub-screen closed: nothing to build anew
}

TEST_F(CampScreens, TheActivePlayerReachesEveryLiveObserverOnce) {
  make_camp();
  auto first = open(nullptr, 2);
  auto gone = open(first, 2);
  auto last = open(gone, 2);
  ASSERT_EQ(system_->switch_observers.size(), 3u);
  gone->suicide();
  screens_.erase(screens_.begin() + 1);
  gone.reset();
  system_->notify_switch_player(4);
  EXPECT_EQ(first->switched, (std::vector<int>{4}));
  EXPECT_EQ(last->switched, (std::vector<int>{4}));
  EXPECT_EQ(system_->switch_observers.size(), 2u);
}

// A screen whose constructor fails once its camp node part is built.
class failing_screen_t : public sorvane::camp::menu_node_t {
 public:
  failing_screen_t(system_t& system, const chain_t& chain, std::weak_ptr<sorvane::camp::node_t>& self)
      : menu_node_t(system, chain) {
    self = node_t::shared_from_this();
    throw std::runtime_error("no screen");
  }
  void rebuild() override {}
  void on_decide(menu2::CMenu2Item*, const any::CAny&, state_t&, bool) override {}
};

TEST_F(CampScreens, AThrowingScreenMakerOpensNothingAndLeaksNothing) {
  make_camp();
  auto list = open(nullptr, 4);
  const int nodes = live_camp_nodes();
  std::weak_ptr<sorvane::camp::node_t> made;
  state_t input = fresh_input();
  EXPECT_FALSE(list->open_child(
      [&] { return sorvane::pre_shared::make_shared<failing_screen_t>(*system_, list->chain, made); }, input));
  EXPECT_EQ(input.fresh, 1);  // the input goes on to the screen's own handling
  EXPECT_TRUE(std::isnan(list->saved_cursor.scroll));
  EXPECT_EQ(list->saved_cursor.row, INT_MIN);
  EXPECT_TRUE(made.expired());
  EXPECT_EQ(live_camp_nodes(), nodes);
  // A maker that makes nothing opens nothing either.
  EXPECT_FALSE(list->open_child([] { return std::shared_ptr<sorvane::camp::node_t>(); }, input));
}

// Records whether each sub-step's input was fresh.
class input_probe_t : public sorvane::inputter::node_t {
 public:
  void input(state_t& state) override { fresh.push_back(state.fresh != 0); }
  std::vector<bool> fresh;
};

TEST_F(CampScreens, AfterTheLastScreenTheSceneBelowGetsNoInputForAQuarterSecond) {
  namespace process = sorvane::process;
  ASSERT_EQ(process::start_battle([] { return std::make_shared<sorvane::core::core_t>(); }), 1);
  sorvane::core::core_t& battle = *process::BattleProcess()->system;
  auto probe = std::make_shared<input_probe_t>();
  battle.inputters().push(probe);

  facilitator_ = std::make_shared<camp_test::test_facilitator_t>(false, true);
  std::weak_ptr<test_screen_t> first;
  facilitator_->first_screen = [&](system_t& system) {
    first = sorvane::pre_shared::make_shared<test_screen_t>(system, sorvane::camp::node_t::chain_t{}, 2);
  };
  ASSERT_EQ(process::start_camp(sorvane::camp::core_maker(nullptr, facilitator_)), 1);
  ASSERT_FALSE(first.expired());
  state_t input = fresh_input();
  first.lock()->on_cancel(input, false);
  EXPECT_TRUE(first.expired());
  EXPECT_EQ(live_camp_nodes(), 0);
  process::CurrentCamp()->Draw();  // no screen left: the camp leaves the stack
  EXPECT_EQ(process::CurrentCamp(), nullptr);

  battle.advance(0.2);
  for (bool f : probe->fresh) EXPECT_FALSE(f);
  probe->fresh.clear();
  battle.advance(0.1);
  ASSERT_FALSE(probe->fresh.empty());
  EXPECT_FALSE(probe->fresh.front());
  EXPECT_TRUE(probe->fresh.back());
  process::BattleProcess()->Release();
}

TEST_F(CampScreens, ChildScreensPlaceThemselvesBesideTheNearestOpenerMenu) {
  make_camp();
  auto command = open(nullptr, 3, true);
  auto list = open(command, 3);
  sorvane::draw::context_t context;
  list->menu->prepare(context);
  list->menu->grid().SetCursorXY(0, 2, true);
  auto child = open(list, 2);
  // The child has a menu of its own: its nearest opener is the list.
  const sorvane::camp::screen_point_t at = sorvane::camp::anchor_beside_opener(*child, 3, 1);
  EXPECT_EQ(at.x, 100 + list->menu->laid_out_width() - 7 + 3);
  EXPECT_EQ(at.y, 100 + (2 + 1) * 24);  // rows of 20 x 120 / 100 pixels

  std::shared_ptr<sorvane::camp::node_t> ancestor;
  sorvane::widget::menu::menu_t* ancestor_menu = nullptr;
  sorvane::camp::nearest_ancestor(*child, ancestor);
  EXPECT_EQ(ancestor, list);
  // Without the list, the command menu is the nearest; without any opener, nothing.
  list->suicide();
  screens_.erase(screens_.begin() + 1);
  list.reset();
  sorvane::camp::nearest_ancestor(*child, ancestor);
  sorvane::camp::nearest_ancestor_menu(*child, ancestor_menu);
  EXPECT_EQ(ancestor, command);
  EXPECT_EQ(ancestor_menu, command->menu.get());
  sorvane::camp::nearest_ancestor(*command, ancestor);
  EXPECT_EQ(ancestor, nullptr);

  // A screen without a menu: nothing to stand beside, and its child keeps {NaN, -1} for it.
  auto bare = open(nullptr, -1);
  const sorvane::camp::screen_point_t none = sorvane::camp::anchor_beside_opener(*bare, 0, 0);
  EXPECT_EQ(none.x, INT_MIN);
  EXPECT_EQ(none.y, INT_MIN);
  state_t input = fresh_input();
  ASSERT_TRUE(bare->open_child([&] { return open(bare, 2); }, input));
  EXPECT_TRUE(std::isnan(bare->saved_cursor.scroll));
  EXPECT_EQ(bare->saved_cursor.row, -1);
}

}  // namespace
