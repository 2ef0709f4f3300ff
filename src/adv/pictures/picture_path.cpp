#include "adv/pictures/picture_path.h"

#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "core/log.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The name after a leading "..\sprite\" (either separator, any case), or npos without one.
std::size_t SpritePrefixEnd(std::string_view name) {
  constexpr std::string_view kPrefix = "..\\sprite\\";
  if (name.size() <= kPrefix.size()) return std::string_view::npos;
  for (std::size_t i = 0; i < kPrefix.size(); ++i) {
    const char c = name[i];
    const char want = kPrefix[i];
    const bool same = want == '\\' ? IsSeparator(c) : (c | 0x20) == want || c == want;
    if (!same) return std::string_view::npos;
  }
  return kPrefix.size();
}

bool HasExtension(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  const std::size_t sep = name.find_last_of("\\/");
  return dot != std::string_view::npos && (sep == std::string_view::npos || dot > sep);
}

}  // namespace

bool ConfinedName(std::string_view name) {
  if (name.empty() || IsSeparator(name.front()) || IsSeparator(name.back())) return false;
  std::size_t start = 0;
  bool lead_byte = false;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    const char c = i < name.size() ? name[i] : '\\';
    if (c == '\0' || (c == ':' && !lead_byte)) return false;
    // The trail byte of a double-byte character may be a backslash; it separates nothing.
    const bool trail = lead_byte;
    const auto u = static_cast<unsigned char>(c);
    lead_byte = !trail && ((u >= 0x81 && u <= 0x9F) || (u >= 0xE0 && u <= 0xFC));
    if (trail || !IsSeparator(c)) continue;
    const std::string_view part = name.substr(start, i - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = i + 1;
  }
  return true;
}

std::string PicturePath(const char* folder, std::string_view name) {
  const std::size_t sprite = SpritePrefixEnd(name);
  if (sprite != std::string_view::npos && ConfinedName(name.substr(sprite))) {
    const std::string rest(name.substr(sprite));
    return MakeFilePath(6, HasExtension(rest) ? "%s" : "%s.png", rest.c_str());
  }
  if (!ConfinedName(name)) {
    DebugPrintf("Picture name refused: %s\\%.*s", folder, static_cast<int>(name.size()), name.data());
    return {};
  }
  const std::string given(name);
  const std::string asked = std::string(folder) + "\\" + given;
  std::string path = MakeFilePath(18, "%s", asked.c_str());
  // The loader names only the last file it tried: say what the script asked for and where it was
  // looked for, so that a misspelt name or a picture in the wrong folder is found from the log.
  if (!path.empty() && LocateFile(path) == 0) {
    DebugPrintf("Picture not found: \"%s\" (looked for %s)", given.c_str(), FilePathLookups(18, asked.c_str()).c_str());
  }
  return path;
}

std::string ModelPath(std::string_view name) {
  if (!ConfinedName(name)) {
    DebugPrintf("Model name refused: %.*s", static_cast<int>(name.size()), name.data());
    return {};
  }
  const std::string given(name);
  return MakeFilePath(17, "%s\\%s", given.c_str(), given.c_str());
}

std::string SpriteName(std::string_view name) {
  if (!ConfinedName(name)) {
    DebugPrintf("Sprite name refused: %.*s", static_cast<int>(name.size()), name.data());
    return {};
  }
  return std::string(name);
}
