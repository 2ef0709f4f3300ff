// The youkon distribution: the cells and their states (the pool, the valet's limit, what was added
// in this visit), the notices that tell why a cell refuses, the keys that step until a limit, the
// first cursor, a held key against a fresh press, and confirming: the price, the question, then
// the flash, the sound, the raised values, the pool and the money paid and the summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "app/settings/main_settings.h"
#include "camp/distribute_menu.h"
#include "camp/solid_flash.h"
#include "camp/youkon_menu.h"
#include "data/state/game_variables.h"
#include "data/valets/youkon.h"
#include "valets_fixture.h"

namespace camp_test {
namespace {

using sorvane::camp::distribute_menu_t;
using sorvane::camp::itemlike_menu_t;
using sorvane::camp::youkon_sub_menu_t;
namespace input = menu2;

// The kobold holds 1, 3 and 0 of kinds 1 to 3 (total 4).
class DistributeScreens : public BarnScreens {
 protected:
  void SetUp() override {
    BarnScreens::SetUp();
    std::string texts = kValetTexts;
    texts.replace(texts.find("\"0\": {") + 6, 0,
                  R"( "23": "+" "24": "-" "73": "OK" "154": "Short of money." "207": "Give %s the youkon?"
    "214": "The pool is short." "215": "At the limit." "216": "Nothing added." "217": "None held."
    "218": "Nothing to give.")");
    files_["btText"] = vdlc::compile(texts);
    sorvane::battle::bt_text_reset();
    // The pool holds up to 999, a valet 20 in all, a point costs 10.
    std::string config = "document [";
    for (int i = 0; i < 162; ++i) config += " 0";
    config += " 999 20 10 ]";
    files_["btConfig"] = vdlc::compile(config);
    sorvane::battle::bt_config_t::instance().reset();
  }

  // The kobold's distribution with this pool and money.
  std::shared_ptr<distribute_menu_t> distribution(int pool, int money) {
    sorvane::data::set_int_var(sorvane::data::var::youkon, pool);
    sorvane::data::set_int_var(sorvane::data::var::money, money);
    auto menu = open_barn();
    decide(*menu, 1);  // 72
    auto list = newest<itemlike_menu_t>();
    if (!list) return nullptr;
    decide(*list, 0);  // the kobold
    auto sub = newest<youkon_sub_menu_t>();
    if (!sub) return nullptr;
    decide(*sub, 0);  // 75
    return newest<distribute_menu_t>();
  }

