// The sample game played through its pages headless: the page of the belongings changes game
// variables and the item list through the data commands, over the compiled data tables.
#include <gtest/gtest.h>

#include <filesystem>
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

// The battle's names answer from the start, before any battle or camp has opened.
TEST(SampleGameData, NamesFromTheBattleTextAnswerBeforeAnyBattle) {
  const std::filesystem::path home = e2e::fresh_home("sample_game_names");
  const std::string trial =
      "scenario('trial', { top = function()\n"
      "  print('names: [' .. DAT_ToName(0x01000001) .. '] [' .. DAT_ToName(0x01000010) .. ']')\n"
      "end })\n";
  const e2e::game_run_t run =
      e2e::run_game({"--headless", "--backend", "null", "--game", e2e::sample_game_with_trial(home, trial).string(),
                     "--fixed-step", "0.0333333", "--frames", "10"},
                    home);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_NE(run.log.find("names: [Ari] [Kobold]"), std::string::npos) << run.log;
}

}  // namespace
