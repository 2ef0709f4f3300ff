// A script error in an author's own game folder: the error reaches the terminal (in UTF-8) as well as
// the log, the scenario stops there, and the run, ended while its scenario stands stopped, exits with
// a code that is not 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/game_run.h"

namespace {

namespace fs = std::filesystem;

TEST(ScriptErrorRun, TheErrorReachesTheTerminalTheScenarioStopsAndTheRunFails) {
  const fs::path home = e2e::fresh_home("script_error_run");
  const fs::path game = home / "game";
  fs::copy(fs::path(SORVANE_BINARY_DIR) / "game", game, fs::copy_options::recursive);
  // The error's text holds a CP932 word ("テスト", katakana) as content scripts do.
  std::ofstream(game / "script" / "trial.lua", std::ios::binary)
      << "scenario(\"trial\", { top = function()\n"
         "  print(\"trial: top\")\n"
         "  error(\"broken \\131\\101\\131\\88\\131\\103\")\n"
         "  print(\"trial: after the error\")\n"
         "end })\n";
  const e2e::game_run_t run = e2e::run_game(
      {"--headless", "--backend", "null", "--game", game.string(), "--fixed-step", "0.0333333", "--frames", "30"},
      home);
  EXPECT_EQ(run.exit_code, 2) << run.output << run.log;
  EXPECT_NE(run.log.find("SCRIPT RUNTIME ERROR"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("broken \x83\x65\x83\x58\x83\x67"), std::string::npos) << run.log;  // the file: CP932
  EXPECT_EQ(run.log.find("trial: after the error"), std::string::npos) << run.log;
  // The terminal: the error in UTF-8 and where the log is.
  EXPECT_NE(run.output.find("SCRIPT RUNTIME ERROR"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("broken \u30c6\u30b9\u30c8"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("The scenario stopped on a script error"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("ombrel_11_trial.log"), std::string::npos) << run.output;
}

// A first script that does not compile: its syntax error is what the terminal says (the script is
// there, so it is not called missing), and the run fails as after any script error.
TEST(ScriptErrorRun, ASyntaxErrorInTheFirstScriptIsReportedAndTheRunFails) {
  const fs::path home = e2e::fresh_home("script_error_syntax");
  const fs::path game = home / "game";
  fs::copy(fs::path(SORVANE_BINARY_DIR) / "game", game, fs::copy_options::recursive);
  std::ofstream(game / "script" / "trial.lua", std::ios::binary) << "scenario(\"trial\", { top = function()\n"
                                                                    "  print(\"trial: top\"\n"
                                                                    "end })\n";
  const e2e::game_run_t run = e2e::run_game(
      {"--headless", "--backend", "null", "--game", game.string(), "--fixed-step", "0.0333333", "--frames", "30"},
      home);
  EXPECT_EQ(run.exit_code, 2) << run.output << run.log;
  EXPECT_NE(run.output.find("SCRIPT SYNTAX ERROR"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("]:3: ')' expected"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("not found"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("The scenario stopped on a script error"), std::string::npos) << run.output;
}

TEST(ScriptErrorRun, ARunWithoutScriptErrorsExitsWithZero) {
  const e2e::game_run_t run = e2e::play_sample("script_error_none", 30, "", {.screenshot = ""});
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.output.find("scenario stopped"), std::string::npos) << run.output;
}

}  // namespace
