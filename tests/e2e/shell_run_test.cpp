/*
 * Runs the game with chosen options and judges it from outside, by its exit code, terminal output,
 * log and settings file. Each test first makes its own home folder, since the input file and the
 * settings live there, then runs the game, then reads the results. The tests tell the outcomes
 * apart by exit code: 0 for a finished run, 1 for an unusable input file, 2 for a bad option.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/game_run.h"

namespace {

TEST(ShellRun, HeadlessFramesWithAnInputFileEndCleanly) {
  std::filesystem::path home = e2e::fresh_home("shell_frames");
  std::ofstream(home / "input.txt") << "# keys, a click and a typed word\n"
                                       "2 key press 0x1C\n"
                                       "10 click 640 360\n"
                                       "0.5s wheel 1\n"
                                       "20 char a\n";
  // The shell's own count of events and frames: the run stays at the title.
  e2e::game_run_t run = e2e::run_game(
      {"--headless", "--fixed-step", "0.0333333", "--frames", "60", "--input", (home / "input.txt").string()}, home,
      {.start_at_title = true});
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  // The four event lines of the input file count as seven events, so one line can stand for
  // several. At this step "0.5s" falls near frame 15, between the click and the typed character.
  for (const char* line : {"Product: ombrel_11_trial\r\n", "WritePath: ", "LogPath: ", "\r\n[Direct3D]\r\n",
                           "\r\n[DirectInput]\r\n", "Input file: ", "(7 events)", "Frames: 60\r\n"})
    EXPECT_NE(run.log.find(line), std::string::npos) << line << "\n" << run.log;
  // A clean exit clears the crash guard.
  std::string settings = e2e::read_file(e2e::settings_file(home));
  EXPECT_NE(settings.find("SafetyQuit=dword:0"), std::string::npos) << settings;
}

TEST(ShellRun, TheStartUpLogCarriesTheSystemInformation) {
  std::filesystem::path home = e2e::fresh_home("shell_system_info");
  e2e::game_run_t run = e2e::run_game({"--headless", "--fixed-step", "0.0333333", "--frames", "2"}, home);
  ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
  // The machine's part right after the header lines, the devices' parts where they start.
  const std::size_t header = run.log.find("LogPath: ");
  const std::size_t system = run.log.find("\r\n[System]\r\nOS: ");
  ASSERT_NE(header, std::string::npos) << run.log;
  ASSERT_NE(system, std::string::npos) << run.log;
  EXPECT_LT(header, system);
  const std::size_t sound = run.log.find("\r\n[DirectSound]\r\n");
  // The search starts at the system block, so an earlier line cannot satisfy it.
  for (const char* line : {"\r\nCPU: ", " logical processors)\r\n", "\r\nMemory: ", " MB\r\n"}) {
    const std::size_t at = run.log.find(line, system);
    EXPECT_NE(at, std::string::npos) << line << "\n" << run.log;
    EXPECT_LT(at, sound) << line;
  }
  for (const char* line : {"\r\nVideo driver: offscreen\r\n", "\r\nAudio driver: ", "\r\nRenderer: "})
    EXPECT_NE(run.log.find(line), std::string::npos) << line << "\n" << run.log;
}

TEST(ShellRun, ABrokenInputFileIsReportedAndNothingRuns) {
  std::filesystem::path home = e2e::fresh_home("shell_bad_input");
  std::ofstream(home / "input.txt") << "1 key down 0x1C\n3 jump\n";
  e2e::game_run_t run = e2e::run_game(
      {"--headless", "--backend", "null", "--frames", "5", "--input", (home / "input.txt").string()}, home);
  EXPECT_EQ(run.exit_code, 1);
  // The number is the line in the input file, 2, not the frame 3 that the line asks for. The good
  // first line does not let the run begin: no frame count is logged.
  EXPECT_NE(run.output.find("line 2: unknown event jump"), std::string::npos) << run.output;
  EXPECT_EQ(run.log.find("Frames:"), std::string::npos);
}

TEST(ShellRun, BadOptionsAreRefusedWithUsage) {
  std::filesystem::path home = e2e::fresh_home("shell_bad_option");
  e2e::game_run_t run = e2e::run_game({"--frames", "many"}, home);
  // Differs from the 1 of an unusable input file.
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.output.find("usage: ombrel"), std::string::npos) << run.output;
}

}  // namespace
