// The sample game played through its pages headless: the page of the belongings changes game
// variables and the item list through the data commands, over the compiled data tables.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e/game_run.h"

namespace {

TEST(SampleGameData, TheBelongingsPageKeepsItsFinds) {
  const std::filesystem::path home = e2e::fresh_home("sample_game_data");
  // Enter every second moves past each page (a first press on a page still revealing its text
  // shows it whole, the next one ends it) and takes the first option of the choice on the way.
  std::string input;
  for (int frame = 30; frame < 1500; frame += 30) input += std::to_string(frame) + " key press 0x1C\n";
  std::ofstream(home / "input.txt") << input;
  const std::vector<std::string> args = {"--headless",   "--game",    std::string(SORVANE_BINARY_DIR) + "/game",
                                         "--fixed-step", "0.0333333", "--frames",
                                         "1560",         "--input",   (home / "input.txt").string()};
  const e2e::game_run_t run = e2e::run_game(args, home);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("belongings: visit 1, 2 items"), std::string::npos) << run.log;
}

}  // namespace
