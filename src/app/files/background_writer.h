// Durable file writes kept off the frame: the caller hands over the whole new contents of a file
// and goes on; one writer thread replaces the file atomically (work file, flush to the disk,
// rename), so a crash leaves the old file or the whole new one. Contents handed over for a file
// whose earlier contents are not written yet replace them: only the latest is written. The thread
// starts with the first hand-over; waiting (and the end of the program) writes what is pending.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace sorvane::files {

class BackgroundWriter {
 public:
  BackgroundWriter() = default;
  // Writes what is pending, then ends the thread.
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Hands over the latest contents of the file at `target` (a resolved path).
  void Submit(std::filesystem::path target, std::vector<std::uint8_t> bytes);
  // Blocks until everything handed over so far is written or has failed; false when a write failed
  // since the last wait (each failure is logged).
  bool Wait();
  // Whether the latest write of the file at `target` failed (no write of it since succeeded).
  bool Failed(const std::filesystem::path& target) const;
  // Files written since the writer was made (a write that several hand-overs coalesced into counts
  // once).
  std::uint64_t written() const;

 private:
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // something pending, or stop
  std::condition_variable idle_;  // nothing pending and nothing being written
  std::vector<std::pair<std::filesystem::path, std::vector<std::uint8_t>>> pending_;
  bool busy_ = false;
  bool stop_ = false;
  bool failed_ = false;
  std::uint64_t written_ = 0;
  std::vector<std::filesystem::path> failed_paths_;  // whose latest write failed
  std::thread thread_;
};

}  // namespace sorvane::files
