#include "app/files/path_table.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/files/content_name.h"
#include "app/files/file_access.h"
#include "app/files/file_roots.h"
#include "core/log.h"
#include "core/printf.h"

namespace {

using sorvane::files::RootKind;

constexpr BaseFolder P = BaseFolder::Program;
constexpr BaseFolder U = BaseFolder::User;

// Kinds the game names are as it uses them; the others (marked "ours") are spare rows of the
// original's table, filled so that every kind has a sensible place. docs/formats.md lists them.
constexpr FILEPATHINFO kNarrowRows[] = {
    {0, false, P, "%s", "", -1},                   // a plain name in the game folder
    {1, true, P, "game%02d", ".pak", -1},          // packed archives
    {2, false, P, "music\\bgm%02da", ".wav", -1},  // music, by number
    {3, true, P, "movie\\%s", ".wmv", -1},         // movies
    {4, false, P, "doc\\%s", ".txt", -1},          // documents (ours)
    {5, false, P, "data\\%s", ".dat", -1},         // data files and tables
    {6, false, P, "sprite\\%s", ".spr", -1},       // sprite animations
    {7, false, P, "script\\%s", ".scb", 8},        // compiled scenario scripts
    {8, false, P, "script\\%s", ".lua", -1},       // scenario script sources
    {9, false, P, "sound\\%s", ".ogg", 10},        // sound cues
    {10, false, P, "sound\\%s", ".wav", -1},
    {11, false, P, "voice\\%s", ".ogg", 12},  // voices
    {12, false, P, "voice\\%s", ".wav", -1},
    {13, false, P, "shader\\%s", ".fxo", 14},  // effects
    {14, false, P, "shader\\%s", ".fx", -1},
    {15, false, P, "articulated\\%s", ".sspj", 16},  // SpriteStudio projects
    {16, false, P, "articulated\\%s", ".bpj", -1},
    {17, false, P, "model\\%s", ".model.json", -1},  // Live2D model settings
    {18, false, P, "bmp\\%s", ".png", 19},           // pictures
    {19, false, P, "bmp\\%s", ".jpg", -1},
    {20, false, P, "bmp\\effect\\%s", ".png", -1},  // effect pictures
    {21, false, P, "mesh\\%s", ".x", -1},           // meshes and model figures
    {22, false, P, "mesh\\map\\%s", ".x", -1},      // map meshes
    {23, false, P, "mesh\\map\\%s", ".txt", -1},    // field definitions (ours)
    {24, false, P, "mesh\\%s", ".txt", -1},         // mesh material texts (ours)
    {25, false, P, "mesh\\obj\\%s", ".x", -1},      // object meshes
    {26, false, P, "mesh\\enemy\\%s", ".x", -1},    // enemy meshes
    {27, false, P, "mesh\\effect\\%s", ".x", -1},   // effect meshes
    {28, false, P, "bmp\\effect\\%s", ".jpg", -1},  // effect pictures in JPEG (ours)
};

constexpr FILEPATHINFO kWideRows[] = {
    {0, true, U, "%s", "", -1},                  // a name in the user folder
    {1, true, U, "save\\save%03d", ".dat", -1},  // numbered save files
    {2, true, U, "save\\%s", "", -1},            // other files of the save folder
    {3, true, U, "temp\\%s", "", -1},            // temporary files
    {4, true, U, "edit\\%s", "", -1},            // edit files
};

const FilePathTable kNarrowTable{kNarrowRows};
const FilePathTable kWideTable{kWideRows};

// The pattern split around its one conversion.
struct Pattern {
  std::string prefix, spec, suffix;
  bool numeric = false;
};

Pattern SplitPattern(const char* pattern) {
  Pattern p;
  std::string text = pattern;
  std::size_t at = text.find('%');
  if (at == std::string::npos) {
    p.prefix = text;
    return p;
  }
  std::size_t end = at + 1;
  while (end < text.size() && std::string("0123456789-+ #").find(text[end]) != std::string::npos) ++end;
  p.prefix = text.substr(0, at);
  p.spec = text.substr(at, end + 1 - at);
  p.numeric = end < text.size() && text[end] != 's';
  p.suffix = end < text.size() ? text.substr(end + 1) : "";
  return p;
}

bool HasExtension(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  std::size_t dot = path.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

bool IsAbsoluteName(const std::string& name) {
  return (!name.empty() && (name[0] == '\\' || name[0] == '/')) || (name.size() >= 2 && name[1] == ':');
}

// The name of one row for a formatted name, relative to its base folder, without the fallback.
std::optional<std::string> RowRelative(const FILEPATHINFO& row, const std::string& name) {
  if (IsAbsoluteName(name)) return name;
  Pattern p = SplitPattern(row.pattern);
  std::string filled = name;
  if (p.numeric) {
    char* end = nullptr;
    long number = std::strtol(name.c_str(), &end, 10);
    if (name.empty() || *end != '\0') {
      DebugPrintf("MakeFilePath: kind %d needs a number: %s", row.id, name.c_str());
      return std::nullopt;
    }
    filled = sorvane::format(("%" + p.spec.substr(1, p.spec.size() - 2) + "ld").c_str(), number);
  }
  std::string relative = p.prefix + (p.spec.empty() ? "" : filled) + p.suffix;
  if (!HasExtension(relative)) relative += row.extension;
  return relative;
}

// The path of one row for a formatted name, without the fallback.
std::optional<std::string> RowPath(const FILEPATHINFO& row, const std::string& name) {
  auto roots = sorvane::files::GetFileRoots();
  std::optional<std::string> relative = RowRelative(row, name);
  if (!relative) return std::nullopt;
  RootKind base = row.base == BaseFolder::User ? RootKind::User : RootKind::Content;
  auto resolved = sorvane::files::ResolveName(*relative, base, roots);
  if (!resolved) return std::nullopt;
  std::filesystem::path full = RootPath(roots, resolved->root);
  if (!resolved->relative.empty()) full /= resolved->relative;
  return full.string();
}

bool Exists(const FILEPATHINFO& row, const std::string& path) {
  int in_archive = 0;
  if (!LocateFile(path, nullptr, &in_archive)) return false;
  return !(row.loose_only && in_archive);
}

std::string MakePath(const FilePathTable& table, int kind, const std::string& name) {
  const FILEPATHINFO* row = table.Find(kind);
  if (row == nullptr) return {};
  std::optional<std::string> path = RowPath(*row, name);
  // Follow the fallback chain (bounded, in case a table loops) while the file is missing.
  for (int step = 0; path && row->fallback >= 0 && step < 8 && !Exists(*row, *path); ++step) {
    const FILEPATHINFO* next = table.Find(row->fallback);
    if (next == nullptr) break;
    row = next;
    path = RowPath(*row, name);
  }
  return path.value_or(std::string());
}

}  // namespace

const FILEPATHINFO* FilePathTable::Find(int kind) const {
  for (const FILEPATHINFO& row : rows)
    if (row.id == kind) return &row;
  return nullptr;
}

std::string FilePathLookups(int kind, const char* name) {
  std::vector<std::string> names;
  const FILEPATHINFO* row = kNarrowTable.Find(kind);
  for (int step = 0; row != nullptr && step < 8; ++step) {
    if (std::optional<std::string> relative = RowRelative(*row, name != nullptr ? name : "")) {
      if (std::find(names.begin(), names.end(), *relative) == names.end()) names.push_back(*relative);
    }
    row = row->fallback >= 0 ? kNarrowTable.Find(row->fallback) : nullptr;
  }
  std::string joined;
  for (const std::string& relative : names) joined += (joined.empty() ? "" : " and ") + relative;
  return joined;
}

const FilePathTable& NarrowPathTable() { return kNarrowTable; }
const FilePathTable& WidePathTable() { return kWideTable; }

std::string MakeFilePathV(const FilePathTable& table, int kind, const char* format, va_list args) {
  return MakePath(table, kind, format ? sorvane::vformat(format, args) : std::string());
}

std::string MakeFilePath(const FilePathTable& table, int kind, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string path = MakeFilePathV(table, kind, format, args);
  va_end(args);
  return path;
}

std::string MakeFilePath(int kind, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string path = MakeFilePathV(kNarrowTable, kind, format, args);
  va_end(args);
  return path;
}

char* MakeFilePathTo(char* buffer, std::size_t capacity, int kind, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string path = MakeFilePathV(kNarrowTable, kind, format, args);
  va_end(args);
  if (buffer == nullptr || capacity == 0) return nullptr;
  buffer[0] = '\0';
  if (path.empty() || path.size() >= capacity) return nullptr;
  path.copy(buffer, path.size());
  buffer[path.size()] = '\0';
  return buffer;
}

std::string MakeFilePathW(int kind, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string path = MakeFilePathV(kWideTable, kind, format, args);
  va_end(args);
  return path;
}

std::string MakeFilePathW(int kind, int number) { return MakePath(kWideTable, kind, std::to_string(number)); }

std::string& MakeFilePathToW(std::string& out, int kind, int number) {
  out = MakeFilePathW(kind, number);
  return out;
}
