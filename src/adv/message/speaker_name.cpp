/*
 * Puts a name into its style's format by hand, so that a format from data never reaches a printf
 * call, then cuts the result to the name buffer.
 */
#include "adv/message/speaker_name.h"

#include "adv/message/cp932_text.h"

bool IsSpeakerNameFormat(std::string_view format) {
  int names = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    // A lone percent sign at the end is refused.
    if (i + 1 >= format.size()) return false;
    const char next = format[i + 1];
    if (next == 's')
      ++names;
    else if (next != '%')
      return false;
    ++i;
  }
  return names == 1;
}

std::string FormatSpeakerName(std::string_view format, std::string_view name) {
  if (!IsSpeakerNameFormat(format)) format = "%s";
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == 's') out.append(name);
      if (format[i + 1] == '%') out.push_back('%');
      ++i;
      continue;
    }
    out.push_back(format[i]);
  }
  // Cut to the buffer at a character boundary.
  std::string_view rest = out;
  std::size_t kept = 0;
  while (!rest.empty()) {
    const std::size_t n = adv_text::CharLength(rest);
    // One byte is left for a terminator: with 254 bytes kept, a double-byte character would make
    // 256, so the name ends at 254.
    if (kept + n > kSpeakerNameBuffer - 1) break;
    kept += n;
    rest.remove_prefix(n);
  }
  out.resize(kept);
  return out;
}
