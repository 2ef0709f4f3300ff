/*
 * Tests what a run needs and stops at the first failure, so the order of the tests decides which
 * message the user sees. The folder, screenshot and display checks return a whole sentence, or an
 * empty string on success. The input loader instead returns the parsed script, or puts a reason
 * without the path in `*error`. The display check is the one that leaves something running: SDL
 * video, when it succeeds.
 */
#include "game/start_checks.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "adv/engine/scenario_start.h"
#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "core/log.h"

namespace {

namespace fs = std::filesystem;

// Path kind 7 is the compiled script, falling back to its source.
constexpr int kScriptKind = 7;
constexpr const char* kFirstScriptFiles = "script/trial.scb or script/trial.lua";
constexpr std::uintmax_t kMaxInputFileSize = 16u << 20;

std::string lower_extension(const std::string& path) {
  // The extension keeps its dot: "shot.PNG" gives ".png", and a name without one gives an empty
  // string, which matches no format.
  std::string ext = fs::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

}  // namespace

void ReportStartError(const std::string& message) {
  DebugPrintf("%s", message.c_str());
  std::fprintf(stderr, "ombrel: %s\n", message.c_str());
}

std::string CheckGameFolder(const fs::path& folder) {
  const std::string name = folder.string();
  std::error_code ec;
  if (!fs::exists(folder, ec)) return "the game folder " + name + " does not exist";
  if (!fs::is_directory(folder, ec)) return "the game folder " + name + " is not a folder";
  // The lookup isn't given `folder`, which serves only the tests and messages here; file access
  // must be set up beforehand.
  const std::string path = MakeFilePath(kScriptKind, "%s", kFirstScript);
  if (!path.empty() && LocateFile(path)) return {};
  const std::string where =
      std::string("looked for its first script ") + kFirstScriptFiles + ", loose or in a gameNN.pak archive";
  if (fs::directory_iterator(folder, ec) == fs::directory_iterator())
    return "the game folder " + name + " is empty (" + where + ")";
  return "the game folder " + name + " has no first script (" + where + ")";
}

std::string CheckScreenshotFile(const std::string& path) {
  static constexpr const char* kExtensions[] = {".png", ".jpg", ".jpeg", ".tga", ".bmp"};
  const std::string ext = lower_extension(path);
  if (std::find(std::begin(kExtensions), std::end(kExtensions), ext) == std::end(kExtensions))
    return "the screenshot " + path + " can't be written: its name must end in .png, .jpg, .jpeg, .tga or .bmp";
  fs::path folder = fs::path(path).parent_path();
  // A bare name such as "shot.png" has an empty parent path, which would fail the folder test
  // below; it means the current folder.
  if (folder.empty()) folder = ".";
  std::error_code ec;
  if (fs::is_directory(path, ec)) return "the screenshot " + path + " can't be written: it is a folder";
  if (!fs::is_directory(folder, ec))
    return "the screenshot " + path + " can't be written: the folder " + folder.string() + " does not exist";
  if (::access(folder.c_str(), W_OK) != 0)
    return "the screenshot " + path + " can't be written: the folder " + folder.string() + " is not writable (" +
           std::strerror(errno) + ")";
  return {};
}

std::optional<InputScript> LoadInputFile(const std::string& path, std::string* error) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec) {
    *error = "it can't be read (" + ec.message() + ")";
    return std::nullopt;
  }
  if (fs::is_directory(status)) {
    *error = "it is a folder";
    return std::nullopt;
  }
  // Tested before opening, because opening a named pipe can block until a writer appears, and a
  // device may never reach an end.
  if (!fs::is_regular_file(status)) {
    *error = "it is not a regular file";
    return std::nullopt;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    *error = std::string("it can't be read (") + std::strerror(errno) + ")";
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get())) {
    text.append(buffer, n);
    // Checked after each block, so the text exceeds the limit by at most 4096 bytes before reading
    // stops; exactly 16,777,216 bytes still pass.
    if (text.size() > kMaxInputFileSize) {
      *error = "it is larger than 16 MB";
      return std::nullopt;
    }
  }
  // A zero from fread means either end of file or an error; without this test a partly read script
  // would be parsed as if complete.
  if (std::ferror(file.get())) {
    *error = std::string("it can't be read (") + std::strerror(errno) + ")";
    return std::nullopt;
  }
  return InputScript::Parse(text, error);
}

std::string CheckDisplay(bool headless, int* width, int* height) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // A variable that is set but empty counts as not asked for.
  const bool driver_asked = headless || (asked && *asked);
  const std::string no_display =
      "no display was found to open the window on (DISPLAY or WAYLAND_DISPLAY names none that opens); run with "
      "--headless to play without a window";
  // --headless always means the offscreen driver, whatever the environment asks for.
  if (headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  // With a driver asked for, SDL's own error explains the failure; otherwise the advice about
  // displays is more use.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return driver_asked ? std::string("SDL video does not start: ") + SDL_GetError() : no_display;
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool displayless = driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"));
  if (displayless && !driver_asked) {
    // Balances the successful start above, so that every failure returns with this function's hold
    // on SDL video given up.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return no_display;
  }
  SDL_Rect bounds{};
  // If the bounds can't be read, the check still succeeds and `*width` and `*height` keep the
  // caller's values, so they should be set beforehand.
  if (SDL_GetDisplayBounds(0, &bounds) == 0) {
    *width = bounds.w;
    *height = bounds.h;
  }
  return {};
}
