// The three folders the program touches: the content root (the game folder, read-only content),
// the user folder (saves, log, screenshots, text files) and the configuration folder (settings).
// They are process-wide and set once at start; tests point them at temporary folders.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace sorvane::files {

// The maker and product words that name the user's folders and the settings key.
inline constexpr const char* kMakerName = "QuenlowWorks";
inline constexpr const char* kProductName = "ombrel_11_trial";

struct FileRoots {
  std::filesystem::path content;  // the game folder
  std::filesystem::path user;     // $XDG_DATA_HOME (or ~/.local/share)/QuenlowWorks/ombrel_11_trial
  std::filesystem::path config;   // $XDG_CONFIG_HOME (or ~/.config)/QuenlowWorks/ombrel_11_trial
};

// The roots for a game folder, with the user and configuration folders taken from the XDG base
// directories of the environment.
FileRoots DefaultFileRoots(const std::filesystem::path& game_folder);

// Makes each root absolute and lexically normal, then installs the set.
void SetFileRoots(const FileRoots& roots);
// The installed roots. Until a game folder is set it is the current folder; until the user and
// settings folders are set nothing is written there (writes are refused).
FileRoots GetFileRoots();
// The same, shared rather than copied (for the lookups made on every file read).
std::shared_ptr<const FileRoots> SharedFileRoots();

}  // namespace sorvane::files
