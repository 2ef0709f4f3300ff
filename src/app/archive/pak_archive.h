// One mounted packed archive. Opening it starts a loader thread that reads and unpacks the index;
// lookups wait until that thread has finished. The file is mapped into memory, read only, so an
// entry is checked and unpacked straight from the mapping, from any thread at any time (where it
// cannot be mapped, positioned reads stand in). The game's content is not rewritten while it
// runs: an archive cut short under a running game would fault on its next read.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "app/archive/pak_format.h"
#include "app/files/file_buffer.h"

namespace sorvane::archive {

class PakArchive {
 public:
  // Opens the file and starts its loader; nullptr (logged) when the file cannot be opened.
  static std::unique_ptr<PakArchive> Open(const std::filesystem::path& path, int number);
  ~PakArchive();
  PakArchive(const PakArchive&) = delete;
  PakArchive& operator=(const PakArchive&) = delete;

  // Waits for the index; false when it could not be read (the archive then holds nothing).
  bool WaitReady() const;

  // The entry stored under the archive key (see files::ArchiveKey), waiting for the index first.
  const PakEntry* Find(std::string_view key) const;

  // The entry's bytes (all, or the first `max` when max > 0) with the zero tail; an empty buffer
  // (logged) when the data cannot be read or do not unpack to exactly the stated size.
  FileBuffer Read(const PakEntry& entry, std::size_t max = 0) const;

  int number() const { return number_; }
  const std::filesystem::path& path() const { return path_; }
  std::size_t entry_count() const;

 private:
  PakArchive(std::filesystem::path path, int number, int fd, std::uint64_t file_size);
  void LoadIndex();
  bool ReadAt(std::uint64_t offset, std::uint8_t* out, std::size_t count) const;
  // The `count` bytes at the offset: inside the mapping, or read into `scratch`; null when they
  // cannot be read.
  const std::uint8_t* Bytes(std::uint64_t offset, std::size_t count, std::vector<std::uint8_t>& scratch) const;

  std::filesystem::path path_;
  int number_;
  int fd_;
  std::uint64_t file_size_;
  const std::uint8_t* map_ = nullptr;                  // the whole file, or null when it could not be mapped
  std::unordered_map<std::string, PakEntry> entries_;  // written only by the loader

  mutable std::mutex mutex_;
  mutable std::condition_variable ready_cv_;
  bool done_ = false;
  bool ok_ = false;
  // Set (after done_ and ok_) once the loader has finished with a usable index, so lookups then
  // skip the lock.
  std::atomic<bool> usable_{false};
  std::thread loader_;
};

}  // namespace sorvane::archive
