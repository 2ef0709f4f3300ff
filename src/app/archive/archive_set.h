// The packed archives mounted at start. A lookup asks them from the highest archive number down,
// so a later archive overrides an earlier one; loose files are tried before any archive by the
// callers (see files/file_access.h).
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "app/archive/pak_archive.h"

namespace sorvane::archive {

struct ArchiveHit {
  std::shared_ptr<const PakArchive> archive;
  const PakEntry* entry = nullptr;
};

class ArchiveSet {
 public:
  // Mounts every "game<number>.pak" in the folder (name compared without regard to case).
  // Returns how many were opened.
  int MountFolder(const std::filesystem::path& folder);
  bool Mount(const std::filesystem::path& path, int number);
  void Clear();

  // The entry for a relative name ('/' or '\' separators, any case), or nullopt.
  std::optional<ArchiveHit> Find(std::string_view relative) const;
  std::size_t size() const;

 private:
  using List = std::vector<std::shared_ptr<const PakArchive>>;  // highest number first
  std::shared_ptr<const List> Snapshot() const;

  mutable std::mutex mutex_;
  std::shared_ptr<const List> list_ = std::make_shared<List>();
};

// The process-wide set used by LocateFile and LoadFile.
ArchiveSet& Archives();

// Mounts the game folder (start-up step): indexes its loose files (files/loose_index.h) and mounts
// its archives into the process-wide set. Returns how many archives were opened.
int MountArchives(const std::filesystem::path& game_folder);

}  // namespace sorvane::archive
