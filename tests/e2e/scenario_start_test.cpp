// The game starts its scenario: the engine runs "_global" with reload() and init(), then enters
// "trial" at "top", reading the sample content loose and from its archive.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "e2e/game_run.h"

namespace {

struct GameFolder {
  const char* name;
  const char* folder;  // below the build folder
};

void PrintTo(const GameFolder& game, std::ostream* os) { *os << game.name; }

class ScenarioStartTest : public ::testing::TestWithParam<GameFolder> {};

TEST_P(ScenarioStartTest, GlobalThenTrialAtTop) {
  const GameFolder& game = GetParam();
  const std::string dir = std::string(SORVANE_BINARY_DIR) + "/" + game.folder;
  e2e::game_run_t run =
      e2e::run_game({"--headless", "--backend", "null", "--game", dir, "--fixed-step", "0.0333333", "--frames", "5"},
                    e2e::fresh_home(std::string("scenario_start_") + game.name));
  ASSERT_EQ(run.exit_code, 0) << run.output;

  const std::size_t reload = run.log.find("_global: reload");
  const std::size_t init = run.log.find("_global: init");
  const std::size_t top = run.log.find("scenario: trial at top");
  ASSERT_NE(reload, std::string::npos) << run.log;
  ASSERT_NE(init, std::string::npos) << run.log;
  ASSERT_NE(top, std::string::npos) << run.log;
  EXPECT_LT(reload, init);
  EXPECT_LT(init, top);
  EXPECT_EQ(run.log.find("SCRIPT "), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("script is not found"), std::string::npos) << run.log;
}

INSTANTIATE_TEST_SUITE_P(SampleContent, ScenarioStartTest,
                         ::testing::Values(GameFolder{"loose", "game"}, GameFolder{"packed", "game-pak"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
