// A run that cannot do what was asked says why, on standard error and in the log, and exits
// non-zero; it ends in order, so the next start is no crash start. Display settings that cannot be
// shown never stop a start.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/game_run.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Call this before the run that should read the settings. The folders are made first because an
// ofstream creates a file but not its parent folders.
void write_settings(const fs::path& home, const std::string& text) {
  fs::create_directories(e2e::settings_file(home).parent_path());
  std::ofstream(e2e::settings_file(home)) << text;
}

// The width and height of a BMP file.
std::pair<int, int> bmp_size(const fs::path& path) {
  const std::string b = e2e::read_file(path);
  // The height field ends at byte 25, so 26 bytes are the least that can be read. Anything shorter
  // or without the "BM" mark gives 0 x 0, which fails the caller's comparison instead of reading
  // out of range.
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return {0, 0};
  // Puts four little-endian bytes together. The cast to unsigned char keeps bytes from 0x80 up
  // from being sign-extended over the higher ones. For example, 1280 is stored as 00 05 00 00, and
  // 5 << 8 gives 1280 again.
  auto i32 = [&](std::size_t at) {
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
                            static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
                            static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
                            static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
  };
  // The width stands at offset 18 and the height at 22 of the usual BMP header. A file stored top
  // row first has a negative height, and it is returned as such.
  return {i32(18), i32(22)};
}

