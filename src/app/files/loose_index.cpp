#include "app/files/loose_index.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "app/files/content_generation.h"
#include "app/files/content_name.h"
#include "core/log.h"

namespace sorvane::files {
namespace {

// Folders nested deeper than this are not scanned (a guard against pathological trees).
constexpr int kMaxDepth = 64;
// How close to the scan a folder's modification counts as possibly concurrent with it: Linux
// stamps files from a clock that advances in ticks of up to 10 ms; some file systems keep whole
// seconds or two.
constexpr std::int64_t kRacyNanoseconds = 2'000'000'000;

std::int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

LooseIndex::LooseIndex(std::filesystem::path root) : root_(std::move(root)) { Scan(); }

void LooseIndex::Scan() {
  ::clock_gettime(CLOCK_REALTIME, &scanned_);
  std::set<std::pair<dev_t, ino_t>> seen;
  // Folders to list: (relative name as on disk, depth).
  std::vector<std::pair<std::string, int>> pending = {{std::string(), 0}};
  while (!pending.empty()) {
    auto [relative, depth] = std::move(pending.back());
    pending.pop_back();
    const std::filesystem::path folder = relative.empty() ? root_ : root_ / relative;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
    if (!seen.emplace(st.st_dev, st.st_ino).second) continue;  // a link back up the tree
    folders_[FoldCase(relative)].push_back(Folder{relative, st.st_mtim});
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), last; !ec && it != last; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      std::string child = relative.empty() ? name : relative + '/' + name;
      std::error_code type_ec;
      if (it->is_regular_file(type_ec)) {
        if (file_count_ == kMaxFiles) {
          complete_ = false;
          return;
        }
        files_[FoldCase(child)].push_back(std::move(child));
        ++file_count_;
      } else if (it->is_directory(type_ec) && depth < kMaxDepth) {
        pending.emplace_back(std::move(child), depth + 1);
      }
    }
    if (ec) complete_ = false;
  }
  for (auto& [key, names] : files_) std::sort(names.begin(), names.end());
}

std::optional<std::filesystem::path> LooseIndex::Find(std::string_view relative) const {
  auto it = files_.find(FoldCase(relative));
  if (it == files_.end()) return std::nullopt;
  const std::vector<std::string>& names = it->second;
  auto exact = std::find(names.begin(), names.end(), relative);
  return root_ / (exact != names.end() ? *exact : names.front());
}

bool LooseIndex::Stale(std::string_view relative) const {
  const std::string folded = FoldCase(relative);
  // The root, then each folder on the path that the scan saw; a folder it did not see is new,
  // which its parent's modification time shows.
  std::size_t end = 0;
  while (true) {
    auto it = folders_.find(folded.substr(0, end));
    if (it == folders_.end()) return end == 0;  // no root at the scan: look again each time
    for (const Folder& folder : it->second) {
      struct stat st {};
      const std::filesystem::path path = folder.relative.empty() ? root_ : root_ / folder.relative;
      if (::stat(path.c_str(), &st) != 0) return true;
      if (Nanoseconds(st.st_mtim) != Nanoseconds(folder.modified) ||
          Nanoseconds(folder.modified) >= Nanoseconds(scanned_) - kRacyNanoseconds)
        return true;
    }
    end = folded.find('/', end == 0 ? 0 : end + 1);
    if (end == std::string::npos) return false;
  }
}

namespace {

std::mutex g_mutex;
std::shared_ptr<const LooseIndex> g_index;

// The index of the content root, made when there is none for that folder yet.
std::shared_ptr<const LooseIndex> IndexOf(const std::filesystem::path& content_root) {
  {
    std::lock_guard lock(g_mutex);
    if (g_index && g_index->root().native() == content_root.native()) return g_index;
  }
  IndexContentFiles(content_root);
  std::lock_guard lock(g_mutex);
  return g_index;
}

}  // namespace

void IndexContentFiles(const std::filesystem::path& content_root) {
  auto index = std::make_shared<const LooseIndex>(content_root);
  if (!index->complete())
    DebugPrintf(
        "Loose files: the game folder %s could not be indexed whole (over %zu files or unreadable); "
        "names are looked up on the disk.",
        content_root.c_str(), LooseIndex::kMaxFiles);
  {
    std::lock_guard lock(g_mutex);
    g_index = std::move(index);
  }
  NoteContentChanged();
}

std::optional<std::filesystem::path> FindContentFile(const std::filesystem::path& content_root,
                                                     std::string_view relative) {
  std::shared_ptr<const LooseIndex> index = IndexOf(content_root);
  if (index->complete()) return index->Find(relative);
  auto found = FindCaseInsensitive(content_root, relative);
  std::error_code ec;
  if (!found || !std::filesystem::is_regular_file(*found, ec)) return std::nullopt;
  return found;
}

bool RefreshContentFiles(const std::filesystem::path& content_root, std::string_view relative) {
  std::shared_ptr<const LooseIndex> index = IndexOf(content_root);
  if (!index->complete() || !index->Stale(relative)) return false;
  IndexContentFiles(content_root);
  return true;
}

}  // namespace sorvane::files
