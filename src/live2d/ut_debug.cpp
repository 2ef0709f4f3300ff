/*
 * Formats printf-style messages in a stack buffer and passes them to OutputLogText. The three
 * writers share one formatter, and errors also share a running count that numbers their headings.
 */
#include "live2d/ut_debug.h"

#include <cstdarg>
#include <cstdio>

#include "core/log.h"

namespace live2d {
namespace {

int error_counter = 0;

void write_formatted(const char* format, va_list args) {
  char text[256];
  // Longer text is cut by vsnprintf, which still writes the zero end; a negative result leaves
  // nothing usable to write.
  if (std::vsnprintf(text, sizeof text, format, args) < 0) return;
  OutputLogText(text);
}

}  // namespace

void UtDebug::print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  write_formatted(format, args);
  va_end(args);
}

void UtDebug::println(const char* format, ...) {
  va_list args;
  va_start(args, format);
  write_formatted(format, args);
  va_end(args);
  OutputLogText("\n");
}

void UtDebug::error(const char* format, ...) {
  // Raised before the heading is built, so the first error is numbered 1 and error_count already
  // includes the one being written.
  ++error_counter;
  char head[96];
  std::snprintf(head, sizeof head, "******************** < ERROR[%3d] @UtDebug > ********************\n",
                error_counter);
  OutputLogText(head);
  va_list args;
  va_start(args, format);
  write_formatted(format, args);
  va_end(args);
  OutputLogText("\n*****************************************************************\n");
  std::fflush(stdout);
}

int UtDebug::error_count() { return error_counter; }

}  // namespace live2d
