/*
 * Keeps the queue in a circular array described by head_ and size_, from which the write position
 * is derived. Each method holds lock_ throughout, so the two sides never see a half-made change.
 * Neither waits for room or data: a full or empty queue shortens the transfer, and callers must
 * heed the returned count.
 */
#include "platform/audio/stream_buffer.h"

#include <algorithm>
#include <cstring>

namespace sorvane::audio {

// The minimum of 1 keeps the modulo by capacity_ defined.
stream_buffer_t::stream_buffer_t(std::size_t capacity_frames)
    : ring_(std::max<std::size_t>(capacity_frames, 1) * 2), capacity_(std::max<std::size_t>(capacity_frames, 1)) {}

std::size_t stream_buffer_t::free_frames() const {
  std::lock_guard<std::mutex> hold(lock_);
  return capacity_ - size_;
}

std::size_t stream_buffer_t::queued_frames() const {
  std::lock_guard<std::mutex> hold(lock_);
  return size_;
}

std::size_t stream_buffer_t::write(const std::int16_t* stereo, std::size_t frames) {
  std::lock_guard<std::mutex> hold(lock_);
  const std::size_t n = std::min(frames, capacity_ - size_);
  std::size_t tail = (head_ + size_) % capacity_;
  std::size_t done = 0;
  while (done < n) {
    // Stops at the array's end, so a wrapped write takes two copies: with capacity 8, tail 7 and n
    // 4, one frame goes to 7 and three to 0.
    const std::size_t run = std::min(n - done, capacity_ - tail);
    std::memcpy(&ring_[tail * 2], stereo + done * 2, run * 2 * sizeof(std::int16_t));
    done += run;
    tail = (tail + run) % capacity_;
  }
  size_ += n;
  return n;
}

std::size_t stream_buffer_t::read(std::int16_t* stereo, std::size_t frames) {
  std::lock_guard<std::mutex> hold(lock_);
  const std::size_t n = std::min(frames, size_);
  std::size_t done = 0;
  while (done < n) {
    const std::size_t run = std::min(n - done, capacity_ - head_);
    std::memcpy(stereo + done * 2, &ring_[head_ * 2], run * 2 * sizeof(std::int16_t));
    done += run;
    head_ = (head_ + run) % capacity_;
  }
  size_ -= n;
  return n;
}

void stream_buffer_t::clear() {
  std::lock_guard<std::mutex> hold(lock_);
  head_ = 0;
  size_ = 0;
}

}  // namespace sorvane::audio
