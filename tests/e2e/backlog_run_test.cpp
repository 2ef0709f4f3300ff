// The backlog in the sample game: after a few pages a wheel notch up opens it over the scenario
// (the screenshot shows the earlier pages, the newest highlighted), a page with a voice plays it
// again on confirm, and cancel closes it, giving the window back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "e2e/game_run.h"
#include "e2e/picture.h"

namespace {

// Three pages moved on by Enter, then the wheel turned up one notch on the fifth page.
constexpr const char* kPagesThenWheel =
    "100 key press 0x1C\n"
    "200 key press 0x1C\n"
    "300 key press 0x1C\n"
    "400 wheel 1\n";

TEST(BacklogRun, TheWheelUpOpensTheBacklogOverTheEarlierPages) {
  const e2e::game_run_t run =
      e2e::play_sample("backlog_open", 430, kPagesThenWheel, {.fixed_step = "0.05", .backend = "gl"});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.log.find("page 5"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("Backlog: opened"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("File not found"), std::string::npos) << run.log;
  e2e::Picture shot;
  ASSERT_TRUE(shot.Read(run.home / "shot.bmp"));
  // The pages before the newest fill the rows above the window, where a page shows nothing.
  const int row = 720 / 4;
  for (int r = 0; r < 3; ++r) EXPECT_GT(shot.LitIn(0, r * row, 1280, (r + 1) * row), 300) << "row " << r;
  // The newest page's row is highlighted in blue.
  int blue = 0;
  for (int y = 3 * row + 4; y < 720 - 4; y += 8)
    for (int x = 8; x < 200; x += 8) {
      const std::uint8_t* p = shot.At(x, y);
      if (p[2] > 100 && p[0] < 40 && p[1] < 40) ++blue;
    }
  EXPECT_GT(blue, 200);
}

TEST(BacklogRun, ConfirmPlaysThePagesVoiceAgainAndCancelCloses) {
  const std::string input = std::string(kPagesThenWheel) +
                            "420 key press 0xC8\n"   // up: the page of "Keep the ticket", with its voice
                            "430 key press 0x1C\n"   // confirm
                            "460 key press 0x01\n";  // cancel
  const e2e::game_run_t run =
      e2e::play_sample("backlog_replay", 480, input, {.fixed_step = "0.05", .backend = "null", .screenshot = ""});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  ASSERT_TRUE(
      e2e::logged_in_order(run.log, {"Backlog: opened", "Backlog: voice La0002 played again", "Backlog: closed"}));
  EXPECT_EQ(run.log.find("(not heard)"), std::string::npos) << run.log;
  // Confirming in the backlog does not move the scenario on: no sixth page was asked for.
  EXPECT_EQ(run.log.find("page 6"), std::string::npos);
}

// The pointer brought to rest on the scroll bar's thumb (five pages: the bar shows, its thumb at
// the bottom of its track) changes only the pointer's look: Up, confirm and the wheel still act.
TEST(BacklogRun, ThePointerRestingOnTheThumbLeavesTheKeysAndTheWheelTheirWork) {
  const std::string input = std::string(kPagesThenWheel) +
                            "405 mouse move 1272 696\n"  // on the thumb
                            "410 key press 0xC8\n"       // up: the page of "Keep the ticket"
                            "420 key press 0x1C\n"       // confirm: its voice again
                            "430 wheel -1\n"             // the selection back on the newest page
                            "440 wheel -1\n";            // and past it: the backlog closes
  const e2e::game_run_t run =
      e2e::play_sample("backlog_thumb", 460, input, {.fixed_step = "0.05", .backend = "null", .screenshot = ""});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(
      e2e::logged_in_order(run.log, {"Backlog: opened", "Backlog: voice La0002 played again", "Backlog: closed"}));
}

// The left button pressed beside the bar and carried onto the thumb takes it as it is held there:
// dragged to the top of the track, the view shows the first four pages, so the selection's bottom
// row holds the page of "Keep the ticket" and confirm plays its voice again.
TEST(BacklogRun, TheLeftButtonHeldOntoTheThumbDragsIt) {
  const std::string input = std::string(kPagesThenWheel) +
                            "405 mouse move 1200 696\n"  // beside the bar, over no row
                            "407 mouse down left\n"
                            "409 mouse move 1272 696\n"  // onto the thumb, still held
                            "412 mouse move 1272 100\n"  // up the track
                            "415 mouse up left\n"
                            "420 key press 0x1C\n";  // confirm
  const e2e::game_run_t run =
      e2e::play_sample("backlog_thumb_held", 440, input, {.fixed_step = "0.05", .backend = "null", .screenshot = ""});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"Backlog: opened", "Backlog: voice La0002 played again"})) << run.log;
}

