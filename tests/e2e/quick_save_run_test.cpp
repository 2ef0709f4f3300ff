// Quick save and quick load in the sample game: played to its third page and saved with the quick
// save key (F7), the game started again loads the quick slot with the quick load key (F8, asking
// first) and shows the third page's text again. F7 and F8 act only where their window-menu entries
// would be enabled: F8 without a quick save, F7 over the save screen and both under a question only
// sound refused.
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

// F8 before any quick save: the quick load is greyed as its menu entry would be (no save in the
// quick slot), so it only sounds refused: no question, no look for a file, no failure notice. Y then
// answers nothing, and the next click turns the page.
TEST(QuickSaveRun, AQuickLoadWithoutAQuickSaveAsksNothingAndThePlayerPlaysOn) {
  const fs::path home = e2e::fresh_home("quick_load_without_save");
  const e2e::game_run_t stays = Play(home, "stays", 280,
                                     "90 click 640 650\n150 click 640 650\n"       // to the third page
                                     "240 key press 0x42\n260 key press 0x15\n");  // F8, Y
  ASSERT_EQ(stays.exit_code, 0) << stays.output << stays.log;
  EXPECT_EQ(stays.log.find("Message box"), std::string::npos) << stays.log;
  EXPECT_EQ(stays.log.find("save001.dat"), std::string::npos) << stays.log;
  EXPECT_FALSE(fs::exists(stays.user_folder / "save" / "save001.dat"));
  // The third page as it was, with no box over it.
  e2e::Picture page;
  ASSERT_TRUE(page.Read(home / "stays.bmp"));
  EXPECT_GT(page.Gold(kSavedTextLeft, kSavedTextTop, kSavedTextRight, kSavedTextBottom), 200);
  EXPECT_EQ(page.LitIn(420, 290, 860, 430), 0);

  const std::size_t earlier = stays.log.size();
  const e2e::game_run_t on = Play(home, "on", 330,
                                  "90 click 640 650\n150 click 640 650\n240 key press 0x42\n"
                                  "260 key press 0x15\n290 click 640 650\n");
  ASSERT_EQ(on.exit_code, 0) << on.output << on.log;
  EXPECT_TRUE(e2e::logged_in_order(on.log.substr(earlier), {"page 3", "page 4"}));
  EXPECT_EQ(on.log.find("Message box", earlier), std::string::npos) << on.log;
}

// F7 over the save screen (F6, Enter on セーブ) writes nothing behind it, as its menu entry is greyed
// there; after the screen and the system menu are closed (Escape twice) F7 saves.
TEST(QuickSaveRun, AQuickSaveOverTheSaveScreenWritesNothing) {
  const fs::path home = e2e::fresh_home("quick_save_over_save_screen");
  const e2e::game_run_t run =
      Play(home, "over", 300,
           "90 click 640 650\n150 click 640 650\n200 key press 0x40\n215 key press 0x1C\n240 key press 0x41\n");
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_TRUE(e2e::logged_in_order(run.log, {"page 3", "System menu: opened"}));
  EXPECT_FALSE(fs::exists(run.user_folder / "save" / "save001.dat")) << run.log;

  const e2e::game_run_t after = Play(home, "after", 360,
                                     "90 click 640 650\n150 click 640 650\n200 key press 0x40\n215 key press 0x1C\n"
                                     "240 key press 0x41\n260 key press 0x01\n275 key press 0x01\n"
                                     "290 key press 0x41\n320 click 640 650\n");
  ASSERT_EQ(after.exit_code, 0) << after.output << after.log;
  EXPECT_TRUE(fs::exists(after.user_folder / "save" / "save001.dat")) << after.log;
  EXPECT_TRUE(e2e::logged_in_order(after.log.substr(run.log.size()), {"System menu: closed", "page 4"}));
}

// Under an open question (the quit question, asked by closing the window) F7 and F8 do nothing but
// sound refused: the quick save stays as it was and no load question opens over the quit question,
// so N answers the quit question and the story goes on.
TEST(QuickSaveRun, QuickSaveAndQuickLoadDoNothingUnderAnOpenQuestion) {
  const fs::path home = e2e::fresh_home("quick_keys_under_question");
  const e2e::game_run_t saved = Play(home, "saved", 220, "90 click 640 650\n150 click 640 650\n200 key press 0x41\n");
  ASSERT_EQ(saved.exit_code, 0) << saved.output << saved.log;
  const fs::path quick = saved.user_folder / "save" / "save001.dat";
  ASSERT_TRUE(fs::exists(quick)) << saved.log;
  const fs::file_time_type written = fs::last_write_time(quick);

  const e2e::game_run_t asked =
      Play(home, "asked", 340,
           "90 click 640 650\n150 click 640 650\n200 close\n220 key press 0x41\n240 key press 0x42\n"
           "260 key press 0x31\n300 click 640 650\n");
  ASSERT_EQ(asked.exit_code, 0) << asked.output << asked.log;
  EXPECT_EQ(fs::last_write_time(quick), written);
  const std::string log = asked.log.substr(saved.log.size());
  EXPECT_TRUE(e2e::logged_in_order(log, {"page 3", "Message box: answer 7", "page 4"}));
  EXPECT_EQ(log.find("Message box: answer", log.find("Message box: answer 7") + 1), std::string::npos) << log;
}

}  // namespace
