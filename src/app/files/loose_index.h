// The loose files of the game folder, indexed by name without regard to case, so finding one costs
// a lookup instead of a walk of the disk (a stat and a folder listing per name component). Built
// when the game folder is mounted, like the archive index. The disk may change while the game
// runs (a file added, removed or renamed): a name that misses both this index and the archives,
// and a file that vanished, make it scan again when a folder on the name's path was modified
// since the last scan.
#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sorvane::files {

class LooseIndex {
 public:
  // Beyond this many files the index gives up and says so (complete() is false).
  static constexpr std::size_t kMaxFiles = 200000;

  // Scans the folder: every regular file below it, following symbolic links (each folder once).
  explicit LooseIndex(std::filesystem::path root);

  // The regular file stored under the relative name ('/' separators, any case, as ResolveName
  // gives it), or nullopt. When several files differ only in case, the one written exactly as
  // asked wins, else the first in byte order.
  std::optional<std::filesystem::path> Find(std::string_view relative) const;

  // Whether the root or a folder on the name's path changed (or vanished) since the scan, so
  // that a scan could now find the name. A folder modified shortly before the scan counts as
  // changed too: a change made later within the file system's timestamp granularity would leave
  // its modification time as it was.
  bool Stale(std::string_view relative) const;

  const std::filesystem::path& root() const { return root_; }
  // False when the folder held more than kMaxFiles files (or could not be read whole).
  bool complete() const { return complete_; }
  std::size_t size() const { return file_count_; }

 private:
  struct Folder {
    std::string relative;  // as on disk
    struct timespec modified {};
  };
  void Scan();

  std::filesystem::path root_;
  // Folded name → the names as on disk that fold to it (usually one).
  std::unordered_map<std::string, std::vector<std::string>> files_;
  // By folded name (the root is ""); folders whose names differ only in case share a key.
  std::unordered_map<std::string, std::vector<Folder>> folders_;
  struct timespec scanned_ {};
  std::size_t file_count_ = 0;
  bool complete_ = true;
};

// The index of the content root (the game folder) shared by every reader. These take the
// content root the caller resolved the name against; an index of another folder is replaced.
//
// The file a relative name stands for in the content root, or nullopt. A lookup of a folder that
// the index could not hold whole looks on the disk instead.
std::optional<std::filesystem::path> FindContentFile(const std::filesystem::path& content_root,
                                                     std::string_view relative);
// Scans again when the index is stale for the name (see LooseIndex::Stale); true when it did.
bool RefreshContentFiles(const std::filesystem::path& content_root, std::string_view relative);
// Scans the game folder now (a start-up step, with mounting the archives).
void IndexContentFiles(const std::filesystem::path& content_root);

}  // namespace sorvane::files
