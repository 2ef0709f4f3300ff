// Quick save and quick load in the sample game: played to its third page and saved with the quick
// save key (F7), the game started again loads the quick slot with the quick load key (F8, asking
// first) and shows the third page's text again. Without a quick save the load fails and the player
// stays on the page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/game_run.h"
#include "e2e/picture.h"

namespace {

namespace fs = std::filesystem;

// The lower window's text rows at 1280 × 720, beside the enter cursor's mark.
constexpr int kSavedTextLeft = 150, kSavedTextTop = 585, kSavedTextRight = 1000, kSavedTextBottom = 700;

e2e::game_run_t Play(const fs::path& home, const std::string& name, int frames, const std::string& input) {
  return e2e::play_sample_in(home, frames, input, {.screenshot = name + ".bmp"});
}

TEST(QuickSaveRun, TheThirdPageComesBackFromTheQuickSlotAfterARestart) {
  const fs::path home = e2e::fresh_home("quick_save");
  // Two clicks bring the third page (the departure board, in amber); F7 saves it.
  const e2e::game_run_t played = Play(home, "played", 270, "90 click 640 650\n150 click 640 650\n240 key press 0x41\n");
  ASSERT_EQ(played.exit_code, 0) << played.output << played.log;
  ASSERT_TRUE(fs::exists(played.user_folder / "save" / "save001.dat")) << played.log;
  e2e::Picture third;
  ASSERT_TRUE(third.Read(home / "played.bmp"));
  ASSERT_GT(third.Gold(kSavedTextLeft, kSavedTextTop, kSavedTextRight, kSavedTextBottom), 200);

  // A fresh start is on the first page; F8 asks, Y loads, and the replay brings the third page.
  const e2e::game_run_t fresh = Play(home, "fresh", 60, "");
  ASSERT_EQ(fresh.exit_code, 0) << fresh.output;
  e2e::Picture first;
  ASSERT_TRUE(first.Read(home / "fresh.bmp"));
  EXPECT_LT(first.Gold(kSavedTextLeft, kSavedTextTop, kSavedTextRight, kSavedTextBottom), 20);

  const e2e::game_run_t loaded = Play(home, "loaded", 200, "30 key press 0x42\n50 key press 0x15\n");
  ASSERT_EQ(loaded.exit_code, 0) << loaded.output << loaded.log;
  EXPECT_NE(loaded.log.find("Message box: answer 6"), std::string::npos) << loaded.log;
  EXPECT_EQ(loaded.log.find("SCRIPT "), std::string::npos) << loaded.log;
  e2e::Picture again;
  ASSERT_TRUE(again.Read(home / "loaded.bmp"));
  EXPECT_GT(again.Gold(kSavedTextLeft, kSavedTextTop, kSavedTextRight, kSavedTextBottom), 200);
  // The same text in the same place as when it was saved.
  int differing = 0;
  for (int y = kSavedTextTop; y < kSavedTextBottom; ++y)
    for (int x = kSavedTextLeft; x < kSavedTextRight; ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(third.At(x, y)[c] - again.At(x, y)[c]) > 24) ++differing;
  EXPECT_LT(differing, 200);
}

// F8 before any quick save: the load is refused before it touches the running game, so after its
// failure notice the player is still on the third page: no restart, no title.
TEST(QuickSaveRun, AQuickLoadWithoutAQuickSaveLeavesThePlayerOnThePage) {
  const fs::path home = e2e::fresh_home("quick_load_without_save");
  const e2e::game_run_t run = Play(home, "stays", 330,
                                   "90 click 640 650\n150 click 640 650\n"     // to the third page
                                   "240 key press 0x42\n260 key press 0x15\n"  // F8, Y
                                   "290 key press 0x1C\n");                    // the failure notice dismissed
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_FALSE(std::filesystem::exists(run.user_folder / "save" / "save001.dat"));
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"page 3", "Message box: answer 6", "save001.dat"}));
  EXPECT_EQ(run.log.find("trial: restart"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("trial: top", run.log.find("Message box: answer 6")), std::string::npos) << run.log;
  e2e::Picture stays;
  ASSERT_TRUE(stays.Read(home / "stays.bmp"));
  EXPECT_GT(stays.Gold(kSavedTextLeft, kSavedTextTop, kSavedTextRight, kSavedTextBottom), 200);
}

}  // namespace
