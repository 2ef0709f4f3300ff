#include "core/printf.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace sorvane {

std::string translate_format(const char* format) {
  std::string out;
  if (!format) return out;
  out.reserve(std::strlen(format) + 8);
  const char* p = format;
  while (*p) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    out += *p++;
    if (*p == '%') {
      out += *p++;
      continue;
    }
    // flags, width, precision
    while (*p && std::strchr("-+ #0'", *p)) out += *p++;
    while (*p && ((*p >= '0' && *p <= '9') || *p == '*')) out += *p++;
    if (*p == '.') {
      out += *p++;
      while (*p && ((*p >= '0' && *p <= '9') || *p == '*')) out += *p++;
    }
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      out += "ll";
      p += 3;
    } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
      p += 3;
    } else if (p[0] == 'I') {
      out += 'z';
      p += 1;
    }
  }
  return out;
}

namespace {
bool needs_translation(const char* format) {
  for (const char* p = format; *p; ++p)
    if (*p == 'I') return true;
  return false;
}
}  // namespace

std::size_t vformat_to(char* buf, std::size_t capacity, const char* format, va_list args) {
  if (!buf || capacity == 0) return 0;
  if (!format) {
    buf[0] = 0;
    return 0;
  }
  std::string translated;
  if (needs_translation(format)) {
    translated = translate_format(format);
    format = translated.c_str();
  }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int n = std::vsnprintf(buf, capacity, format, args);
#pragma GCC diagnostic pop
  if (n < 0) {
    buf[0] = 0;
    return 0;
  }
  return static_cast<std::size_t>(n) < capacity ? static_cast<std::size_t>(n) : capacity - 1;
}

std::size_t format_to(char* buf, std::size_t capacity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::size_t n = vformat_to(buf, capacity, format, args);
  va_end(args);
  return n;
}

std::string vformat(const char* format, va_list args) {
  if (!format) return {};
  std::string translated;
  if (needs_translation(format)) {
    translated = translate_format(format);
    format = translated.c_str();
  }
  char small[512];
  va_list copy;
  va_copy(copy, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return {};
  if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
  std::vector<char> big(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), format, args);
#pragma GCC diagnostic pop
  return std::string(big.data(), static_cast<std::size_t>(n));
}

std::string format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = vformat(format, args);
  va_end(args);
  return s;
}

namespace {

// A width or precision longer than this is not read as one: the "%" stands for itself.
constexpr std::size_t kMostDigits = 2;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of the integer conversion at the start of `text` (which begins with "%"), or 0 when
// it is not one.
std::size_t integer_conversion_length(std::string_view text) {
  std::size_t i = 1;
  while (i < text.size() && text[i] != '\0' && std::strchr("-+ 0#", text[i]) != nullptr) ++i;
  auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && is_digit(text[i])) ++i;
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

std::string format_one_integer(std::string_view text, std::int32_t number) {
  std::string out;
  bool filled = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    const std::size_t length = filled ? 0 : integer_conversion_length(text.substr(i));
    if (length == 0) {
      out += '%';
      continue;
    }
    // The conversion was checked above, so it is a safe format for one int.
    const std::string conversion(text.substr(i, length));
    char buffer[128];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int written = std::snprintf(buffer, sizeof buffer, conversion.c_str(), number);
#pragma GCC diagnostic pop
    if (written > 0) out.append(buffer, std::min(static_cast<std::size_t>(written), sizeof buffer - 1));
    filled = true;
    i += length - 1;
  }
  return out;
}

}  // namespace sorvane
