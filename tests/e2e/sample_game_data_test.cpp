// The sample game played through its pages headless: the page of the belongings changes game
// variables and the item list through the data commands, over the compiled data tables.
#include <gtest/gtest.h>

#include <string>

#include "e2e/game_run.h"

namespace {

TEST(SampleGameData, TheBelongingsPageKeepsItsFinds) {
  // Enter every second moves past each page (a first press on a page still revealing its text
  // shows it whole, the next one ends it) and takes the first option of the choice on the way. Nothing
  // is looked at, so nothing is drawn: the story's 3D scene at the end stays cheap.
  std::string input;
  for (int frame = 30; frame < 1500; frame += 30) input += std::to_string(frame) + " key press 0x1C\n";
  const e2e::game_run_t run = e2e::play_sample("sample_game_data", 1560, input, {.backend = "null", .screenshot = ""});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("belongings: visit 1, 2 items"), std::string::npos) << run.log;
  // The page opens the operation guide (fading in) and closes it at once.
  EXPECT_NE(run.log.find("belongings: guide open true"), std::string::npos) << run.log;
}

}  // namespace
