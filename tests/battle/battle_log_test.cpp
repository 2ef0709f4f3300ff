// The battle log of the cockpit: the history with its serials and pooled texts, the rising strip
// (rows, holding, rising, fading, five lines at most), the log window (order, modes, title, cancel)
// and the developer report's text.
#include <cmath>
#include <sstream>

#include "battle/interface/battle_log_text.h"
#include "battle/interface/dynamic_log.h"
#include "battle/interface/msgbox.h"
#include "battle/interface/stable_log.h"
#include "battle/puppet/events.h"
#include "hud_fixture.h"
#include "widget/menu/menu.h"
#include "widget/text/font_text.h"

namespace {

using namespace sorvane;
using hud_test::hud_test_t;
using hud_test::text;
using Interface::dynamic_log_t;

// The fixture adds helpers that turn the strip and the report into plain strings, so a test can
// compare a whole log state in one expectation.
class battle_log_test_t : public hud_test_t {
 protected:
  // The cockpit holds only a weak reference, so this gives null once the strip is gone. Tests that
  // wait for the strip to vanish keep a weak pointer, because holding this result would keep it
  // alive.
  std::shared_ptr<dynamic_log_t> strip() { return cockpit.dynamic_log.lock(); }
  // The strip's lines as "row:text".
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    // Rows are fractional while a line rises, so each is rounded to the nearest; without a strip
    // the list is empty. A blank watched line at the bottom reads as "5:".
    if (auto log = strip())
      for (const auto& line : log->lines())
        out.push_back(std::to_string(std::lround(line.row)) + ":" + line.text->text().str());
    return out;
  }
  // Flushing also sorts the history and clears history_unsorted, so calling this changes the state
  // that later checks see.
  std::string flushed() {
    std::ostringstream out;
    ui.flush_log(out);
    return out.str();
  }
};

TEST_F(battle_log_test_t, SixLinesInOneSecondFillRowsOneToFiveNewestAtTheBottom) {
  for (int i = 1; i <= 6; ++i) {
    cockpit.log(1, text("line " + std::to_string(i)), {});
    step(0.1);
  }
  EXPECT_EQ(rows(), (std::vector<std::string>{"1:line 2", "2:line 3", "3:line 4", "4:line 5", "5:line 6"}));
  // Each line stands at (0, (row - 5) × 24) under the strip's origin at the bottom-left corner.
  EXPECT_EQ(strip()->lines().front().text->position.y, -96.0f);
  EXPECT_EQ(strip()->lines().back().text->position.y, 0.0f);
  EXPECT_EQ(cockpit.history.size(), 6u);  // the history keeps what the strip dropped
}

TEST_F(battle_log_test_t, ALoneLineIsHeldRisesFadesAndIsGoneAboutSevenSecondsAfterItArrived) {
  cockpit.log(1, text("alone"), {});
  // A weak pointer lets the strip end by itself; each lock() below lasts only for its own
  // statement.
  std::weak_ptr<dynamic_log_t> log = strip();
  ASSERT_FALSE(log.expired());
  EXPECT_EQ(log.lock()->opacity, 0.0);
  step(0.1);
  EXPECT_DOUBLE_EQ(log.lock()->opacity, 0.5);  // fading in at 5 per second
  run(1.8);
  EXPECT_EQ(log.lock()->lines().front().row, 5.0);  // held for two seconds
  run(2.0);
  EXPECT_NEAR(log.lock()->lines().front().row, 3.0, 1e-6);  // then rising one row per second
  run(2.5);
  ASSERT_FALSE(log.expired());  // 6.4 s: fading above row 1
  const auto& line = log.lock()->lines().front();
  // The line was at row 3 at 3.9 s; 2.5 s more at one row per second leaves it at row 0.5, halfway
  // through the last row, hence half its alpha.
  EXPECT_NEAR(line.text->alpha, 0.5, 1e-6);
  run(0.5);
  EXPECT_FALSE(log.expired());  // 6.9 s
  run(0.2);
  EXPECT_TRUE(log.expired());  // 7.1 s: the line and the strip are gone
  // The next line makes a new strip, which fades in again.
  cockpit.log(2, text("again"), {});
  ASSERT_TRUE(strip());
  EXPECT_EQ(strip()->opacity, 0.0);
}

