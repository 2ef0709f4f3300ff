#include "app/files/missing_file_memo.h"

#include "app/files/content_generation.h"
#include "app/files/file_access.h"

namespace sorvane::files {

bool MissingFileMemo::Exists(const std::string& path) {
  if (!missing_.empty() && path == missing_ && ContentGeneration() == generation_ && ++asks_ < kRecheckAsks)
    return false;
  if (LocateFile(path)) {
    missing_.clear();
    return true;
  }
  // Taken after the search, which may itself have scanned the game folder again: a change another
  // thread made meanwhile is found at the next recheck at the latest.
  missing_ = path;
  generation_ = ContentGeneration();
  asks_ = 0;
  return false;
}

}  // namespace sorvane::files
