/*
 * Checks a script's file name by its text alone, without touching the disk, and logs a refusal.
 */
#include "adv/sound/folder_name.h"

#include <string>

#include "core/log.h"

namespace {

bool Separator(char c) { return c == '\\' || c == '/'; }

bool Confined(std::string_view name) {
  if (name.empty() || Separator(name.front())) return false;
  if (name.find(':') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  // Runs one step past the end so that the last component is compared too: "a/.." is refused at i
  // = 4, while "a..b" passes. For the bytes 0x83 0x5C the pair is skipped, and the backslash value
  // does not split the name.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    // The trail byte of a double-byte character may be a backslash: step over the pair.
    if (i < name.size()) {
      const auto b = static_cast<unsigned char>(name[i]);
      if (((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < name.size()) {
        ++i;
        continue;
      }
    }
    if (i == name.size() || Separator(name[i])) {
      if (name.substr(start, i - start) == "..") return false;
      start = i + 1;
    }
  }
  return true;
}

}  // namespace

bool NameStaysInFolder(std::string_view name, const char* command) {
  if (Confined(name)) return true;
  DebugPrintf("%s: the name \"%s\" leaves its folder and is refused", command, std::string(name).c_str());
  return false;
}
