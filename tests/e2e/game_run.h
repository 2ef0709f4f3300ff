// Runs the game executable headless in a fresh user folder and collects what it wrote.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

struct game_run_t {
  int exit_code = -1;
  std::string output;                 // standard output and error
  std::filesystem::path home;         // the run's private XDG folders live under here
  std::filesystem::path user_folder;  // saves, log, screenshots
  std::string log;                    // the log file's text
};

// A fresh folder under the build tree for one test's runs.
std::filesystem::path fresh_home(const std::string& test_name);

struct run_setup_t {
  // SDL's offscreen video and dummy audio drivers asked for in the environment; when false, no SDL
  // driver is asked for and DISPLAY and WAYLAND_DISPLAY are unset too (a machine without a display).
  bool offscreen_drivers = true;
};

// Starts the game with the arguments (after the executable) and the run's XDG folders under home,
// and waits for it to end.
game_run_t run_game(const std::vector<std::string>& args, const std::filesystem::path& home,
                    const run_setup_t& setup = {});

// The run's settings file under home.
std::filesystem::path settings_file(const std::filesystem::path& home);

// A game started and not yet waited for.
struct started_game_t {
  pid_t pid = -1;
  game_run_t run;
};
// Starts the game as run_game does, without waiting for it.
started_game_t start_game(const std::vector<std::string>& args, const std::filesystem::path& home,
                          const run_setup_t& setup = {});
// Waits up to `seconds` for the game to end and collects what it wrote; a game still running then
// is killed (exit code 128 + SIGKILL).
game_run_t wait_game(started_game_t& game, double seconds);
// Polls the game's log up to `seconds` until `text` appears; false when it does not.
bool wait_for_log(const started_game_t& game, const std::string& text, double seconds);

std::string read_file(const std::filesystem::path& path);

}  // namespace e2e
