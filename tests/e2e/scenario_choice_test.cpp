// The sample game's choice after its first pages: clicks take the story to the select menu, which
// opens over its question in the message window; each option, chosen once with the keys and once
// with the mouse, takes its own branch, and both branches rejoin the story.
#include <gtest/gtest.h>

#include <string>

#include "e2e/game_run.h"
#include "e2e/picture.h"

namespace {

// Clicks on the message window through pages 1 to 5; the select menu is open from frame 300 on.
std::string ToTheChoiceMenu() {
  std::string input;
  for (int frame = 60; frame <= 300; frame += 60) input += std::to_string(frame) + " click 640 650\n";
  return input;
}

// The menu of two rows sits centred: rows 330 to 360 and 360 to 390 at 1280 × 720.
constexpr int kRowTop = 330, kRowHeight = 30;

e2e::game_run_t PlayChoice(const std::string& name, const std::string& input, int frames) {
  return e2e::play_sample("scenario_choice_" + name, frames, input);
}

TEST(ScenarioChoiceTest, TheSelectMenuShowsBothOptionsOverTheQuestion) {
  // F5 and the wheel, which open the backlog on a page, leave the open choice as it is.
  const e2e::game_run_t run = PlayChoice("shown", ToTheChoiceMenu() + "340 key press 0x3F\n360 wheel 1\n", 400);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.log.find("choose 1"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("branch:"), std::string::npos);
  EXPECT_EQ(run.log.find("Backlog: opened"), std::string::npos) << run.log;
  e2e::Picture shot;
  ASSERT_TRUE(shot.Read(run.home / "shot.bmp"));
  EXPECT_GT(shot.Lit(kRowTop, kRowTop + kRowHeight), 0);
  EXPECT_GT(shot.Lit(kRowTop + kRowHeight, kRowTop + 2 * kRowHeight), 0);
  EXPECT_EQ(shot.Lit(0, 300), 0);  // nothing above the menu
  // The question stays in the message window under the menu: the speaker and both of its lines.
  EXPECT_GT(shot.LitIn(200, 555, 400, 590), 100);  // "Ilse"
  EXPECT_GT(shot.LitIn(250, 595, 800, 630), 300);  // "The doors are open."
  EXPECT_GT(shot.LitIn(250, 635, 800, 670), 300);  // "Do we board, or wait for the next one?"
  // No click is asked for: the options are the way on.
  EXPECT_EQ(shot.LitIn(1020, 670, 1070, 710), 0);
}

TEST(ScenarioChoiceTest, EachOptionTakesItsBranchByKeysAndByMouse) {
  struct Case {
    const char* name;
    const char* input;
    const char* branch;
    const char* page;
    const char* other;
  } const cases[] = {
      {"keys_first", "400 key press 0x1C\n", "branch: board", "page 7", "branch: wait"},
      {"keys_second", "400 key press 0xD0\n420 key press 0x1C\n", "branch: wait", "page 8", "branch: board"},
      {"mouse_first", "400 click 640 345\n", "branch: board", "page 7", "branch: wait"},
      {"mouse_second", "400 click 640 375\n", "branch: wait", "page 8", "branch: board"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // After the choice, clicks end the branch's page; the story rejoins at page 9.
    const std::string input = ToTheChoiceMenu() + c.input + "500 click 640 650\n560 click 640 650\n620 click 640 650\n";
    const e2e::game_run_t run = PlayChoice(c.name, input, 680);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
    const std::size_t branch = run.log.find(c.branch);
    ASSERT_NE(branch, std::string::npos) << run.log;
    EXPECT_EQ(run.log.find(c.other), std::string::npos);
    EXPECT_NE(run.log.find(c.page, branch), std::string::npos);
    const std::size_t rejoined = run.log.find("branch: rejoined", branch);
    ASSERT_NE(rejoined, std::string::npos) << run.log;
    EXPECT_NE(run.log.find("page 9", rejoined), std::string::npos) << run.log;
  }
}

// The option chosen is a page of the backlog of its own, between the question and the page after it
// (the save state's dump, Shift and Print Screen, lists the pages the open backlog shows); closed
// again, the story goes on.
TEST(ScenarioChoiceTest, TheChosenOptionIsABacklogPageOfItsOwn) {
  const std::string input = ToTheChoiceMenu() +
                            "400 key press 0x1C\n"  // "Board the train"
                            "520 wheel 1\n"         // the backlog opens on page 7
                            "560 key down 0x2A\n562 key press 0xB7\n566 key up 0x2A\n"
                            "600 key press 0x01\n"  // closed
                            "640 click 640 650\n";
  const e2e::game_run_t run =
      e2e::play_sample("scenario_choice_backlog", 700, input, {.backend = "null", .screenshot = ""});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(e2e::logged_in_order(
      run.log, {"Backlog: opened", "<back 1>", "Do we board", "<back 2>", " msg   :  Board the train ", "<back 3>",
                " name  : Narrator", "Backlog: closed", "branch: rejoined", "page 9"}));
}

}  // namespace
