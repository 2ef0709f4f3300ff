// The backlog in the sample game: after a few pages a wheel notch up opens it over the scenario
// (the screenshot shows the earlier pages, the newest highlighted), a page with a voice plays it
// again on confirm, and cancel closes it, giving the window back.
#include <gtest/gtest.h>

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

}  // namespace
