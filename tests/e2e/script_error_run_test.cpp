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

// A run of a copy of the built game whose first script is `trial` and whose "_global" has `global`
// added at its end.
e2e::game_run_t RunGameWith(const std::string& name, const std::string& trial, const std::string& global, int frames) {
  const fs::path home = e2e::fresh_home(name);
  const fs::path game = home / "game";
  fs::copy(fs::path(SORVANE_BINARY_DIR) / "game", game, fs::copy_options::recursive);
  std::ofstream(game / "script" / "trial.lua", std::ios::binary) << trial;
  std::ofstream(game / "script" / "_global.lua", std::ios::binary | std::ios::app) << "\n" << global << "\n";
  return e2e::run_game({"--headless", "--backend", "null", "--game", game.string(), "--fixed-step", "0.0333333",
                        "--frames", std::to_string(frames)},
                       home);
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A story that restarts from its first page when asked, and pages on by itself afterwards.
constexpr const char* kRestartingStory =
    "scenario(\"trial\", {\n"
    "  top = function() print(\"trial: top\") say(\"Ari\", \"One.\") page(1, 0.2) restart_game() end,\n"
    "  restart = function() print(\"trial: restart\") say(\"Ari\", \"Again.\") page(1, 0.2)\n"
    "    say(\"Ari\", \"Two.\") page(2, 0.2) print(\"trial: page two\") end,\n"
    "})\n";

// A restart asked for while the game is reset (from initialized(), which every reset runs) would
// reset the game again without end: it is refused with a script error, once, and the scenario stands
// stopped on it; the run goes on to its last frame and fails.
TEST(ScriptErrorRun, ARestartAskedForInsideTheResetIsRefusedOnce) {
  for (const char* ask : {"_FromStartScript()", "restart_game()"}) {
    SCOPED_TRACE(ask);
    const e2e::game_run_t run =
        RunGameWith("script_error_restart_in_reset", kRestartingStory,
                    std::string("function initialized(keep) print(\"reset: initialized runs\") ") + ask + " end", 60);
    EXPECT_EQ(run.exit_code, 2) << run.output << run.log;
    EXPECT_EQ(Occurrences(run.log, "_FromStartScript: a restart cannot be asked for while the game is reset"), 1u)
        << run.log;
    EXPECT_EQ(Occurrences(run.log, "reset: initialized runs"), 1u) << run.log;
    EXPECT_EQ(run.log.find("attempt to yield"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("trial: top"), std::string::npos) << run.log;
    EXPECT_NE(run.output.find("The scenario stopped on a script error"), std::string::npos) << run.output;
    EXPECT_NE(run.log.find("Frames: 60"), std::string::npos) << run.log;
  }
}

// A script error fails the run wherever the scenario met it: after the script asked for a restart
// (the restart is not made, the scenario stays stopped on the error), in "_global" or in its
// initialized(). A restart without an error runs the story again, page by page.
TEST(ScriptErrorRun, AnErrorAfterARestartRequestOrInTheGlobalScriptFailsTheRun) {
  struct Case {
    const char* name;
    std::string trial;
    std::string global;
    const char* error;  // the error's text in the log; null: the run ends well
  } const cases[] = {
      {"script_error_after_restart",
       "scenario(\"trial\", { top = function() print(\"trial: top\") _FromStartScript() error(\"after the "
       "request\") end,\n restart = function() print(\"trial: restart\") end })\n",
       "", "after the request"},
      {"script_error_in_global", kRestartingStory, "error(\"broken global\")", "broken global"},
      {"script_error_in_initialized", kRestartingStory, "function initialized(keep) error(\"broken reset\") end",
       "broken reset"},
      {"script_error_none_restart", kRestartingStory, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const e2e::game_run_t run = RunGameWith(c.name, c.trial, c.global, 90);
    EXPECT_NE(run.log.find("Frames: 90"), std::string::npos) << run.log;
    if (!c.error) {
      EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
      EXPECT_TRUE(e2e::logged_in_order(run.log, {"trial: top", "trial: restart", "trial: page two"}));
      continue;
    }
    EXPECT_EQ(run.exit_code, 2) << run.output << run.log;
    EXPECT_NE(run.log.find(c.error), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("trial: restart"), std::string::npos) << run.log;
    EXPECT_NE(run.output.find("The scenario stopped on a script error"), std::string::npos) << run.output;
  }
}

TEST(ScriptErrorRun, ARunWithoutScriptErrorsExitsWithZero) {
  const e2e::game_run_t run = e2e::play_sample("script_error_none", 30, "", {.screenshot = ""});
  EXPECT_EQ(run.exit_code, 0) << run.output << run.log;
  EXPECT_EQ(run.output.find("scenario stopped"), std::string::npos) << run.output;
}

}  // namespace