TEST_F(battle_log_test_t, BlankLinesAreDroppedWithoutAWatchAndHoldAnEmptyRowWhileTheirWatchLives) {
  const char* blank = " \t\x81\x40 \x81\x40";
  cockpit.log(1, text(blank), {});
  EXPECT_TRUE(cockpit.history.empty());
  EXPECT_FALSE(strip());
  auto expired = std::make_shared<int>(0);
  // A watch whose object has already died counts as no watch, so the blank line is dropped just as
  // with an empty one.
  std::weak_ptr<void> gone = expired;
  expired.reset();
  cockpit.log(1, text(blank), gone);
  EXPECT_FALSE(strip());

  // The log only observes this object: the reset further down destroys it and frees the row, which
  // the log could not allow if it shared ownership.
  auto watched = std::make_shared<int>(0);
  cockpit.log(1, text(blank), watched);
  EXPECT_TRUE(cockpit.history.empty());
  EXPECT_EQ(rows(), (std::vector<std::string>{"5:"}));
  cockpit.log(2, text("below"), {});
  run(5.0);  // the watched row stays and pins the line after it
  EXPECT_EQ(rows(), (std::vector<std::string>{"4:", "5:below"}));
  watched.reset();
  run(2.0);
  // The hold ran out during the five seconds of waiting, so both lines rise at once after the
  // reset: two seconds take row 4 to 2 and row 5 to 3.
  EXPECT_EQ(rows(), (std::vector<std::string>{"2:", "3:below"}));
}

TEST_F(battle_log_test_t, TextsAreTrimmedOfSingleAndDoubleByteSpacesAndPooled) {
  cockpit.log(3, text("\x81\x40 hit \x82\xa0\x81\x40\t"), {});
  cockpit.log(4, text("hit \x82\xa0"), {});
  ASSERT_EQ(cockpit.history.size(), 2u);
  EXPECT_EQ(cockpit.history[0].text.str(), "hit \x82\xa0");
  // Comparing the c_str() pointers checks addresses, not contents. The two raw texts differ and
  // become equal only once trimmed, so trimming has to come before the pool lookup.
  EXPECT_EQ(cockpit.history[0].text.c_str(), cockpit.history[1].text.c_str());  // one pooled text
  EXPECT_EQ(cockpit.text_pool.size(), 1u);
  // A trail byte that looks like a space stays: 0x81 0x40 is a space only as a character.
  EXPECT_EQ(Interface::trim_log_spaces("\x82\x81\x40"), "\x82\x81\x40");
}

TEST_F(battle_log_test_t, EqualSerialsKeepTheirArrivalOrderInTheWindowAndTheReport) {
  const std::pair<int, const char*> lines[] = {{5, "a"}, {3, "b"}, {5, "c"}, {1, "d"}, {3, "e"}};
  for (const auto& [serial, line] : lines) cockpit.log(static_cast<std::uint64_t>(serial), text(line), {});
  EXPECT_TRUE(cockpit.history_unsorted);
  // The sort must be stable: "b" and "e" share serial 3, "a" and "c" share 5, and each pair stays
  // in arrival order.
  EXPECT_EQ(flushed(), "1: d\r\n3: b\r\n3: e\r\n5: a\r\n5: c\r\n");
  EXPECT_FALSE(cockpit.history_unsorted);
  // Serial 2 arrives after the history was sorted up to 5, so opening the window has to sort again
  // to put "f" second.
  cockpit.log(2, text("f"), {});
  auto window = ui.open_stable_log(0, nullptr).lock();
  ASSERT_TRUE(window);
  std::vector<std::string> shown;
  // Row 0 is the title, so the lines start at row 1; a null item marks the end.
  for (int row = 1; auto* item = window->menu()->item_at(row); ++row) shown.push_back(item->caption);
  ASSERT_EQ(shown.size(), 6u);
  const char* expected[] = {"d", "f", "b", "e", "a", "c"};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NE(shown[i].find(expected[i]), std::string::npos) << shown[i];
}

