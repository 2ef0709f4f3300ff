/*
 * Sends log text to a file, to stderr when the environment asks for it, and to registered
 * listeners. The printf-style functions, OutputLogText and the stream buffer all end in
 * write_text, which works on one shared state under its lock. Text that arrives before a log file
 * first opens is held in memory, and SetLogPath writes it out once the open succeeds. ErrorLine
 * logs its line and also shows it on the terminal.
 */
#include "core/log.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "core/codepage.h"
#include "core/log_file_limit.h"
#include "core/printf.h"

namespace {

struct log_state_t {
  // Recursive because write_text runs listeners with the lock held; a listener calling back into
  // the log on that thread would otherwise deadlock.
  std::recursive_mutex lock;
  std::string path;
  std::FILE* file = nullptr;
  std::uint64_t file_bytes = 0;  // what this run wrote to the open file
  std::uint64_t file_limit = 0;  // SetLogFileLimit's; 0: none
  // Text logged before the log file first opens, written to it when it opens (start-up logs
  // before it knows where the user folder is). Bounded, for programs that never open a log file.
  std::string early;
  std::size_t early_dropped = 0;
  // Set by the first successful open. From then on, text that finds no open file is no longer kept
  // for later.
  bool opened_once = false;
  bool on = true;
  // Read once, when the state is built; the variable only has to exist, its value is not looked
  // at.
  bool to_stderr = std::getenv("SORVANE_LOG_STDERR") != nullptr;
  std::vector<std::pair<int, std::function<void(std::string_view)>>> listeners;
  int next_id = 1;
};

constexpr std::size_t kEarlyLogCapacity = 64 * 1024;

// Opens the log file for appending; what this run writes to it is counted from here.
void open_log_file(log_state_t& s) {
  // Append mode keeps what earlier runs wrote, and binary mode keeps the CR LF line ends as they
  // are.
  s.file = std::fopen(s.path.c_str(), "ab");
  s.file_bytes = 0;
}

// Moves the log file aside once this run wrote its limit to it, and starts a fresh one.
void rotate_log_file(log_state_t& s) {
  std::fclose(s.file);
  s.file = nullptr;
  const std::string older = s.path + ".old";
  // On some platforms rename fails when the target exists. One older file is kept, so each
  // rotation discards the one before.
  std::remove(older.c_str());
  std::rename(s.path.c_str(), older.c_str());
  open_log_file(s);
  if (s.file) {
    const int n = std::fprintf(s.file, "(the log went on past %llu bytes; the earlier lines are in %s)\r\n",
                               static_cast<unsigned long long>(s.file_limit), older.c_str());
    if (n > 0) s.file_bytes += static_cast<std::uint64_t>(n);
  }
}

log_state_t& state() {
  // Built on first use, so static constructors elsewhere can already log.
  static log_state_t s;
  return s;
}

void write_text(std::string_view text) {
  log_state_t& s = state();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  if (!s.on) return;
  if (s.to_stderr) {
    // The terminal reads UTF-8; the file keeps the program's code page.
    const std::string terminal = sorvane::NarrowToUtf8(text);
    std::fwrite(terminal.data(), 1, terminal.size(), stderr);
  }
  // Rotates before writing, so one text is never split over two files: with a limit of 1000 and
  // 900 bytes written, a text of 150 goes to the new file. The test for file_bytes > 0 keeps an
  // oversized text from moving aside a file this run has not written to.
  if (s.file && s.file_limit > 0 && s.file_bytes > 0 && s.file_bytes + text.size() > s.file_limit) rotate_log_file(s);
  if (s.file) {
    std::fwrite(text.data(), 1, text.size(), s.file);
    // Flushed at each text so that the last lines before a crash are not left in the stdio buffer.
    std::fflush(s.file);
    s.file_bytes += text.size();
  } else if (!s.opened_once) {
    // A text is kept whole or dropped whole; after a long one was dropped, a shorter one may still
    // fit.
    if (s.early.size() + text.size() <= kEarlyLogCapacity)
      s.early.append(text);
    else
      s.early_dropped += text.size();
  }
  for (auto& [id, listener] : s.listeners) listener(text);
}

void vlog_line(std::size_t capacity, const char* format, va_list args) {
  // The two extra bytes are for the CR LF, which go right behind the formatted text even when it
  // fills the capacity.
  std::vector<char> buf(capacity + 2);
  std::size_t n = sorvane::vformat_to(buf.data(), capacity, format, args);
  buf[n] = '\r';
  buf[n + 1] = '\n';
  write_text(std::string_view(buf.data(), n + 2));
}

}  // namespace

