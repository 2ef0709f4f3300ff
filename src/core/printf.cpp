#include "core/printf.h"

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

}  // namespace sorvane