TEST_F(battle_log_test_t, TheReportWritesEveryLineWholeWithoutMarkup) {
  std::string long_line;
  // Each 20-byte piece leaves the five characters "xyz[w": bracketed and braced markup goes, while
  // a backslash keeps the bracket after it. 10240 repeats give 51200 characters, enough to show a
  // cut at any smaller buffer size.
  for (int i = 0; i < 100 * 1024 / 10; ++i) long_line += "[FF0000]x[]{1F}yz\\[w";
  cockpit.log(7, text("[80FF00FF]Ari[] hits {3}\\{x}."), {});
  cockpit.log(8, text(long_line), {});
  std::string expected_long;
  for (int i = 0; i < 100 * 1024 / 10; ++i) expected_long += "xyz[w";
  EXPECT_EQ(flushed(), "7: Ari hits {x}.\r\n8: " + expected_long + "\r\n");
  EXPECT_GT(expected_long.size(), 50000u);
}

TEST_F(battle_log_test_t, TheWindowOpensOnTheOldestLinesInModeOneAndTheNewestInModeZero) {
  EXPECT_TRUE(ui.open_stable_log(1, nullptr).expired());  // nothing logged: no window
  for (int i = 0; i < 30; ++i) cockpit.log(static_cast<std::uint64_t>(i), text("line"), {});
  struct case_t {
    // A positive mode asks for row 0, the oldest end; zero or a negative mode asks for row -1, the
    // newest end.
    int mode, row;
  } cases[] = {{1, 0}, {2, 0}, {0, -1}, {-1, -1}};
  for (const case_t& c : cases) {
    auto window = ui.open_stable_log(c.mode, nullptr).lock();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->menu()->pending_row(), c.row) << c.mode;
    EXPECT_EQ(window->menu()->order().priority(), 0x7fff800d);
    EXPECT_TRUE(window->owned());
  }
}

TEST_F(battle_log_test_t, UpAndDownPageTheViewAndAPressAtEitherEndPassesOn) {
  for (int i = 0; i < 30; ++i) cockpit.log(static_cast<std::uint64_t>(i), text("line"), {});
  auto window = ui.open_stable_log(0, nullptr).lock();
  ASSERT_TRUE(window);
  auto menu = window->menu();
  draw::context_t context;
  menu->prepare(context);  // the window opens on the newest line, at the bottom
  widget::menu::grid_view_t grid{menu->grid(), *menu};
  // The handler takes the id by reference and sets it to -1 whether or not the view moved, so only
  // the return value tells a page turn from a press at the end.
  const auto press = [&](menu2::Input_ID id) {
    inputter::state_t state;
    bool repeat = false, from_mouse = false;
    const bool moved = menu->owner()->on_input(state, grid, id, repeat, from_mouse);
    EXPECT_EQ(id, static_cast<menu2::Input_ID>(-1));
    return moved;
  };
  EXPECT_FALSE(press(menu2::kInputDown));
  EXPECT_TRUE(press(menu2::kInputUp));
  EXPECT_TRUE(press(menu2::kInputDown));
  // One page up and one down lead back to the bottom, so this press is refused like the first.
  EXPECT_FALSE(press(menu2::kInputDown));
}

