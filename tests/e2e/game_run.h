// Runs the game executable headless in a fresh user folder and collects what it wrote.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace e2e {

struct game_run_t {
  int exit_code = -1;
  std::string output;                 // standard output and error
  std::filesystem::path home;         // the run's private XDG folders live under here
  std::filesystem::path user_folder;  // saves, log, screenshots
  std::string log;                    // the log file's text
  int title_frames = 0;               // frames added for the title's "new game" (see run_setup_t)
  double wall_seconds = 0;            // from the start to the end (or to the kill at the deadline)
  bool past_deadline = false;         // still running at its deadline, and killed then
};

// Every run has a deadline: a run still going then is killed and the test fails, saying so. The
// deadline is also kept inside the time CTest gives the whole test (SORVANE_TEST_TIME_LIMIT, in
// seconds, set by the build for these tests), a margin before it, so that the test, and not CTest,
// stops a run that hangs, and reports it. When a test fails, the runs it made are reported after it:
// each run's command, exit code and wall time, and the last lines of its output and log.
inline constexpr double kRunDeadlineSeconds = 180;

// A fresh folder under the build tree for one test's runs.
std::filesystem::path fresh_home(const std::string& test_name);

// A copy of the sample game under home ("game") whose first script, script\trial.lua, is `trial`.
std::filesystem::path sample_game_with_trial(const std::filesystem::path& home, const std::string& trial);

// The sample game starts at its title screen. A run of the sample presses "new game" there (a click
// on the button, then the pointer back to the corner) and sees the story from its start: the run's
// input times and its --frames are moved on by the frames the title takes, so that an input file
// and a frame count written for the story reach the same pages. Only runs of the sample game (no
// --game, or the built game folder) are changed, and only when their arguments and input file can
// be read; anything else is left for the game to judge. The log's closing "Frames: N" line is read
// back as the frames asked for (the title's frames taken off), so a test finds the count it gave.
// A start that shows a question box first (safe mode, the network) holds the title until it is
// answered: such a test starts at the title and presses "new game" itself after its answer.
inline constexpr int kTitleFrames = 4;       // frames from the start to the story's first update
inline constexpr int kTitleInputEvents = 4;  // input events the press of "new game" adds
// Where the title's "new game" button lies (client pixels of the default 1280 x 720 window).
inline constexpr int kNewGameX = 640;
inline constexpr int kNewGameY = 360;

struct run_setup_t {
  // SDL's offscreen video and dummy audio drivers asked for in the environment; when false, no SDL
  // driver is asked for and DISPLAY and WAYLAND_DISPLAY are unset too (a machine without a display).
  bool offscreen_drivers = true;
  // SDL's audio driver asked for with the offscreen drivers: "none" names no driver there is, so the
  // game has no sound device.
  std::string audio_driver = "dummy";
  // The run starts at the title as the game does: nothing is pressed and nothing is moved on.
  bool start_at_title = false;
  // Seconds after which run_game kills the run (see kRunDeadlineSeconds).
  double deadline_seconds = kRunDeadlineSeconds;
  // The session bus the run reaches (DBUS_SESSION_BUS_ADDRESS); empty: an address where no bus
  // listens, so that no run reaches the desktop session of the machine it runs on.
  std::string session_bus_address = {};
};

// A game folder under home ("game") whose script logs "trial: spinning" and then loops for ever
// (line 4 of script\trial.lua), with no script time limit in the run's settings: a run of it ends
// only when it is stopped.
std::filesystem::path spinning_game(const std::filesystem::path& home);

// The arguments of a run as they reach the game: for a run of the sample that does not start at the
// title, --frames and the input file (a copy with times moved on, written under home) include the
// press of "new game".
std::vector<std::string> arguments_for_run(const std::vector<std::string>& args, const std::filesystem::path& home,
                                           const run_setup_t& setup);

// Starts the game with the arguments (after the executable) and the run's XDG folders under home,
// and waits for it to end, up to its deadline (setup.deadline_seconds).
game_run_t run_game(const std::vector<std::string>& args, const std::filesystem::path& home,
                    const run_setup_t& setup = {});

// The run's settings file under home.
std::filesystem::path settings_file(const std::filesystem::path& home);

// How a headless run of the built sample game is made (every member has its default, so a test
// names only the ones it changes).
struct play_options_t {
  std::string fixed_step = "0.0333333";  // seconds a frame (--fixed-step)
  std::string backend = {};              // --backend; empty: the game's own choice
  std::string screenshot = "shot.bmp";   // the last frame's file under home; empty: none
  std::string settings = {};             // the settings file's text at the start; empty: none written
  run_setup_t setup = {};
  std::filesystem::path game = {};  // --game; empty: the built sample
};

// The arguments of a headless run of the sample game (options.game) for `frames` frames, with its
// files under home: the input file home/input.txt holds `input` (no input file when it is empty) and
// the screenshot is options.screenshot. Writes the input file and, when options.settings is not empty,
// the settings file.
std::vector<std::string> sample_args(const std::filesystem::path& home, int frames, const std::string& input,
                                     const play_options_t& options = {});

// Plays the sample as sample_args says, in a fresh home named `name`.
game_run_t play_sample(const std::string& name, int frames, const std::string& input,
                       const play_options_t& options = {});
// The same in a home that earlier runs used (their saves, settings and log stay).
game_run_t play_sample_in(const std::filesystem::path& home, int frames, const std::string& input,
                          const play_options_t& options = {});

// A game started and not yet waited for.
struct started_game_t {
  pid_t pid = -1;
  game_run_t run;
};
// Starts the game as run_game does, without waiting for it.
started_game_t start_game(const std::vector<std::string>& args, const std::filesystem::path& home,
                          const run_setup_t& setup = {});
// Waits up to `seconds` (kept inside the test's time, as run_game's deadline is) for the game to end
// and collects what it wrote; a game still running then is killed (exit code 128 + SIGKILL,
// past_deadline) and the test fails. A game a test leaves unwaited is killed when the test ends.
game_run_t wait_game(started_game_t& game, double seconds);
// Polls the game's log up to `seconds` until `text` appears; false when it does not.
bool wait_for_log(const started_game_t& game, const std::string& text, double seconds);

std::string read_file(const std::filesystem::path& path);

// What a failed test reports of a run: its command, how it ended and after how long, then the last
// lines of its output and of its log.
std::string run_report(const game_run_t& run, const std::vector<std::string>& command);

// The run's log from the trial script's first line on (the header before it names the run's time
// and folders), with the run's home folder written as "<home>": what two runs of one script compare.
// Empty when the trial never started.
std::string log_from_trial(const game_run_t& run);

// Whether the log holds each text (its first place in the log) after the text before it; a failure
// names the text that is missing or out of order and shows the log.
::testing::AssertionResult logged_in_order(const std::string& log, std::initializer_list<std::string> texts);

}  // namespace e2e
