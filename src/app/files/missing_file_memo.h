// A file asked for over and over (every frame) that the game may lack: its miss is remembered, so
// that the asks do not each search the game folder and look at the disk for changes. The miss holds
// while the content generation stays, and every kRecheckAsks-th ask searches again (which scans the
// game folder again when it changed), so a file added while the game runs is still found.
#pragma once

#include <cstdint>
#include <string>

namespace sorvane::files {

class MissingFileMemo {
 public:
  static constexpr int kRecheckAsks = 60;

  // Whether the file at `path` is there (as LocateFile says), a remembered miss answered without a
  // search.
  bool Exists(const std::string& path);

 private:
  std::string missing_;  // the path last found missing; empty: none
  std::uint64_t generation_ = 0;
  int asks_ = 0;  // asks answered from the memo since the search
};

}  // namespace sorvane::files
