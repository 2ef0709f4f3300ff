// A fallen enemy's carried item in the headless sample battle: the run's game data (btConfig compiled
// by the sample's data compiler into the game's copy) gives every new enemy a bundle of herbs to
// carry, and a trial script sets up the sample's small fixed floor with the player and the slime.
// The player steps toward the slime as the battle's own run does, and strikes it until it is
// defeated: its herbs drop onto the floor where it fell. Then the player steps away, and the herbs lie
// there drawn, as the stored picture shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "e2e/battle_trial.h"
#include "support/golden.h"

namespace {

namespace fs = std::filesystem;

// The sample's btConfig with a starting item for every new enemy: chance 1 (row 103) and the one
// weighted choice of row 105 the herbs (0x21000401); the other choices name nothing.
std::string ConfigWithStartingHerbs() {
  std::ifstream in(fs::path(SORVANE_SOURCE_DIR) / "content" / "data" / "btConfig.src.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::string config = text.str();
  const auto row = [&config](int index, const std::string& value) {
    const std::regex line("\\n[^\\n#]*# " + std::to_string(index) + " ");
    config = std::regex_replace(config, line, "\n  " + value + " # " + std::to_string(index) + " ",
                                std::regex_constants::format_first_only);
  };
  row(103, "1.0");
  row(105, "553649153");
  row(107, "0");
  row(109, "0");
  return config;
}

// The player steps left (the slime comes up beside it) and strikes it at each of its turns: the third
// strike fells it. Then, with its herbs on the floor, the player steps right, away from them.
constexpr const char* kStrikesThenStepAway =
    "120 key down 0xCB\n124 key up 0xCB\n"
    "200 key down 0x1C\n201 key up 0x1C\n260 key down 0x1C\n261 key up 0x1C\n320 key down 0x1C\n321 key up 0x1C\n"
    "420 key down 0xCD\n424 key up 0xCD\n";
constexpr int kStepAwayShown = 500;

// The cell where the slime fell, on the picture: the herbs' green leaves lie there. The picture's
// tolerance would let the small figure go missing with only its shadow left.
constexpr int kHerbLeft = 330, kHerbTop = 430, kHerbSize = 50;

// The pixels of a clearly green colour.
int GreenPixels(const golden::image_t& image) {
  int count = 0;
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    const int r = image.rgba[i], g = image.rgba[i + 1], b = image.rgba[i + 2];
    if (g > r + 40 && g > b + 40) ++count;
  }
  return count;
}

TEST(BattleEnemyDropRun, AFallenEnemysCarriedHerbsLieOnTheFloorWhereItFell) {
  const fs::path home = e2e::fresh_home("battle_enemy_drop_run");
  const fs::path game = e2e::sample_game_with_trial(
      home, e2e::battle_trial(e2e::kSmallFloor, true, {.while_running = "print(\"trial: the battle runs\")"}));
  const std::string config = ConfigWithStartingHerbs();
  ASSERT_NE(config.find("1.0 # 103 "), std::string::npos) << config;
  ASSERT_NE(config.find("553649153 # 105 "), std::string::npos) << config;
  std::ofstream(home / "config.txt") << config;
  const std::string compile = std::string(SORVANE_BINARY_DIR) + "/tools/vdlc " + (home / "config.txt").string() + " " +
                              (game / "data" / "btConfig.dat").string();
  ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
  const e2e::game_run_t run =
      e2e::play_sample_in(home, kStepAwayShown, kStrikesThenStepAway, {.screenshot = "shot.png", .game = game});
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_TRUE(e2e::logged_in_order(
      run.log, {"trial: the battle runs", "battle log:", "31: Slime takes 2 damage.", "31: Slime goes down."}))
      << run.log;
  golden::image_t picture;
  ASSERT_TRUE(golden::read_png(home / "shot.png", &picture)) << run.output << run.log;
  EXPECT_TRUE(golden::matches_golden(picture, "e2e/goldens/battle_enemy_drop_herbs.png", golden::tolerance_t{8, 0.01}));
  EXPECT_GE(GreenPixels(golden::crop(picture, kHerbLeft, kHerbTop, kHerbSize, kHerbSize)), 40) << "the herbs are drawn";
}

}  // namespace