void DebugPrintf(const char* format, ...) {
  // Tested before formatting, so a switched-off log costs no buffer.
  if (!IsDebugLog()) return;
  va_list args;
  va_start(args, format);
  vlog_line(64 * 1024, format, args);
  va_end(args);
}

void debug_logf(const char* format, ...) {
  if (!IsDebugLog()) return;
  va_list args;
  va_start(args, format);
  vlog_line(4096, format, args);
  va_end(args);
}

void ErrorPrintf(const char* format, ...) {
  std::vector<char> buf(4096 + 1);
  va_list args;
  va_start(args, format);
  const std::size_t n = sorvane::vformat_to(buf.data(), 4096, format, args);
  va_end(args);
  ErrorLine(std::string_view(buf.data(), n));
}

void ErrorLine(std::string_view line) {
  // The view need not end in a zero, hence the explicit length; going through "%.*s" also keeps
  // percent signs in the line from being read as formats.
  DebugPrintf("%.*s", static_cast<int>(line.size()), line.data());
  log_state_t& s = state();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  // While the log is on, write_text has already put the line on stderr in this case, and printing
  // it again would double it.
  if (s.to_stderr) return;
  const std::string terminal = "ombrel: " + sorvane::NarrowToUtf8(line) + "\n";
  std::fwrite(terminal.data(), 1, terminal.size(), stderr);
}

void OutputLogText(const char* text) {
  if (text) write_text(text);
}

// After a log file was closed, makes write_text collect text again for the next file that
// SetLogPath opens.
void RestartEarlyLog() {
  log_state_t& s = state();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  if (s.file || !s.opened_once) return;  // lines reach a file, or are kept already
  s.opened_once = false;
  s.early.clear();
  s.early_dropped = 0;
}

void SetLogPath(const std::string& path) {
  log_state_t& s = state();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  // The old file is closed first in every case, so an empty path simply ends logging to a file.
  if (s.file) {
    std::fclose(s.file);
    s.file = nullptr;
  }
  s.path = path;
  if (!path.empty()) {
    open_log_file(s);
    // opened_once is left as it was, so after a failed first open the early text stays held for a
    // later path.
    if (!s.file) {
      std::fprintf(stderr, "cannot open the log file %s\n", path.c_str());
      return;
    }
    if (!s.opened_once) {
      s.opened_once = true;
      std::fwrite(s.early.data(), 1, s.early.size(), s.file);
      s.file_bytes += s.early.size();
      if (s.early_dropped > 0)
        std::fprintf(s.file, "(%zu bytes logged before the log file opened are lost)\r\n", s.early_dropped);
      std::fflush(s.file);
      s.early.clear();
      // clear alone would keep the memory, up to 64 KiB, for the rest of the run.
      s.early.shrink_to_fit();
    }
  }
}

const std::string& GetLogPath() { return state().path; }

void SetLogFileLimit(std::uint64_t bytes) {
  log_state_t& s = state();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  // Takes effect at the next write; 0 turns rotation off.
  s.file_limit = bytes;
}

void SetDebugLog(bool on) {
  log_state_t& s = state();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  s.on = on;
}

bool IsDebugLog() { return state().on; }

namespace sorvane {

int AddLogListener(std::function<void(std::string_view)> listener) {
  log_state_t& s = state();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  int id = s.next_id++;
  // The listener will run under the log's lock, on whichever thread is logging. It must not add or
  // remove listeners, because write_text is walking this list.
  s.listeners.emplace_back(id, std::move(listener));
  return id;
}

void RemoveLogListener(int id) {
  log_state_t& s = state();
  std::lock_guard<std::recursive_mutex> guard(s.lock);
  std::erase_if(s.listeners, [id](const auto& entry) { return entry.first == id; });
}

// Runs when the stream is flushed and passes on everything gathered since the last flush as one
// text. The buffer is then emptied, or the next flush would log the same text again.
int log_streambuf::sync() {
  std::string text = str();
  if (!text.empty()) {
    write_text(text);
    str(std::string());
  }
  return 0;
}

// The base is built before buf_, so it gets the address of a buffer not yet constructed;
// std::ostream just stores it at this point.
log_stream_t::log_stream_t() : std::ostream(&buf_) {}

log_stream_t& logstream() {
  static log_stream_t stream;
  return stream;
}

// Ends a line as vlog_line does; the flush is what makes sync hand the line to the log.
std::ostream& endl_crlf(std::ostream& os) {
  os.put('\r');
  os.put('\n');
  os.flush();
  return os;
}

}  // namespace sorvane
