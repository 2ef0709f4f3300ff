// Reading and writing the game's files by name.
//
// Names: the game passes the paths MakeFilePath(W) makes (absolute, inside the game or user
// folder) or names relative to the game folder (reads) or to the user folder (writes), with '\'
// or '/' separators in any letter case. Names that leave those folders are refused and logged.
// A loose file is found before a packed archive entry of the same name. The game folder's loose
// files are looked up in its index (files/loose_index.h), the user and settings folders on the disk.
//
// Narrow and wide paths: both are byte strings here. "Wide" paths are UTF-8 std::string (the form
// the file system uses); the W functions and the narrow ones take the same strings and behave the
// same, the two names being kept for the callers written against them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/files/atomic_file.h"
#include "app/files/file_buffer.h"

struct FileInformation {
  std::uint64_t size = 0;
  // Nanoseconds since 1970-01-01 UTC. "Creation" is the last status change (Linux keeps no
  // creation time in stat); an archive entry carries its archive's times.
  std::int64_t creation_time = 0;
  std::int64_t access_time = 0;
  std::int64_t write_time = 0;
};

// 1 when the file exists loose (checked first) or in a mounted archive, else 0. `info` and
// `in_archive` may be null.
int LocateFile(const std::string& path, FileInformation* info = nullptr, int* in_archive = nullptr);
int LocateFileW(const std::string& path, FileInformation* info = nullptr, int* in_archive = nullptr);

// The whole file (max = 0) or its first `max` bytes, with four zero bytes appended; *size gets
// the byte count without them. An empty buffer and size 0 when missing or unreadable; a missing
// file logs "File not found.".
FileBuffer LoadFile(const std::string& path, std::size_t* size = nullptr, std::size_t max = 0);
FileBuffer LoadFileW(const std::string& path, std::size_t* size = nullptr, std::size_t max = 0);
FileBuffer LoadFileObject(const std::string& path);
FileBuffer LoadFileObjectW(const std::string& path);

// Writes `count` bytes over the file atomically (see atomic_file.h). Only the user and settings
// folders are written; missing folders below the user folder are made. True when written.
bool SaveFileW(std::size_t count, bool durable, const std::string& path, const void* data);
// The same with a writer that produces the bytes; the target is replaced only when it succeeds.
bool WriteFileAtomicW(const std::string& path, const sorvane::files::FileWriter& writer, bool durable = true);
// The same durable write done by the program's background writer (see background_writer.h): the
// path is checked and resolved here, the bytes written later; false when the path is refused.
bool SaveFileInBackgroundW(const std::string& path, std::vector<std::uint8_t> bytes);
// Waits until the background writer has written everything handed to it; false when a write failed
// since the last wait. The shell's stop runs it, so nothing handed over is lost at a normal exit.
bool WaitForBackgroundWrites();
// Whether the background writer's latest write of the file failed, once what it holds is written.
bool BackgroundWriteFailedW(const std::string& path);
// The same without waiting: whether the latest write of the file that the writer finished failed.
bool BackgroundWriteFailedSoFarW(const std::string& path);
