// The save and load screens in the sample game: the message window's SAVE button opens the save
// screen, deciding slot 3 saves there and its cell shows the new thumbnail at once; the LOAD button
// opens the load screen, and loading slot 3 brings back the page that was saved. The title picture
// stands in the middle of the room left of the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "e2e/game_run.h"
#include "e2e/picture.h"

namespace {

namespace fs = std::filesystem;

// The first page waits at frame 100; SAVE opens the save screen; three rows down is slot 3.
constexpr const char* kSaveToSlotThree =
    "100 key press 0x1C\n"                                          // on to Ilse's first line
    "120 click 1087 540\n"                                          // SAVE
    "140 key press 0xD0\n145 key press 0xD0\n150 key press 0xD0\n"  // down to slot 3 ("004")
    "160 key press 0x1C\n";                                         // save

e2e::game_run_t PlaySaveScreen(const std::string& name, int frames, const std::string& input) {
  return e2e::play_sample("save_screen_" + name, frames, input, {.fixed_step = "0.05"});
}

// Pixels of the box that are nearly black (the sample page's background in a thumbnail).
int Black(const e2e::Picture& p, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const std::uint8_t* c = p.At(x, y);
      if (c[0] < 12 && c[1] < 12 && c[2] < 12) ++n;
    }
  return n;
}

TEST(SaveScreenRun, SavesToSlotThreeAndItsCellShowsTheThumbnail) {
  const e2e::game_run_t run = PlaySaveScreen("save", 200, kSaveToSlotThree);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  const std::size_t opened = run.log.find("Button bar: SAVE opens the save menu");
  const std::size_t saved = run.log.find("Save screen: saved to slot 3");
  ASSERT_NE(opened, std::string::npos) << run.log;
  ASSERT_NE(saved, std::string::npos) << run.log;
  EXPECT_LT(opened, saved);
  EXPECT_TRUE(fs::exists(run.user_folder / "save" / "save004.dat"));
  EXPECT_TRUE(fs::exists(run.user_folder / "save" / "save004.bmp"));
  // The keys went to the screen, not to the page below it.
  EXPECT_EQ(run.log.find("page 3"), std::string::npos) << run.log;

  e2e::Picture shot;
  ASSERT_TRUE(shot.Read(run.home / "shot.bmp")) << run.output;
  // Cells are 450 × 110 from (255, 115), thumbnails 166 × 94 at (276, 8) in a cell: slot 3 is the
  // fourth row of the left column, slot 4 the fifth.
  const int area = 166 * 94;
  EXPECT_GT(Black(shot, 531, 453, 697, 547), area / 2);   // the page's black background, small
  EXPECT_LT(Black(shot, 531, 563, 697, 657), area / 10);  // an empty slot shows no picture
}

TEST(SaveScreenRun, TheLoadScreenBringsBackTheSavedPage) {
  const std::string input = std::string(kSaveToSlotThree) +
                            "180 key press 0x01\n"                                          // close the screen
                            "200 key press 0x1C\n"                                          // on to page 3
                            "230 click 1191 540\n"                                          // LOAD
                            "250 key press 0xD0\n255 key press 0xD0\n260 key press 0xD0\n"  // slot 3
                            "270 key press 0x1C\n"                                          // load: asks
                            "290 key press 0x15\n";                                         // Y: yes
  const e2e::game_run_t run = PlaySaveScreen("load", 340, input);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  ASSERT_TRUE(e2e::logged_in_order(run.log, {"Save screen: saved to slot 3", "page 3",
                                             "Button bar: LOAD opens the load menu", "Load screen: loading slot 3"}));
  // After the load the story starts again and runs on, unseen, to the saved page, and waits there.
  const std::string after = run.log.substr(run.log.find("Load screen: loading slot 3"));
  EXPECT_NE(after.find("trial: story"), std::string::npos) << after;
  EXPECT_NE(after.find("page 2"), std::string::npos) << after;
  EXPECT_EQ(after.find("page 3"), std::string::npos) << after;

  e2e::Picture shot;
  ASSERT_TRUE(shot.Read(run.home / "shot.bmp")) << run.output;
  // The screens are gone: the page is black above the message window, which shows its text.
  EXPECT_GT(Black(shot, 0, 0, 1280, 500), 1280 * 500 * 9 / 10);
  EXPECT_GT(shot.LitIn(200, 560, 1000, 640), 300);
}

TEST(SaveScreenRun, ThePageTabsStandOutOfThePanelBehindThem) {
  const e2e::game_run_t run = PlaySaveScreen("tabs", 140, "100 key press 0x1C\n120 click 1087 540\n");
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  e2e::Picture shot;
  ASSERT_TRUE(shot.Read(run.home / "shot.bmp")) << run.output;
  // Tabs of 82 pixels from x 330 over y 84 to 106; the label "2" ... "10" sits in the middle of
  // each. Its brightest stroke stands out of the panel's dark stripes around it.
  auto darkest_channel = [&](int x, int y) {
    const std::uint8_t* c = shot.At(x, y);
    return std::min({c[0], c[1], c[2]});
  };
  for (int tab = 1; tab < 10; ++tab) {
    const int left = 330 + tab * 82 + 15;
    int label = 0;
    for (int y = 84; y < 106; ++y)
      for (int x = left; x < left + 52; ++x) label = std::max(label, static_cast<int>(darkest_channel(x, y)));
    const int stripes = darkest_channel(left, 86);
    EXPECT_GE(label - stripes, 32) << "tab " << tab + 1;
  }
}

TEST(SaveScreenRun, TheTitleStandsInTheMiddleOfTheRoomBesideThePanel) {
  const e2e::game_run_t run = PlaySaveScreen("title", 140, "100 key press 0x1C\n120 click 1087 540\n");
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  e2e::Picture shot;
  ASSERT_TRUE(shot.Read(run.home / "shot.bmp")) << run.output;
  // The panel's fill begins after the gold line of its frame (row 300, left of the panel at 255).
  auto gold = [&](int x, int y) { return shot.At(x, y)[0] > 150 && shot.At(x, y)[2] < 150; };
  int fill = 0;
  while (fill < 255 && !gold(fill, 300)) ++fill;
  while (fill < 255 && gold(fill, 300)) ++fill;
  ASSERT_LT(fill, 255);
  // The word "SAVE" of the title picture, in the rows above the panel.
  int left = fill, right = -1;
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < fill; ++x)
      if (*std::max_element(shot.At(x, y), shot.At(x, y) + 3) > 100)
        left = std::min(left, x), right = std::max(right, x);
  ASSERT_LE(left, right);
  // As much room on its left as between it and the fill (the word sits a pixel right of the
  // picture's middle).
  EXPECT_NEAR(left, fill - (right + 1), 2) << left << " " << right << " " << fill;
}

}  // namespace
