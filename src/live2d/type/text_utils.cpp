/*
 * Scans text for a prefix or a motion number and prints formatted text into an LDString. The
 * number scan works by index within a byte length and so needs no zero end, whereas the prefix
 * test relies on the zero ends.
 */
#include "live2d/type/text_utils.h"

#include <cstdarg>
#include <cstdio>

#include "live2d/memory/memory_system.h"

namespace live2d {

bool starts_with(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix) {
    if (*text != *prefix) return false;  // also when the text ends first
  }
  return true;
}

// "-3.25x" from 0 gives about −3.25 with `end` 5; scanning stops at the first byte that doesn't
// fit.
float parseMotionNumber(const char* text, int length, int start, int* end) {
  int i = start;
  bool negative = false;
  if (i < length && text[i] == '-') {
    negative = true;
    ++i;
  }
  float value = 0;
  for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<float>(text[i] - '0');
  }
  if (i < length && text[i] == '.') {
    ++i;
    float weight = 0.1f;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
      value += weight * static_cast<float>(text[i] - '0');
      weight *= 0.1f;
    }
  }
  if (i == start) {
    *end = -1;
    return 0;
  }
  *end = i;
  return negative ? -value : value;
}

LDString format_ld_string(const char* format, ...) {
  int size = 256;
  for (;;) {
    char* buffer = static_cast<char*>(memory::allocate(static_cast<std::size_t>(size), nullptr));
    // Restarted on each pass, since vsnprintf uses the argument list up.
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, static_cast<std::size_t>(size), format, args);
    va_end(args);
    if (written < 0) {
      memory::free(buffer);
      return LDString("");
    }
    // `written` leaves out the zero end, so 255 characters fit in 256 bytes, but 256 need another
    // pass with 512.
    if (written < size) {
      LDString result(buffer, written);
      memory::free(buffer);
      return result;
    }
    memory::free(buffer);
    size *= 2;
  }
}

}  // namespace live2d
