// SIGTERM, SIGINT or SIGHUP (the terminal closed) while a script loops for ever: the watchdog ends the script call, the
// main loop leaves as after a quit, the game exits cleanly and the next start is not taken for a crash.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "e2e/game_run.h"

namespace {

namespace fs = std::filesystem;

class StopSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(StopSignalTest, DuringAnEndlessScriptLoopEndsTheRunCleanly) {
  const int signal = GetParam();
  const fs::path home = e2e::fresh_home("stop_signal_" + std::to_string(signal));
  // No time limit: only the stop request can end the loop.
  const fs::path game = e2e::spinning_game(home);

  e2e::started_game_t started =
      e2e::start_game({"--headless", "--backend", "null", "--game", game.string(), "--fixed-step", "0.0333333"}, home);
  ASSERT_GT(started.pid, 0) << started.run.output;
  const bool spinning = e2e::wait_for_log(started, "trial: spinning", 60);
  kill(started.pid, signal);
  e2e::game_run_t run = e2e::wait_game(started, 60);
  ASSERT_TRUE(spinning) << run.output << run.log;
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_NE(run.log.find("trial.lua:4: script call ended: the program is stopping"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("Stop requested: the main loop ends."), std::string::npos) << run.log;
  const std::string settings = e2e::read_file(e2e::settings_file(home));
  EXPECT_NE(settings.find("SafetyQuit=dword:0"), std::string::npos) << settings;

  // The next start is a normal one.
  e2e::game_run_t next = e2e::run_game(
      {"--headless", "--backend", "null", "--game", std::string(SORVANE_BINARY_DIR) + "/game", "--frames", "2"}, home);
  EXPECT_EQ(next.exit_code, 0) << next.output;
  const std::string second_start = next.log.substr(next.log.rfind("Product:"));
  EXPECT_EQ(second_start.find("did not end cleanly"), std::string::npos) << second_start;
}

INSTANTIATE_TEST_SUITE_P(TermIntAndHup, StopSignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) {
                           return info.param == SIGTERM ? "SIGTERM" : info.param == SIGINT ? "SIGINT" : "SIGHUP";
                         });

}  // namespace
