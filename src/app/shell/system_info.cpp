/*
 * Collects a description of the machine from system text files, uname and sysconf, and keeps it in
 * one global record. LogSystemInfo replaces that whole record and logs it; the Note functions then
 * fill in single device fields. They must run after it, or their values are lost.
 */
#include "app/shell/system_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "core/log.h"

namespace {

system_info_t g_info;

// The result is a view into `text`, as is ValueOf's, so the text must outlive it; the public
// parsers copy it into a string.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The value of the first line whose name (before `separator`) is `name`.
std::string_view ValueOf(std::string_view text, std::string_view name, char separator) {
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const auto at = line.find(separator);
    // The split is at the first separator, so a value may contain more of them. The name must
    // match whole and in case: "model name" does not answer for "Model".
    if (at != std::string_view::npos && Trim(line.substr(0, at)) == name) return Trim(line.substr(at + 1));
  }
  return {};
}

std::string ReadText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  // Small system files; a cap keeps an odd one from filling memory.
  constexpr std::size_t kLimit = 1 << 20;
  char buffer[4096];
  // A file that cannot be opened skips the loop and gives an empty text.
  while (in && text.size() < kLimit) {
    in.read(buffer, sizeof buffer);
    // The last read usually comes up short and fails the stream, but gcount still tells how many
    // bytes arrived.
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  return text;
}

void NoteDetail(std::string& field, const char* label, std::string_view name) {
  field = name.empty() ? "none" : std::string(name);
  DebugPrintf("%s: %s", label, field.c_str());
}

}  // namespace

std::string CpuModelFromCpuinfo(std::string_view text) {
  std::string_view model = ValueOf(text, "model name", ':');
  if (model.empty()) model = ValueOf(text, "Model", ':');  // some ARM systems
  return std::string(model);
}

std::string OsNameFromOsRelease(std::string_view text) {
  std::string_view name = ValueOf(text, "PRETTY_NAME", '=');
  // The length check keeps a lone quote from matching itself as a pair, which would make size - 2
  // wrap around.
  if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front())
    name = name.substr(1, name.size() - 2);
  return std::string(name);
}

system_info_t GatherSystemInfo() {
  system_info_t info;
  std::string os = OsNameFromOsRelease(ReadText("/etc/os-release"));
  struct utsname uts {};
  if (uname(&uts) == 0) {
    const std::string kernel = std::string(uts.sysname) + " " + uts.release + " " + uts.machine;
    // With both parts known this reads like "Name (Linux 6.1.0 x86_64)"; either one alone is
    // enough.
    os = os.empty() ? kernel : os + " (" + kernel + ")";
  }
  info.os = os.empty() ? "unknown" : os;
  info.cpu = CpuModelFromCpuinfo(ReadText("/proc/cpuinfo"));
  if (info.cpu.empty()) info.cpu = "unknown";
  // May be 0 when the count cannot be determined.
  info.logical_processors = std::thread::hardware_concurrency();
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  // sysconf returns -1 on failure, which the unsigned casts would turn into a huge size; the field
  // then stays 0.
  if (pages > 0 && page_size > 0)
    info.memory_bytes = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
  return info;
}

const system_info_t& SystemInfo() { return g_info; }

void LogSystemInfo() {
  g_info = GatherSystemInfo();
  OutputLogText("\r\n[System]\r\n");
  DebugPrintf("OS: %s", g_info.os.c_str());
  DebugPrintf("CPU: %s (%u logical processors)", g_info.cpu.c_str(), g_info.logical_processors);
  // Shifting by 20 divides by 1048576: 8589934592 bytes are logged as 8192.
  DebugPrintf("Memory: %llu MB", static_cast<unsigned long long>(g_info.memory_bytes >> 20));
}

void NoteVideoDriver(std::string_view name) { NoteDetail(g_info.video_driver, "Video driver", name); }
void NoteAudioDriver(std::string_view name) { NoteDetail(g_info.audio_driver, "Audio driver", name); }
void NoteRenderer(std::string_view name) { NoteDetail(g_info.renderer, "Renderer", name); }
