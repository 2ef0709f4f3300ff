#include "script/bindings/title_item_name.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sorvane::script {

namespace {

// A width or precision longer than this is not read as one: the "%" stands for itself.
constexpr std::size_t kMostDigits = 2;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the integer conversion at the start of `text` (which begins with "%"), or 0 when
// it is not one: flags, a width and a precision of up to two digits each, then d, i, u, x, X or o.
std::size_t IntegerConversionLength(std::string_view text) {
  std::size_t i = 1;
  while (i < text.size() && std::strchr("-+ 0#", text[i]) != nullptr && text[i] != '\0') ++i;
  auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i - start;
  };
  if (digits() > kMostDigits) return 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (digits() > kMostDigits) return 0;
  }
  if (i < text.size() && text[i] != '\0' && std::strchr("diuxXo", text[i]) != nullptr) return i + 1;
  return 0;
}

}  // namespace

std::string FormatTitleItemName(std::string_view name, std::int32_t number) {
  if (number < 0) return std::string(name);
  std::string out;
  bool filled = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] != '%') {
      out += name[i];
      continue;
    }
    if (i + 1 < name.size() && name[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    const std::size_t length = filled ? 0 : IntegerConversionLength(name.substr(i));
    if (length == 0) {
      out += '%';
      continue;
    }
    // The conversion was checked above, so it is a safe format for one int.
    const std::string conversion(name.substr(i, length));
    char buffer[128];
    const int written = std::snprintf(buffer, sizeof buffer, conversion.c_str(), number);
    if (written > 0) out.append(buffer, std::min(static_cast<std::size_t>(written), sizeof buffer - 1));
    filled = true;
    i += length - 1;
  }
  return out;
}

}  // namespace sorvane::script
