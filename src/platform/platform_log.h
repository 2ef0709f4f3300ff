// Where the platform layer's own log lines go. The platform sits below the program's log, so a higher
// layer names the sink; until one does, lines go to standard error.
#pragma once

namespace platform {

// Receives one line of text, without a line end.
using log_sink_t = void (*)(const char* line);

void SetLogSink(log_sink_t sink);

// printf-style: the line is formatted and passed to the sink.
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform
