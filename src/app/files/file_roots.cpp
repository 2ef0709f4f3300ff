/*
 * Keeps the process-wide set of root folders as an immutable object behind a mutex-guarded shared
 * pointer. SetFileRoots builds a normalised set and swaps the pointer, so a reader keeps a
 * consistent set for as long as it holds one. DefaultFileRoots only computes a set; it takes
 * effect once passed to SetFileRoots.
 */
#include "app/files/file_roots.h"

#include <cstdlib>
#include <memory>
#include <mutex>

#include "app/files/content_generation.h"

namespace sorvane::files {
namespace {

std::mutex g_mutex;
std::shared_ptr<const FileRoots> g_roots = std::make_shared<const FileRoots>();

std::filesystem::path XdgFolder(const char* variable, const char* fallback_under_home) {
  const char* value = std::getenv(variable);
  // The XDG rules ignore relative values.
  if (value != nullptr && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  // Without a usable HOME the data folder becomes /tmp/.local/share.
  std::filesystem::path base = (home != nullptr && home[0] != '\0') ? home : "/tmp";
  return base / fallback_under_home;
}

std::filesystem::path Normalised(const std::filesystem::path& p) {
  // Empty means "not set" and must stay empty: SharedFileRoots tests for it.
  if (p.empty()) return p;
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(p, ec);
  if (ec) absolute = p;
  std::filesystem::path normal = absolute.lexically_normal();
  // No trailing separator, so prefixes compare component by component.
  if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) normal = normal.parent_path();
  return normal;
}

}  // namespace

FileRoots DefaultFileRoots(const std::filesystem::path& game_folder) {
  FileRoots roots;
  roots.content = game_folder;
  roots.user = XdgFolder("XDG_DATA_HOME", ".local/share") / kMakerName / kProductName;
  roots.config = XdgFolder("XDG_CONFIG_HOME", ".config") / kMakerName / kProductName;
  return roots;
}

void SetFileRoots(const FileRoots& roots) {
  FileRoots normal{Normalised(roots.content), Normalised(roots.user), Normalised(roots.config)};
  auto shared = std::make_shared<const FileRoots>(std::move(normal));
  {
    std::lock_guard lock(g_mutex);
    g_roots = std::move(shared);
  }
  // Follows the swap, so a miss MissingFileMemo remembered under the old roots is not kept once
  // the generation moves.
  NoteContentChanged();
}

std::shared_ptr<const FileRoots> SharedFileRoots() {
  std::shared_ptr<const FileRoots> roots;
  {
    std::lock_guard lock(g_mutex);
    roots = g_roots;
  }
  if (!roots->content.empty()) return roots;
  // Fills in a copy, since the installed set is shared and const; the current folder is therefore
  // asked for again on each call.
  auto with_content = std::make_shared<FileRoots>(*roots);
  std::error_code ec;
  with_content->content = std::filesystem::current_path(ec);
  return with_content;
}

FileRoots GetFileRoots() { return *SharedFileRoots(); }

}  // namespace sorvane::files
