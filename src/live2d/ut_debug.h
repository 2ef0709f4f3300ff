// UtDebug: the Live2D runtime's debug and error output, written to the program log.
#pragma once

namespace live2d {

class UtDebug {
 public:
  // Formats into at most 255 characters and writes them; nothing when formatting fails.
  static void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // The same, then "\n".
  static void println(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // Counts the error and writes it between two rules of asterisks.
  static void error(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static int error_count();
};

}  // namespace live2d
