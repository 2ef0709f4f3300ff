// The log lines of the walk collision: "Collision: <operation>: <message>".
#pragma once

#include <cstdarg>
#include <cstdio>

#include "core/log.h"

inline void collision_log(const char* operation, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline void collision_log(const char* operation, const char* format, ...) {
  char message[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  debug_logf("Collision: %s: %s", operation, message);
}
