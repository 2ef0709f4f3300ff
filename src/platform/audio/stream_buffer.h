// A bounded queue of stereo 16-bit frames at the mixer's rate: a feeding thread writes decoded audio
// into it and the mixer reads it while it mixes. Both sides may run on different threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace sorvane::audio {

class stream_buffer_t {
 public:
  explicit stream_buffer_t(std::size_t capacity_frames);

  // Frames that can still be written.
  std::size_t free_frames() const;
  std::size_t queued_frames() const;
  // Writes up to `frames` stereo frames; returns how many fitted.
  std::size_t write(const std::int16_t* stereo, std::size_t frames);
  // Reads up to `frames` stereo frames; returns how many were there.
  std::size_t read(std::int16_t* stereo, std::size_t frames);
  void clear();

 private:
  mutable std::mutex lock_;
  std::vector<std::int16_t> ring_;
  std::size_t capacity_;
  std::size_t head_ = 0;  // next frame to read
  std::size_t size_ = 0;
};

}  // namespace sorvane::audio
