// What the game checks before it starts its devices and script, so that a run that cannot do what
// was asked ends at once with a message (on the terminal and in the log) instead of running
// silently: the game folder and its first script, the --screenshot and --input files, and a display
// for the window.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "device/input/input_script.h"

// Writes a start-up error to the log and, after "ombrel: ", to standard error.
void ReportStartError(const std::string& message);

// The game folder exists and holds its first script ("script\trial", compiled or source, loose or
// in one of its archives; the archives must be mounted). Empty, or what is wrong.
std::string CheckGameFolder(const std::filesystem::path& folder);

// The --screenshot file: one of the picture formats written (by its extension), in a folder that
// exists and can be written. Empty, or what is wrong.
std::string CheckScreenshotFile(const std::string& path);

// Reads and parses the --input file (a regular, readable file of at most 16 MB); nothing, with the
// reason in *error, when it can't be used.
std::optional<InputScript> LoadInputFile(const std::string& path, std::string* error);

// A window needs a display. SDL falls back to its offscreen driver when there is none, which would
// run the game invisibly: unless --headless was given or a video driver was asked for in
// SDL_VIDEODRIVER, that counts as no display. On success SDL's video stays started (the caller
// ends it with SDL_QuitSubSystem) and *width × *height is the size of the first display.
std::string CheckDisplay(bool headless, int* width, int* height);
