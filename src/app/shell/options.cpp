/*
 * Turns the command line into a run_options_t and supplies the usage text. Parsing goes from left
 * to right, stores each option as it is met and stops at the first bad one with a message in
 * error, so after a false result the options may be partly filled. A repeated option keeps its
 * last value.
 */
#include "app/shell/options.h"

#include <cstdlib>
#include <cstring>

const char* run_options_usage() {
  return "usage: ombrel [--game DIR] [--headless] [--backend gl|null] [--fixed-step S] [--frames N]\n"
         "              [--screenshot FILE] [--input FILE] [--safe-mode] [--help]\n"
         "  --game DIR         play the game folder DIR (default: the sample game of the build)\n"
         "  --headless         no window and no sound device: runs without a display\n"
         "  --backend gl|null  null keeps every drawing state but draws nothing (no window at all)\n"
         "  --fixed-step S     every frame advances S seconds (0 < S <= 1), so runs repeat exactly\n"
         "  --frames N         stop after N frames\n"
         "  --screenshot FILE  write the last frame to FILE (.png, .jpg, .jpeg, .tga or .bmp)\n"
         "  --input FILE       feed the timed key, mouse and pad events of FILE\n"
         "  --safe-mode        start as after a crash (the window size and screen mode at their defaults)\n"
         "  --help             this text\n";
}

bool parse_run_options(int argc, const char* const* argv, run_options_t* o, std::string* error) {
  // Takes the argument after the option and moves the loop index onto it, so the loop's own
  // increment steps past both. The word is taken as it stands: after --game, even --headless is
  // read as the folder.
  auto value = [&](int& i, const char* name) -> const char* {
    if (i + 1 >= argc) {
      *error = std::string(name) + " needs a value";
      return nullptr;
    }
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const char* v = nullptr;
    if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
      // Parsing goes on after this, so a bad option later in the line still makes the call fail.
      o->help = true;
    } else if (!std::strcmp(a, "--headless")) {
      o->headless = true;
    } else if (!std::strcmp(a, "--safe-mode")) {
      o->safe_mode = true;
    } else if (!std::strcmp(a, "--game")) {
      if (!(v = value(i, a))) return false;
      o->game_dir = v;
    } else if (!std::strcmp(a, "--backend")) {
      if (!(v = value(i, a))) return false;
      if (std::strcmp(v, "gl") && std::strcmp(v, "null")) {
        *error = "--backend takes gl or null";
        return false;
      }
      o->backend = v;
    } else if (!std::strcmp(a, "--fixed-step")) {
      if (!(v = value(i, a))) return false;
      char* end = nullptr;
      o->fixed_step = std::strtod(v, &end);
      // A leftover character such as the s in 0.5s is refused. Negating the comparison also
      // refuses nan, which strtod accepts; 0 fails and 1 passes.
      if (*end || !(o->fixed_step > 0.0) || o->fixed_step > 1.0) {
        *error = "--fixed-step takes seconds between 0 and 1";
        return false;
      }
    } else if (!std::strcmp(a, "--frames")) {
      if (!(v = value(i, a))) return false;
      char* end = nullptr;
      o->frames = std::strtol(v, &end, 10);
      // 0 is a valid count, but -1, the default for no limit, cannot be given here.
      if (*end || o->frames < 0) {
        *error = "--frames takes a count";
        return false;
      }
    } else if (!std::strcmp(a, "--screenshot")) {
      if (!(v = value(i, a))) return false;
      o->screenshot = v;
    } else if (!std::strcmp(a, "--input")) {
      if (!(v = value(i, a))) return false;
      o->input_file = v;
    } else {
      *error = std::string("unknown option ") + a;
      return false;
    }
  }
  return true;
}
