// What a bug report needs to know of the machine: the operating system, the processor, the memory,
// and, once the devices are made, the drawing renderer and the video and audio drivers. The shell
// gathers the machine's part at start-up and writes it to the log after the header lines; each
// device part is written where that device starts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct system_info_t {
  std::uint32_t flags = 1;  // bit 0: a current system (always set here)
  std::string os;
  std::string cpu;
  unsigned logical_processors = 0;
  std::uint64_t memory_bytes = 0;  // physical memory, 0 when unknown
  std::string renderer;
  std::string video_driver;
  std::string audio_driver;
};

// The machine's part, read from the running system.
system_info_t GatherSystemInfo();
// The processor's name from the text of /proc/cpuinfo; empty when it names none.
std::string CpuModelFromCpuinfo(std::string_view text);
// The system's name from the text of /etc/os-release; empty when it names none.
std::string OsNameFromOsRelease(std::string_view text);

// The process-wide record: gathered and logged ("\r\n[System]" with "OS:", "CPU:" and "Memory:"
// lines) by LogSystemInfo; the device parts are added and logged as they become known.
const system_info_t& SystemInfo();
void LogSystemInfo();
void NoteVideoDriver(std::string_view name);  // "Video driver: <name>"
void NoteAudioDriver(std::string_view name);  // "Audio driver: <name>"
void NoteRenderer(std::string_view name);     // "Renderer: <name>"
