/*
 * Reads the text line by line, skipping blank and // lines, and accepts a single line of the
 * keyword and a name; anything else ends the reading with an empty result.
 */
#include "device/effect/effect_file.h"

#include <cctype>

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string ReadEffectProgramName(std::string_view text, std::string* error) {
  std::string found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.starts_with("//")) continue;
    constexpr std::string_view kKey = "program";
    // White space must follow the keyword, so "programs x" is refused. As the line is already
    // trimmed, a name surely comes after that space.
    if (!line.starts_with(kKey) || line.size() == kKey.size() ||
        !std::isspace(static_cast<unsigned char>(line[kKey.size()]))) {
      if (error) *error = "unknown line \"" + std::string(line.substr(0, 40)) + "\"";
      return {};
    }
    if (!found.empty()) {
      if (error) *error = "more than one program line";
      return {};
    }
    found = std::string(Trim(line.substr(kKey.size())));
  }
  if (found.empty() && error) *error = "no program line";
  return found;
}
