// The test harness's own promise: a run of the game that does not end by its deadline is killed, the
// test fails saying so, and the run's report says how it ended, after how long, what was run and
// what its log said last.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "e2e/game_run.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

TEST(GameRun, ARunPastItsDeadlineIsKilledFailsTheTestAndIsReported) {
  const fs::path home = e2e::fresh_home("game_run_deadline");
  const fs::path game = e2e::spinning_game(home);  // never ends by itself
  const std::vector<std::string> args = {"--headless", "--backend", "null", "--game", game.string()};

  // EXPECT_NONFATAL_FAILURE's statement sees no local variable of the test.
  static e2e::started_game_t started;
  static e2e::game_run_t run;
  started = e2e::start_game(args, home);
  ASSERT_GT(started.pid, 0) << started.run.output;
  ASSERT_TRUE(e2e::wait_for_log(started, "trial: spinning", 60));
  EXPECT_NONFATAL_FAILURE(run = e2e::wait_game(started, 1), "went on past its deadline of 1.0 s and was killed");

  EXPECT_TRUE(run.past_deadline);
  EXPECT_EQ(run.exit_code, 128 + SIGKILL);
  EXPECT_GE(run.wall_seconds, 1);
  const std::string report = e2e::run_report(run, args);
  EXPECT_THAT(report, HasSubstr("exit code 137 (signal 9) after "));
  EXPECT_THAT(report, HasSubstr("command: --headless --backend null --game " + game.string()));
  EXPECT_THAT(report, HasSubstr("its log's last lines"));
  EXPECT_THAT(report, HasSubstr("trial: spinning"));
}

}  // namespace
