/*
 * Builds a script's path from its name and lets it through only when it resolves under the content
 * root; a refusal yields an empty string.
 */
#include "adv/engine/script_path.h"

#include "app/files/content_name.h"
#include "app/files/file_roots.h"
#include "app/files/path_table.h"
#include "core/log.h"

namespace {
constexpr int kScriptKind = 7;
}

bool IsContentPath(const std::string& path) {
  using sorvane::files::RootKind;
  // ResolveName logs the names it refuses itself.
  auto resolved = sorvane::files::ResolveName(path, RootKind::Content, sorvane::files::GetFileRoots());
  if (!resolved) return false;
  // A name may resolve under another root without ResolveName refusing it, so this case logs its
  // own refusal.
  if (resolved->root != RootKind::Content) {
    DebugPrintf("Path refused: %s", path.c_str());
    return false;
  }
  return true;
}

std::string ScriptPath(const std::string& name) {
  if (name.empty()) return {};
  std::string path = MakeFilePath(kScriptKind, "%s", name.c_str());
  if (path.empty() || !IsContentPath(path)) return {};
  return path;
}
