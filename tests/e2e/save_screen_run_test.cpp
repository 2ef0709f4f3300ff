// The save and load screens in the sample game: the message window's SAVE button opens the save
// screen, deciding slot 3 saves there and its cell shows the new thumbnail at once; the LOAD button
// opens the load screen, and loading slot 3 brings back the page that was saved. The title picture
// stands in the middle of the room left of the panel. A drag made while the question to delete a
// save is open moves nothing, and the answer deletes the save it asked about and no other.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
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

// The save files of the run's user folder, each with its contents.
std::map<std::string, std::string> SaveFiles(const e2e::game_run_t& run) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(run.user_folder / "save"))
    if (e.path().extension() == ".dat") files[e.path().filename().string()] = e2e::read_file(e.path());
  return files;
}

// Three saves of three pages, each made with a click on its cell: "002" (slot 1, the second row of
// the left column), "005" (slot 4, its fifth row) and "010" (slot 9, the fifth row of the right one).
constexpr const char* kSaveToSlotsOneFourAndNine =
    "100 key press 0x1C\n120 click 1087 540\n140 click 400 280\n160 key press 0x01\n"   // page 2 to "002"
    "180 key press 0x1C\n200 click 1087 540\n220 click 400 610\n240 key press 0x01\n"   // page 3 to "005"
    "260 key press 0x1C\n280 click 1087 540\n300 click 900 610\n320 key press 0x01\n";  // page 4 to "010"

// The question to delete "002" is open (the pointer on its cell, Delete); under it, "005" is dragged
// onto "010", beside the box; then Y answers yes. The drag does not run, and the answer deletes the
// save it asked about: "005" and "010" are as they were.
TEST(SaveScreenRun, ADragUnderTheDeleteQuestionMovesNothingAndTheAnswerDeletesItsOwnSlot) {
  const fs::path home = e2e::fresh_home("save_screen_drag_under_question");
  const e2e::game_run_t saved = e2e::play_sample_in(home, 340, kSaveToSlotsOneFourAndNine, {.fixed_step = "0.05"});
  ASSERT_EQ(saved.exit_code, 0) << saved.output << saved.log;
  ASSERT_TRUE(e2e::logged_in_order(
      saved.log, {"Save screen: saved to slot 1", "Save screen: saved to slot 4", "Save screen: saved to slot 9"}));
  const std::map<std::string, std::string> before = SaveFiles(saved);
  ASSERT_EQ(before.count("save002.dat"), 1u);
  ASSERT_EQ(before.count("save005.dat"), 1u);
  ASSERT_EQ(before.count("save010.dat"), 1u);
  ASSERT_NE(before.at("save005.dat"), before.at("save010.dat"));

  const std::size_t earlier = saved.log.size();
  const std::string input =
      "100 key press 0x1C\n120 click 1087 540\n"
      "140 mouse move 400 280\n150 key press 0xD3\n"                           // Delete on "002"
      "170 mouse move 400 610\n172 mouse down left\n176 mouse move 400 640\n"  // "005" dragged ...
      "180 mouse move 900 630\n184 mouse move 900 610\n188 mouse up left\n"    // ... onto "010"
      "210 key press 0x15\n";                                                  // Y: yes
  const e2e::game_run_t run = e2e::play_sample_in(home, 250, input, {.fixed_step = "0.05"});
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  const std::string log = run.log.substr(earlier);
  EXPECT_TRUE(e2e::logged_in_order(log, {"Button bar: SAVE opens the save menu", "Save screen: slot 1 deleted"}));
  EXPECT_EQ(log.find("dragging"), std::string::npos) << log;
  EXPECT_EQ(log.find("moved to"), std::string::npos) << log;

  // Only "002" is gone; every other save file is as it was, byte for byte.
  const std::map<std::string, std::string> after = SaveFiles(run);
  EXPECT_EQ(after.count("save002.dat"), 0u);
  EXPECT_EQ(after.size(), before.size() - 1);
  for (const auto& [name, bytes] : before) {
    if (name == "save002.dat") continue;
    EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name << " changed";
  }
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
