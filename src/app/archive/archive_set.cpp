/*
 * Keeps the list of mounted archives and finds the entry for a name in the one with the highest
 * number. The list is never changed in place: Mount and Clear put a new one in its place under the
 * mutex, and a lookup works on the snapshot it took. Both then report the content change, after
 * the lock is released.
 */
#include "app/archive/archive_set.h"

#include <algorithm>
#include <cctype>

#include "app/files/content_generation.h"
#include "app/files/content_name.h"
#include "app/files/loose_index.h"
#include "core/log.h"

namespace sorvane::archive {
namespace {

// The number of a name "game<digits>.pak" (any case), or -1.
int ArchiveNumber(const std::string& filename) {
  std::string name = files::FoldCase(filename);
  if (name.size() < 9 || name.compare(0, 4, "game") != 0 || name.compare(name.size() - 4, 4, ".pak") != 0) return -1;
  // Eight characters belong to "game" and ".pak", so "game12.pak" leaves "12". The limit of six
  // digits keeps stoi within the int range.
  std::string digits = name.substr(4, name.size() - 8);
  if (digits.empty() || digits.size() > 6) return -1;
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  return std::stoi(digits);
}

}  // namespace

int ArchiveSet::MountFolder(const std::filesystem::path& folder) {
  std::vector<std::pair<int, std::filesystem::path>> found;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), last; !ec && it != last; it.increment(ec)) {
    int number = ArchiveNumber(it->path().filename().string());
    if (number >= 0 && it->is_regular_file(ec)) found.emplace_back(number, it->path());
  }
  // Orders by number, then by path, so archives with equal numbers, such as game7.pak and
  // game07.pak, are mounted in a fixed order.
  std::sort(found.begin(), found.end());
  int mounted = 0;
  for (const auto& [number, path] : found) mounted += Mount(path, number) ? 1 : 0;
  return mounted;
}

bool ArchiveSet::Mount(const std::filesystem::path& path, int number) {
  // Opened before the lock is taken, so lookups are not held up. The index may still be loading,
  // so an archive whose index proves broken counts as mounted too.
  std::shared_ptr<const PakArchive> archive = PakArchive::Open(path, number);
  if (!archive) return false;
  {
    std::lock_guard lock(mutex_);
    auto list = std::make_shared<List>(*list_);
    // Inserts before the first lower number: 3 added to 5, 3, 1 goes after the existing 3, which
    // therefore still wins.
    auto at = std::find_if(list->begin(), list->end(), [&](const auto& a) { return a->number() < number; });
    list->insert(at, std::move(archive));
    list_ = std::move(list);
  }
  files::NoteContentChanged();
  return true;
}

void ArchiveSet::Clear() {
  {
    std::lock_guard lock(mutex_);
    list_ = std::make_shared<List>();
  }
  files::NoteContentChanged();
}

std::shared_ptr<const ArchiveSet::List> ArchiveSet::Snapshot() const {
  std::lock_guard lock(mutex_);
  return list_;
}

std::optional<ArchiveHit> ArchiveSet::Find(std::string_view relative) const {
  std::shared_ptr<const List> list = Snapshot();
  if (list->empty()) return std::nullopt;
  const std::string key = files::ArchiveKey(relative);
  for (const auto& archive : *list) {
    // The hit shares ownership of the archive, so its entry pointer stays valid after a Clear.
    if (const PakEntry* entry = archive->Find(key)) return ArchiveHit{archive, entry};
  }
  return std::nullopt;
}

std::size_t ArchiveSet::size() const { return Snapshot()->size(); }

ArchiveSet& Archives() {
  static ArchiveSet set;
  return set;
}

int MountArchives(const std::filesystem::path& game_folder) {
  files::IndexContentFiles(game_folder);
  return Archives().MountFolder(game_folder);
}

}  // namespace sorvane::archive