TEST(StartErrors, EachIsSaidOnTheTerminalAndInTheLogWithANonZeroExit) {
  struct Case {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the run's home folder
    std::vector<std::string> said;  // on standard error and in the log
    // Stands last with a default so that a case may omit it; only "no_display" sets it to false.
    bool offscreen_drivers = true;
  };
  // The paths "@/nowhere" and "@/missing" must stay uncreated by the loop below, as their absence
  // is what those cases test.
  const std::vector<Case> cases = {
      {"no_display", {"--frames", "1"}, {"no display was found", "--headless"}, false},
      {"game_missing", {"--game", "@/nowhere"}, {"the game folder @/nowhere does not exist"}},
      {"game_empty", {"--game", "@/empty"}, {"the game folder @/empty is empty", "trial"}},
      {"game_without_first_script",
       {"--game", "@/other"},
       {"the game folder @/other has no first script", "trial.lua"}},
      // A first script that is there but holds nothing, or no scenario: a script error, not a start.
      {"first_script_empty", {"--game", "@/blank"}, {"script is empty", "@/blank/script/trial.lua"}},
      {"first_script_without_scenario",
       {"--game", "@/plain"},
       {"the script declares no scenario of its name", "@/plain/script/trial.lua"}},
      {"screenshot_extension", {"--screenshot", "@/shot.gif"}, {"@/shot.gif", ".png, .jpg, .jpeg, .tga or .bmp"}},
      {"screenshot_folder_missing", {"--screenshot", "@/missing/shot.png"}, {"the folder @/missing does not exist"}},
      // Refused at start for a user who may not write there; for root the write itself fails.
      {"screenshot_unwritable", {"--screenshot", "/proc/shot.png"}, {"the screenshot /proc/shot.png"}},
      {"input_folder", {"--input", "@"}, {"the input file @ can't be used: it is a folder"}},
      {"input_missing", {"--input", "@/missing.txt"}, {"the input file @/missing.txt can't be used: it can't be read"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path home = e2e::fresh_home(std::string("start_error_") + c.name);
    // Every case gets the same set of folders, whichever it uses, so a new case can point at one
    // of them without its own preparation.
    fs::create_directories(home / "empty");
    fs::create_directories(home / "other" / "script");
    std::ofstream(home / "other" / "script" / "other.lua") << "-- not the first script\n";
    fs::create_directories(home / "blank" / "script");
    // Opening the stream and writing nothing leaves a file of zero bytes, the blank first script.
    std::ofstream(home / "blank" / "script" / "trial.lua");
    fs::create_directories(home / "plain" / "script");
    std::ofstream(home / "plain" / "script" / "trial.lua") << "print(\"a script without its scenario\")\n";
    // Works on its own copy of the text, turning "@/shot.gif" into the home path followed by
    // "/shot.gif". Each search begins at the start again, so the home path must not hold an "@"
    // itself, or the loop would not end.
    auto expand = [&](std::string text) {
      for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, home.string());
      return text;
    };
    // Three frames bound a case that gets past the start, as the unwritable screenshot does for
    // root.
    std::vector<std::string> args = {"--fixed-step", "0.0333333", "--frames", "3"};
    // The case without a display must also go without "--headless", which would spare it the need
    // for one.
    if (c.offscreen_drivers) args.insert(args.begin(), "--headless");
    for (const std::string& a : c.args) args.push_back(expand(a));
    e2e::run_setup_t setup;
    setup.offscreen_drivers = c.offscreen_drivers;
    const e2e::game_run_t run = e2e::run_game(args, home, setup);

    EXPECT_NE(run.exit_code, 0) << run.output;
    // Shells report a process ended by signal n as 128 + n, so a smaller code means the game chose
    // to exit.
    EXPECT_LT(run.exit_code, 128) << "not a crash: " << run.output;
    for (const std::string& said : c.said) {
      // The expected text goes through the same expansion as the arguments, because the messages
      // name the real path.
      EXPECT_TRUE(contains(run.output, "ombrel: ") && contains(run.output, expand(said))) << run.output;
      EXPECT_TRUE(contains(run.log, expand(said))) << run.log;
    }
    // A refused start must still clear the guard, or the next start would be taken for one after a
    // crash.
    EXPECT_TRUE(contains(e2e::read_file(e2e::settings_file(home)), "SafetyQuit=dword:0")) << "crash guard left set";
  }
}

TEST(StartErrors, AnInputFolderIsRefusedAndTheNextStartIsNoCrashStart) {
  const fs::path home = e2e::fresh_home("start_error_input_then_start");
  // The home folder itself serves as the input file, so the path exists but cannot be read as a
  // file.
  const e2e::game_run_t refused =
      e2e::run_game({"--headless", "--backend", "null", "--frames", "2", "--input", home.string()}, home);
  EXPECT_EQ(refused.exit_code, 1) << refused.output;
  EXPECT_TRUE(contains(refused.output, "it is a folder")) << refused.output;

  // Uses the same home on purpose: a guard left set by the refused run would show in this run's
  // log.
  const e2e::game_run_t next = e2e::run_game({"--headless", "--backend", "null", "--frames", "2"}, home);
  ASSERT_EQ(next.exit_code, 0) << next.output;
  EXPECT_FALSE(contains(next.log, "did not end cleanly")) << next.log;
}

TEST(StartErrors, ABrokenSettingsLineIsSaidAndTheFileSetAsideAndTheRunGoesOn) {
  const fs::path home = e2e::fresh_home("start_broken_settings");
  const std::string text = "[main]\nScreenWidth=twelve\nTextSpeed=dword:3\n";
  write_settings(home, text);
  const e2e::game_run_t run = e2e::run_game({"--headless", "--backend", "null", "--frames", "2"}, home);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  const std::string file = e2e::settings_file(home).string();
  EXPECT_TRUE(contains(run.output, "the settings file " + file + " has lines the game cannot read")) << run.output;
  // The lines logged while the settings were read, before the log file opened, reach it.
  EXPECT_TRUE(contains(run.log, "Settings: " + file +
                                    ": line 2: unknown value type (dword: or hex:) "
                                    "(\"ScreenWidth=twelve\"); skipped.\r\n"))
      << run.log;
  EXPECT_TRUE(contains(run.log, "Settings: malformed file kept as " + file + ".bad")) << run.log;
  // The copy set aside must equal the text as written, bad line included, so that nothing the user
  // typed is lost.
  EXPECT_EQ(e2e::read_file(file + ".bad"), text);
  // The good line is kept in the file written in its place.
  EXPECT_TRUE(contains(e2e::read_file(file), "TextSpeed=dword:3")) << e2e::read_file(file);
}

// Each case stores settings, runs two frames, then checks the reason in the log, the size of the
// picture and what the settings file holds afterwards.
TEST(StartErrors, DisplaySettingsThatCannotBeShownGiveWayToTheDefaults) {
  struct Case {
    const char* name;
    const char* settings;
    // The 960 x 540 of the safe mode case is not refused for its size; there the switch alone has
    // to bring the defaults back.
    bool safe_mode;
    const char* logged;
  } const cases[] = {
      {"oversized", "[main]\nScreenWidth=dword:20000\nScreenHeight=dword:20000\n", false,
       "the stored window size 20000 x 20000 does not fit"},
      {"too_small", "[main]\nScreenWidth=dword:0\nScreenHeight=dword:720\n", false, "the stored window size 0 x 720"},
      {"safe_mode", "[main]\nScreenWidth=dword:960\nScreenHeight=dword:540\nFullScreen=dword:1\n", true,
       "Safe mode was asked for (--safe-mode)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path home = e2e::fresh_home(std::string("start_display_") + c.name);
    std::vector<std::string> args = e2e::sample_args(home, 2, "", {.settings = c.settings});
    if (c.safe_mode) args.push_back("--safe-mode");
    const e2e::game_run_t run = e2e::run_game(args, home);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.log;
    EXPECT_TRUE(contains(run.log, c.logged)) << run.log;
    // Giving up the stored settings must not be mistaken for recovery from a crash.
    EXPECT_FALSE(contains(run.log, "did not end cleanly")) << run.log;
    // An unreadable or absent picture yields 0 x 0 and fails here too.
    EXPECT_EQ(bmp_size(home / "shot.bmp"), std::make_pair(1280, 720));
    // The defaults are what is stored now, so the next start is a plain one.
    const std::string stored = e2e::read_file(e2e::settings_file(home));
    EXPECT_TRUE(contains(stored, "ScreenWidth=dword:1280")) << stored;
    EXPECT_TRUE(contains(stored, "ScreenHeight=dword:720")) << stored;
    // Checks that the value 1 is absent, so a stored 0 and a missing entry both pass.
    EXPECT_FALSE(contains(stored, "FullScreen=dword:1")) << stored;
  }
}

}  // namespace