// F5 (the window menu's "読み返し") is the LOG button's command: the backlog opens with "se001" and
// closes with "se002". The cues are taken out of a copy of the game, so that each one played is
// logged as missing.
TEST(BacklogRun, F5OpensAndClosesTheBacklogWithTheLogButtonsSounds) {
  namespace fs = std::filesystem;
  const fs::path home = e2e::fresh_home("backlog_f5_sounds");
  const fs::path game = home / "game";
  fs::copy(fs::path(SORVANE_BINARY_DIR) / "game", game, fs::copy_options::recursive);
  int removed = 0;
  for (const auto& entry : fs::recursive_directory_iterator(game)) {
    const std::string stem = entry.path().stem().string();
    if (entry.is_regular_file() && (stem == "se001" || stem == "se002")) removed += fs::remove(entry.path()) ? 1 : 0;
  }
  ASSERT_EQ(removed, 2);
  // The title's "new game" first (a copy of the game is no sample run), then the pages.
  const int t = e2e::kTitleFrames;
  const std::string input = "2 click " + std::to_string(e2e::kNewGameX) + " " + std::to_string(e2e::kNewGameY) +
                            "\n4 mouse move 0 0\n" + std::to_string(100 + t) + " key press 0x1C\n" +
                            std::to_string(200 + t) + " key press 0x1C\n" + std::to_string(300 + t) +
                            " key press 0x1C\n" + std::to_string(400 + t) + " key press 0x3F\n" +
                            std::to_string(420 + t) + " key press 0x3F\n";
  e2e::play_options_t options{.fixed_step = "0.05", .backend = "null", .screenshot = ""};
  options.game = game;
  const e2e::game_run_t run = e2e::play_sample_in(home, 440 + t, input, options);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  const std::string missing = "sound: cannot play \"";
  // Each cue right after its step (the title's click played "se001" before, as missing).
  const std::size_t opened = run.log.find("Backlog: opened");
  const std::size_t closed = run.log.find("Backlog: closed");
  ASSERT_NE(opened, std::string::npos) << run.log;
  ASSERT_NE(closed, std::string::npos) << run.log;
  EXPECT_NE(run.log.substr(opened, closed - opened).find(missing + "se001\""), std::string::npos) << run.log;
  const std::size_t frames = run.log.find("Frames:", closed);
  EXPECT_NE(run.log.substr(closed, frames - closed).find(missing + "se002\""), std::string::npos) << run.log;
}

// The widest run of bright (text) pixels across one line of a box: from the first line's first
// glyph to its last.
int WidestLine(const e2e::Picture& shot, int left, int top, int right, int bottom) {
  int widest = 0;
  for (int y = top; y < bottom; ++y) {
    int first = -1, last = -1;
    for (int x = left; x < right; ++x) {
      const std::uint8_t* p = shot.At(x, y);
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
        if (first < 0) first = x;
        last = x;
      }
    }
    if (first >= 0) widest = std::max(widest, last - first + 1);
  }
  return widest;
}

// Page 5's first line is long: the window breaks it after 29 characters ("…書いてい / ないから。」"),
// and the backlog, laying the page out with the window's layout, breaks it at the same place.
TEST(BacklogRun, AnOpenedPagesLongLineBreaksAsOnThePage) {
  const e2e::game_run_t page =
      e2e::play_sample("backlog_page5_window", 395, kPagesThenWheel, {.fixed_step = "0.05", .backend = "gl"});
  ASSERT_EQ(page.exit_code, 0) << page.output;
  ASSERT_NE(page.log.find("page 5"), std::string::npos) << page.log;
  const e2e::game_run_t log =
      e2e::play_sample("backlog_page5_log", 430, kPagesThenWheel, {.fixed_step = "0.05", .backend = "gl"});
  ASSERT_EQ(log.exit_code, 0) << log.output;
  e2e::Picture window, backlog;
  ASSERT_TRUE(window.Read(page.home / "shot.bmp"));
  ASSERT_TRUE(backlog.Read(log.home / "shot.bmp"));
  // The window's text in the lower quarter; page 5 in the backlog's bottom row (the newest).
  const int on_page = WidestLine(window, 0, 540, 1280, 720);
  const int in_backlog = WidestLine(backlog, 0, 540, 1100, 720);
  EXPECT_GT(on_page, 600);
  EXPECT_NEAR(in_backlog, on_page, 8) << "a character is about 27 pixels";
}

}  // namespace
