// The program's one log stream. Lines go to the debugger output (standard error here, in UTF-8, when
// the environment variable SORVANE_LOG_STDERR is set) and, while a log path is set, are appended to the
// log file (also the lines logged before it opened). Logging starts on; while it is switched off
// nothing is written.
#pragma once

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

// printf-style line: formatted into a 64 KB buffer (longer text is cut), "\r\n" appended.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same, formatting into a 4096-character buffer first.
void debug_logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line an author or player must see: logged as DebugPrintf does, and written to standard error as
// well ("ombrel: " and the line, in UTF-8), unless the log's own copy goes there already.
void ErrorPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for a line formatted already: logged whole as DebugPrintf logs it (up to 64 KB).
void ErrorLine(std::string_view line);
// Writes text unchanged.
void OutputLogText(const char* text);

// The log file; an empty path writes no file. The file is opened for appending. Text logged before
// the file first opens is kept (up to 64 KB) and written to it when it opens.
void SetLogPath(const std::string& path);
// Keeps lines again, from now until a log file next opens: a second start of the shell in the same
// process (the in-process game tests) hands its early lines to its own log file.
void RestartEarlyLog();
const std::string& GetLogPath();

// The debug-log switch: while off, nothing is logged.
void SetDebugLog(bool on);
bool IsDebugLog();

namespace sorvane {

// Receives every piece of text the log writes (tests and the headless runner listen here).
// Returns an id for RemoveLogListener.
int AddLogListener(std::function<void(std::string_view)> listener);
void RemoveLogListener(int id);

// A stream whose text goes to the log when it is flushed.
class log_streambuf : public std::stringbuf {
 protected:
  int sync() override;
};

class log_stream_t : public std::ostream {
 public:
  log_stream_t();

 private:
  log_streambuf buf_;
};

// The program-wide log stream.
log_stream_t& logstream();

// Writes '\r', '\n' and flushes.
std::ostream& endl_crlf(std::ostream& os);

}  // namespace sorvane