TEST_F(battle_log_test_t, TheTitleFillsItsOneIntegerConversionWithTheLineCount) {
  const struct {
    const char* title;
    std::size_t count;
    const char* shown;
  } cases[] = {
      {"%d%%", 3, "3%"},     {"%s", 3, "%s"},    {"Log (%3d lines)", 12, "Log ( 12 lines)"},
      {"%d/%d", 5, "5/%d"},  {"%n%d", 2, "%n2"}, {"100%", 4, "100%"},
      {"%999d", 1, "%999d"}, {"%x", 255, "ff"},  {"", 1, ""},
  };
  // Only the first integer conversion is filled, so "%d/%d" with 5 gives "5/%d". Conversions such
  // as %s and %n, and the oversized width in "%999d", stay as literal text, while "%%" becomes one
  // percent sign.
  for (const auto& c : cases) EXPECT_EQ(Interface::log_window_title(c.title, c.count), c.shown) << c.title;
  put_title("%d%% logged");
  cockpit.log(1, text("one"), {});
  auto window = ui.open_stable_log(0, nullptr).lock();
  ASSERT_TRUE(window);
  EXPECT_NE(window->menu()->item_at(0)->caption.find("1% logged"), std::string::npos);
}

TEST_F(battle_log_test_t, TheTitleIsACaptionTheCursorCannotTakeAndTheWindowIsTheLogsMenu) {
  for (int i = 0; i < 3; ++i) cockpit.log(static_cast<std::uint64_t>(i), text("line"), {});
  auto window = ui.open_stable_log(1, nullptr).lock();
  ASSERT_TRUE(window);
  auto* holder = dynamic_cast<Interface::has_menu_t*>(window.get());
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->window(), window->menu());
  menu2::CMenu2& grid = window->menu()->grid();
  draw::context_t context;
  window->menu()->prepare(context);
  // Row 0 holds the title, which cannot take the cursor, so preparing the menu moves the request
  // on to row 1.
  EXPECT_EQ(grid.GetCursor().row, 1);  // asked for row 0, it rests on the oldest line
}

TEST_F(battle_log_test_t, CancelPlaysItsCueAndClosesOnceWhileTheBattlesEndClosesWithoutCallingBack) {
  std::vector<std::string> cues;
  // The player is global and captures the local cues by reference, so it must be removed before
  // the test returns.
  puppet::set_cue_player([&](const std::string& cue, float) { cues.push_back(cue); });
  cockpit.log(1, text("one"), {});
  int closed = 0;
  std::weak_ptr<Interface::stable_log_t> window = ui.open_stable_log(0, [&] { ++closed; });
  ASSERT_FALSE(window.expired());
  auto menu = window.lock()->menu();
  draw::context_t context;
  menu->prepare(context);  // the window takes its first cursor row
  menu->post_cancel();
  // Input runs more often than closing needs, so a repeated cue or callback would show in the
  // counts below.
  for (int i = 0; i < 4; ++i) {
    inputter::state_t state;
    state.fresh = 1;
    menu->input(state);
  }
  EXPECT_EQ(cues, (std::vector<std::string>{"se002"}));
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(window.expired());

  std::weak_ptr<Interface::stable_log_t> second = ui.open_stable_log(0, [&] { ++closed; });
  ASSERT_FALSE(second.expired());
  // Clearing this list destroys the second window without a cancel, so its callback does not run
  // and the count stays at 1.
  core.suicides().clear();
  EXPECT_TRUE(second.expired());
  EXPECT_EQ(closed, 1);
  puppet::set_cue_player(nullptr);
}

}  // namespace

namespace {

// Runs the title text of the sample data through the same formatter as the window, so a conversion
// there that the formatter would leave unfilled fails here.
TEST_F(battle_log_test_t, TheSampleGamesTitleCountsTheLines) {
  use_sample_game_data();
  sorvane::battle::bt_text_reset();
  EXPECT_EQ(sorvane::Interface::log_window_title(sorvane::battle::bt_text(0, 32).view(), 12), "Battle log (12 lines)");
}

}  // namespace
