// Command-line options of the game executable, also those of automated runs.
#pragma once

#include <string>

struct run_options_t {
  std::string game_dir;        // --game DIR: the game folder (default: the bundled sample)
  bool headless = false;       // --headless: no window, SDL's offscreen video and dummy audio
  std::string backend = "gl";  // --backend gl|null: null keeps state and draws nothing
  double fixed_step = 0.0;     // --fixed-step S: every frame gets this step (seconds)
  long frames = -1;            // --frames N: stop after N frames
  std::string screenshot;      // --screenshot FILE: written at the end
  std::string input_file;      // --input FILE: timed input events
  bool safe_mode = false;      // --safe-mode: start as after a crash
  bool help = false;
};

// False with a message on a bad option or value.
bool parse_run_options(int argc, const char* const* argv, run_options_t* options, std::string* error);
const char* run_options_usage();
