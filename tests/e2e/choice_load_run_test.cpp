// A game saved after the sample's choice loads back to the page it was saved on: each option, chosen
// once with the keys and once with the mouse, is played to the page where the branches rejoin and
// saved with the quick save key (F7); the game started again loads the quick slot (F8, then Y), and
// the replay answers the choice from the saved decision, takes the same branch and shows the same
// page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/game_run.h"
#include "e2e/picture.h"

namespace {

namespace fs = std::filesystem;

// The lower window's text rows at 1280 × 720, beside the enter cursor's mark.
constexpr int kTextLeft = 150, kTextTop = 585, kTextRight = 1000, kTextBottom = 700;

// Clicks on the message window through pages 1 to 6; the select menu is open from frame 360 on.
std::string ToTheChoice() {
  std::string input;
  for (int frame = 60; frame <= 360; frame += 60) input += std::to_string(frame) + " click 640 650\n";
  return input;
}

int DifferingTextPixels(const e2e::Picture& a, const e2e::Picture& b) {
  int differing = 0;
  for (int y = kTextTop; y < kTextBottom; ++y)
    for (int x = kTextLeft; x < kTextRight; ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(a.At(x, y)[c] - b.At(x, y)[c]) > 24) ++differing;
  return differing;
}

TEST(ChoiceLoadRun, ASaveAfterTheChoiceLoadsTheSamePageOnEachBranchByKeysAndByMouse) {
  struct Case {
    const char* name;
    const char* choice;  // the input that decides, from frame 400 on
    const char* branch;
    const char* other;
  } const cases[] = {
      {"keys_first", "400 key press 0x1C\n", "branch: board", "branch: wait"},
      {"keys_second", "400 key press 0xD0\n420 key press 0x1C\n", "branch: wait", "branch: board"},
      {"mouse_first", "400 click 640 345\n", "branch: board", "branch: wait"},
      {"mouse_second", "400 click 640 375\n", "branch: wait", "branch: board"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path home = e2e::fresh_home(std::string("choice_load_") + c.name);
    // A click ends the branch's page; the story rejoins on page 9, which F7 saves.
    const std::string input = ToTheChoice() + c.choice + "500 click 640 650\n560 key press 0x41\n";
    const e2e::game_run_t played = e2e::play_sample_in(home, 620, input, {.screenshot = "saved.bmp"});
    ASSERT_EQ(played.exit_code, 0) << played.output << played.log;
    ASSERT_TRUE(e2e::logged_in_order(played.log, {c.branch, "branch: rejoined", "page 9"}));
    ASSERT_TRUE(fs::exists(played.user_folder / "save" / "save001.dat")) << played.log;

    const e2e::game_run_t loaded =
        e2e::play_sample_in(home, 200, "30 key press 0x42\n50 key press 0x15\n", {.screenshot = "loaded.bmp"});
    ASSERT_EQ(loaded.exit_code, 0) << loaded.output << loaded.log;
    EXPECT_NE(loaded.log.find("Message box: answer 6"), std::string::npos) << loaded.log;
    EXPECT_EQ(loaded.log.find("SCRIPT "), std::string::npos) << loaded.log;
    EXPECT_EQ(loaded.log.find("the script stopped"), std::string::npos) << loaded.log;
    EXPECT_EQ(loaded.log.find("Script Loading Error"), std::string::npos) << loaded.log;
    // The replay takes the saved branch again ("Result" as it was), rejoins and stops on page 9.
    const std::size_t load = loaded.log.find("Message box: answer 6");
    ASSERT_NE(load, std::string::npos);
    const std::string replay = loaded.log.substr(load);
    EXPECT_TRUE(e2e::logged_in_order(replay, {"choose 1", c.branch, "branch: rejoined", "page 9"}));
    EXPECT_EQ(replay.find(c.other), std::string::npos) << replay;
    EXPECT_EQ(replay.find("scenery:"), std::string::npos) << replay;

    e2e::Picture saved, again;
    ASSERT_TRUE(saved.Read(home / "saved.bmp"));
    ASSERT_TRUE(again.Read(home / "loaded.bmp"));
    EXPECT_GT(again.LitIn(kTextLeft, kTextTop, kTextRight, kTextBottom), 200);
    EXPECT_LT(DifferingTextPixels(saved, again), 200);
  }
}

}  // namespace
