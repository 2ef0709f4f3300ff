/*
 * Formats log lines and passes them to one replaceable sink, held in an atomic so that it can be
 * swapped while other threads log.
 */
#include "platform/platform_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace platform {
namespace {

void ToStandardError(const char* line) { std::fprintf(stderr, "%s\n", line); }

std::atomic<log_sink_t> g_sink{&ToStandardError};

}  // namespace

// A null sink restores standard error, so LogPrintf has a function to call.
void SetLogSink(log_sink_t sink) { g_sink.store(sink ? sink : &ToStandardError); }

void LogPrintf(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  // Text beyond 1023 characters is cut; the last byte holds the terminator.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  g_sink.load()(line);
}

}  // namespace platform
