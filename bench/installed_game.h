// A copy of the built sample game for the benchmarks that run the whole game: its folders dated an
// hour back, as those of a game installed earlier are. Folders changed within the last seconds make
// the content index scan the game folder again at each miss (their change could be concurrent with
// the scan), which a freshly copied game would otherwise measure in place of the game's own work.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace bench {

// Copies the sample to `home`/game with `story` as its script "trial"; the copy's path.
inline std::filesystem::path InstalledGame(const std::filesystem::path& home, const std::string& story) {
  namespace fs = std::filesystem;
  const fs::path game = home / "game";
  fs::copy(fs::path(SORVANE_BINARY_DIR) / "game", game, fs::copy_options::recursive);
  std::ofstream(game / "script" / "trial.lua", std::ios::trunc) << story;
  const fs::file_time_type earlier = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(game, earlier);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game))
    if (entry.is_directory()) fs::last_write_time(entry.path(), earlier);
  return game;
}

// Points the game's home, data and settings folders under `home` and picks the headless video and
// audio drivers unless the caller chose others.
inline void UseHeadlessHome(const std::filesystem::path& home) {
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

}  // namespace bench