  // An input as the grid hears it: the screen's filter, then the grid's own handling, then the
  // screen's input step.
  static void press(distribute_menu_t& screen, input::Input_ID id, bool repeat = false) {
    const input::Input_ID mapped = screen.filter_input(id, repeat, false);
    const input::Input_ID run = mapped == input::kInputNone ? id : mapped;
    if (run > 0) screen.menu->grid().DispatchInput(run, repeat, false);
    state_t step;
    step.fresh = 1;
    screen.input(step);
  }
  static void put_cursor(distribute_menu_t& screen, int column, int row) {
    screen.menu->grid().SetCursorXY(column, row, true);
  }
  static menu2::Cell cursor(distribute_menu_t& screen) { return screen.menu->grid().GetCursor(); }
  static const distribute_menu_t::datum_t* datum(distribute_menu_t& screen, int column, int row) {
    const menu2::CMenu2Item* item = screen.menu->grid().GetItem(menu2::Cell{column, row});
    return item != nullptr ? sorvane::camp::datum_of(item->value) : nullptr;
  }
  static D3DCOLOR cell_colour(distribute_menu_t& screen, int column, int row) {
    return screen.menu->grid().GetItem(menu2::Cell{column, row})->colour;
  }
  static std::string caption(distribute_menu_t& screen, int column, int row) {
    return screen.menu->grid().GetItem(menu2::Cell{column, row})->caption;
  }
  static int pool() { return sorvane::data::get_variable(sorvane::data::var::youkon); }
  static int money() { return sorvane::data::get_variable(sorvane::data::var::money); }
  static std::array<std::int32_t, 4> kobold() { return sorvane::data::valets().at(kKobold).youkon; }
};

TEST_F(DistributeScreens, TheGridShowsTheKindsTheirValuesAndTheTotalAgainstTheLimit) {
  auto screen = distribution(100, 1000);
  ASSERT_TRUE(screen);
  menu2::CMenu2& grid = screen->menu->grid();
  EXPECT_EQ(grid.ColumnCount(), 9);
  EXPECT_EQ(grid.MaxRowCount(), 5);
  EXPECT_EQ(grid.ColumnAt(0)->header.caption, "Kobold");
  EXPECT_EQ(grid.ColumnAt(8)->header.caption, "4 / 20");
  EXPECT_EQ(caption(*screen, 1, 1), "Def");
  EXPECT_EQ(caption(*screen, 4, 0), "+");
  EXPECT_EQ(caption(*screen, 7, 0), "-");
  EXPECT_EQ(caption(*screen, 6, 1), "3  ");
  EXPECT_EQ(caption(*screen, 4, 3), "OK");
  EXPECT_EQ(caption(*screen, 4, 4), "Leave");
  EXPECT_EQ(cell_colour(*screen, 3, 0), 0xFF6AB5FFu);
  EXPECT_EQ(cell_colour(*screen, 8, 0), 0xFF808080u);  // nothing to take back yet
  EXPECT_EQ(cell_colour(*screen, 4, 3), 0xFF808080u);  // nothing to confirm
  EXPECT_EQ(datum(*screen, 0, 0), nullptr);            // a blank cell
  EXPECT_EQ(cues.back(), "se001");
}

// Why a cell refuses, told by the notice of a fresh press on it.
TEST_F(DistributeScreens, ARefusingCellTellsWhy) {
  const struct {
    int pool, adds, column, row;
    const char* notice;
  } cases[] = {
      {3, 0, 4, 0, "The pool is short."},   // pool < P + 5
      {12, 2, 4, 0, "The pool is short."},  // 10 pending, 15 > 12
      {100, 3, 4, 0, "At the limit."},      // T 19: T + 5 > 20
      {100, 0, 7, 1, "Nothing added."},     // the kobold holds 3 of kind 2
      {100, 0, 7, 2, "None held."},         // and none of kind 3
      {100, 0, 4, 3, "Nothing to give."},   // OK with nothing pending
  };
  for (const auto& c : cases) {
    auto screen = distribution(c.pool, 1000);
    ASSERT_TRUE(screen);
    for (int i = 0; i < c.adds; ++i) {
      put_cursor(*screen, 4, 0);
      press(*screen, input::kInputDecide);
    }
    const std::array<int, 4> before = screen->pending;
    put_cursor(*screen, c.column, c.row);
    press(*screen, input::kInputDecide);
    EXPECT_EQ(cues.back(), "se003") << c.notice;
    EXPECT_NE(box_text().find(c.notice), std::string::npos) << box_text();
    EXPECT_EQ(screen->pending, before);
    system_.reset();
    cues.clear();
  }
}

TEST_F(DistributeScreens, TheStepKeysAddUntilTheLimitOrThePoolStopsThem) {
  const struct {
    int pool;
    int pending;
  } cases[] = {{100, 15}, {12, 10}, {4, 0}};
  for (const auto& c : cases) {
    auto screen = distribution(c.pool, 1000);
    ASSERT_TRUE(screen);
    put_cursor(*screen, 4, 0);
    cues.clear();
    press(*screen, input::kInputTop);
    EXPECT_EQ(screen->pending[1], c.pending) << c.pool;
    EXPECT_LE(4 + screen->pending[1], 20);
    EXPECT_LE(screen->pending[1], c.pool);
    EXPECT_EQ(cursor(*screen).column, 4);  // put on 5, then one to the left
    // The cue sounds also when the pool allowed no step.
    ASSERT_FALSE(cues.empty());
    EXPECT_EQ(cues.back(), "se004");
    // A held step key does nothing; the take-back key takes every step back.
    press(*screen, input::kInputTop, true);
    EXPECT_EQ(screen->pending[1], c.pending);
    press(*screen, input::kInputBottom);
    EXPECT_EQ(screen->pending[1], 0);
    system_.reset();
  }
}

TEST_F(DistributeScreens, TheFirstCursorIsOnTheFirstRowThatAddsElseOnTheCloseRow) {
  auto adds = distribution(100, 0);
  ASSERT_TRUE(adds);
  EXPECT_EQ(cursor(*adds), (menu2::Cell{4, 0}));
  system_.reset();
  auto none = distribution(0, 0);
  ASSERT_TRUE(none);
  EXPECT_EQ(cursor(*none), (menu2::Cell{8, 4}));
}

// The first refresh places the cursor and marks the grid for the pointer only with CursorAutoMove
// on; the menu's first update then leaves both as they are.
TEST_F(DistributeScreens, TheFirstUpdateKeepsTheCursorAndThePointerAsTheFirstRefreshLeftThem) {
  for (const int auto_move : {0, 1}) {
    SCOPED_TRACE(auto_move);
    sorvane::settings::MainSettingValues().Set("CursorAutoMove", auto_move);
    system_.reset();
    auto screen = distribution(100, 0);
    ASSERT_TRUE(screen);
    sorvane::draw::context_t context;
    screen->menu->prepare(context);
    EXPECT_EQ(cursor(*screen), (menu2::Cell{4, 0}));
    EXPECT_EQ(screen->menu->grid().warpRequest, auto_move);
  }
}

TEST_F(DistributeScreens, AKeyHeldOnAGreyCellIsSilentAndAFreshPressTellsWhy) {
  auto screen = distribution(3, 0);
  ASSERT_TRUE(screen);
  put_cursor(*screen, 4, 1);
  const std::size_t before = cues.size();
  press(*screen, input::kInputLeft, true);
  EXPECT_EQ(cues.size(), before);
  EXPECT_TRUE(boxes().empty());
  press(*screen, input::kInputLeft);
  EXPECT_EQ(cues.back(), "se003");
  EXPECT_NE(box_text().find("The pool is short."), std::string::npos);
}

TEST_F(DistributeScreens, AddingAndTakingBackMovesOnlyThePendingSteps) {
  auto screen = distribution(100, 1000);
  ASSERT_TRUE(screen);
  put_cursor(*screen, 3, 2);
  press(*screen, input::kInputLeft);  // on the add cells: a step
  EXPECT_EQ(screen->pending, (std::array<int, 4>{0, 0, 0, 5}));
  EXPECT_EQ(cues.back(), "se004");
  EXPECT_EQ(caption(*screen, 6, 2), "5  ");
  EXPECT_EQ(screen->menu->grid().ColumnAt(8)->header.caption, "9 / 20");
  EXPECT_EQ(cell_colour(*screen, 7, 2), 0xFFFF796Au);
  EXPECT_EQ(cell_colour(*screen, 4, 3), 0xFFFFFF00u);
  press(*screen, input::kInputRight);  // to the take-back side
  EXPECT_EQ(cursor(*screen).column, 7);
  press(*screen, input::kInputRight);  // on it: a step back
  EXPECT_EQ(screen->pending, (std::array<int, 4>{}));
  // The wheel steps the row under the cursor.
  screen->filter_input(input::kInputWheelUp, false, true);
  EXPECT_EQ(screen->pending[3], 5);
  // Nothing is spent before OK.
  EXPECT_EQ(pool(), 100);
  EXPECT_EQ(kobold(), (std::array<std::int32_t, 4>{0, 1, 3, 0}));
}

TEST_F(DistributeScreens, OkWithoutTheMoneyTellsSoAndAsksNothing) {
  auto screen = distribution(100, 40);
  ASSERT_TRUE(screen);
  put_cursor(*screen, 4, 0);
  press(*screen, input::kInputDecide);  // 5 points: 50
  put_cursor(*screen, 4, 3);
  press(*screen, input::kInputDecide);
  EXPECT_EQ(cues.back(), "se003");
  EXPECT_EQ(box_text().find("Yes|No|"), std::string::npos);
  EXPECT_NE(box_text().find("Short of money."), std::string::npos);
  EXPECT_EQ(money(), 40);
}

// Yes: the snapshot before the change (the summary tells the gain), the flash and "se087", the
// values raised, the pool and the money paid, the summary, and the screen closes.
TEST_F(DistributeScreens, ConfirmingPaysFlashesSoundsAndSumsUpThenCloses) {
  auto screen = distribution(100, 1000);
  ASSERT_TRUE(screen);
  put_cursor(*screen, 4, 0);
  press(*screen, input::kInputDecide);
  put_cursor(*screen, 4, 1);
  press(*screen, input::kInputDecide);
  put_cursor(*screen, 0, 3);
  press(*screen, input::kInputDecide);
  EXPECT_EQ(cues.back(), "se001");
  EXPECT_EQ(box_text(), "Yes|No|");
  EXPECT_EQ(pool(), 100);
  const std::size_t asked = cues.size();
  answer_box(0);
  EXPECT_EQ(kobold(), (std::array<std::int32_t, 4>{0, 6, 8, 0}));
  EXPECT_EQ(pool(), 90);
  EXPECT_EQ(money(), 900);  // 10 points at 10
  EXPECT_NE(std::find(cues.begin() + static_cast<std::ptrdiff_t>(asked), cues.end(), "se087"), cues.end());
  bool flashing = false;
  system_->advancers().for_each([&](sorvane::advancer::node_t& node) {
    flashing = flashing || dynamic_cast<sorvane::camp::solid_flash_t*>(&node) != nullptr;
  });
  EXPECT_TRUE(flashing);
  EXPECT_NE(box_text().find("Kobold grew stronger."), std::string::npos) << box_text();
  EXPECT_FALSE(screen->owned());
  EXPECT_EQ(screen->pending, (std::array<int, 4>{}));
}

TEST_F(DistributeScreens, AnsweringNoKeepsTheStepsAndSpendsNothing) {
  auto screen = distribution(100, 1000);
  ASSERT_TRUE(screen);
  put_cursor(*screen, 4, 2);
  press(*screen, input::kInputDecide);
  put_cursor(*screen, 4, 3);
  press(*screen, input::kInputDecide);
  answer_box(0, true);
  EXPECT_EQ(pool(), 100);
  EXPECT_EQ(money(), 1000);
  EXPECT_EQ(kobold(), (std::array<std::int32_t, 4>{0, 1, 3, 0}));
  EXPECT_TRUE(screen->owned());
  EXPECT_EQ(screen->pending[3], 5);
  // The close row leaves without a question.
  put_cursor(*screen, 4, 4);
  press(*screen, input::kInputDecide);
  EXPECT_EQ(cues.back(), "se002");
  EXPECT_FALSE(screen->owned());
}

// The answer reaches a screen only while it lives.
TEST_F(DistributeScreens, AnAnswerAfterTheScreenIsGoneChangesNothing) {
  auto screen = distribution(100, 1000);
  ASSERT_TRUE(screen);
  put_cursor(*screen, 4, 0);
  press(*screen, input::kInputDecide);
  put_cursor(*screen, 4, 3);
  press(*screen, input::kInputDecide);
  screen->suicide();
  screen.reset();
  answer_box(0);
  EXPECT_EQ(pool(), 100);
  EXPECT_EQ(kobold(), (std::array<std::int32_t, 4>{0, 1, 3, 0}));
}

TEST(DistributeLayout, TheGridIsNineCellsOfThirtyPixelsAtTheScreensScale) {
  const struct {
    double scale;
    float width;
  } cases[] = {{1.0, 270.0f}, {1.5, 405.0f}, {1.25, 342.0f}, {0.5, 135.0f}};
  for (const auto& c : cases) {
    menu2::CMenu2 grid(0, 0, 10, 10);
    grid.size[1] = 100.0f;
    grid.flags = 0;
    EXPECT_TRUE(sorvane::camp::distribute_layout_hook(grid, c.scale));
    EXPECT_EQ(grid.size[0], c.width) << c.scale;
    EXPECT_EQ(grid.flags & 0x1000001u, 0x1000001u);
    EXPECT_EQ(grid.size[1], 100.0f);
    grid.flags = 0;
    EXPECT_FALSE(sorvane::camp::distribute_layout_hook(grid, c.scale));
    EXPECT_EQ(grid.flags, 0u);
    grid.size[1] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(sorvane::camp::distribute_layout_hook(grid, c.scale));
  }
}

}  // namespace
}  // namespace camp_test
