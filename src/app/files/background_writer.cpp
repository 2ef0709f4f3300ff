/*
 * Keeps a queue of target paths with their bytes and lets one thread take them from the front,
 * writing each with WriteFileAtomic. One mutex guards the queue, the flags, the count and the
 * failed paths, and it is released during the disk work so that callers can go on queuing. wake_
 * tells the thread of work or a stop, and idle_ tells waiters that all is done.
 */
#include "app/files/background_writer.h"

#include "app/files/atomic_file.h"
#include "core/log.h"

#include <algorithm>

namespace sorvane::files {

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundWriter::Submit(std::filesystem::path target, std::vector<std::uint8_t> bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto same =
        std::find_if(pending_.begin(), pending_.end(), [&](const auto& entry) { return entry.first == target; });
    // An entry already being written has left pending_, so newer bytes for its file are queued
    // again and land after it.
    if (same != pending_.end()) {
      same->second = std::move(bytes);
    } else {
      pending_.emplace_back(std::move(target), std::move(bytes));
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
}

bool BackgroundWriter::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  // An empty queue is not enough: the last entry is taken out before it is written, and busy_
  // covers that time.
  idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
  const bool ok = !failed_;
  failed_ = false;
  return ok;
}

bool BackgroundWriter::Failed(const std::filesystem::path& target) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::find(failed_paths_.begin(), failed_paths_.end(), target) != failed_paths_.end();
}

std::uint64_t BackgroundWriter::written() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return written_;
}

void BackgroundWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
    if (pending_.empty()) break;  // stopping, and everything is written
    auto job = std::move(pending_.front());
    pending_.erase(pending_.begin());
    busy_ = true;
    lock.unlock();
    const std::vector<std::uint8_t>& bytes = job.second;
    const bool ok = WriteFileAtomic(
        job.first, [&](FileSink& sink) { return sink.Write(bytes.data(), bytes.size()); }, true);
    if (!ok) DebugPrintf("error: the file \"%s\" could not be written", job.first.c_str());
    lock.lock();
    busy_ = false;
    const auto failed_before = std::find(failed_paths_.begin(), failed_paths_.end(), job.first);
    if (ok) {
      ++written_;
      if (failed_before != failed_paths_.end()) failed_paths_.erase(failed_before);
    } else {
      // The next Wait clears failed_, while the path stays listed until a write of it succeeds.
      failed_ = true;
      if (failed_before == failed_paths_.end()) failed_paths_.push_back(job.first);
    }
    if (pending_.empty()) idle_.notify_all();
  }
  idle_.notify_all();
}

}  // namespace sorvane::files
