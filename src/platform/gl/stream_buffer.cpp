#include "platform/gl/stream_buffer.h"

#include <algorithm>
#include <cstring>

namespace gl {

namespace {

// How long a write waits for the draws of the last lap before it takes a fresh store instead.
constexpr GLuint64 kLongestWaitNs = 1'000'000'000;

}  // namespace

void StreamBuffer::Create(const Functions& f) {
  f.GenBuffers(1, &name_);
  f.BindBuffer(target_, name_);
}

void StreamBuffer::Destroy(const Functions& f) {
  DropFences(f);
  if (name_) f.DeleteBuffers(1, &name_);
  name_ = 0;
  stored_ = false;
}

void StreamBuffer::DropFences(const Functions& f) {
  for (std::size_t s = 0; s < kSegments; ++s) {
    GLsync sync = fences_[s];
    if (!sync) continue;
    // One fence may stand for several segments: deleted once.
    for (GLsync& other : fences_)
      if (other == sync) other = nullptr;
    f.DeleteSync(sync);
  }
}

void StreamBuffer::MakeStore(const Functions& f, std::size_t at_least, bool grow) {
  const std::size_t before = capacity_;
  if (grow) capacity_ *= 2;
  while (SegmentSize() < at_least) capacity_ *= 2;
  if (stored_ && capacity_ > before && capacity_ <= full_capacity_) ++grown_;
  // A fresh store: the draws queued on the old one keep reading it, so its fences are of no use.
  DropFences(f);
  f.BufferData(target_, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  stored_ = true;
  ++stores_;
  head_ = 0;
  open_first_ = open_last_ = 0;
}

void StreamBuffer::Fence(const Functions& f, std::size_t from, std::size_t to) {
  GLsync sync = f.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // Entered again only after its old fence was waited for, so none stands in these segments.
  for (std::size_t s = from; s <= to; ++s) fences_[s] = sync;
}

bool StreamBuffer::Reclaim(const Functions& f, std::size_t s) {
  GLsync sync = fences_[s];
  if (!sync) return true;
  const GLenum result = f.ClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, kLongestWaitNs);
  if (result != GL_ALREADY_SIGNALED && result != GL_CONDITION_SATISFIED) return false;
  // The segments that share this fence are free as well.
  for (GLsync& other : fences_)
    if (other == sync) other = nullptr;
  f.DeleteSync(sync);
  return true;
}

std::size_t StreamBuffer::Write(const Functions& f, const void* data, std::size_t size, std::size_t align) {
  f.BindBuffer(target_, name_);
  if (!stored_ || size > SegmentSize()) MakeStore(f, size);
  std::size_t offset = (head_ + align - 1) / align * align;
  if (offset + size > capacity_ && capacity_ < full_capacity_) {
    // Still short of its full size: a larger store instead of a lap.
    MakeStore(f, size, true);
    offset = 0;
  }
  const bool wrapped = offset + size > capacity_;
  if (wrapped) offset = 0;  // round to the store's beginning
  const std::size_t first = offset / SegmentSize();
  std::size_t last = size ? (offset + size - 1) / SegmentSize() : first;
  // The draws that read the segments this write has moved past are all issued (each draw goes out
  // before the next write): one fence follows them. The segments it reaches beyond where the last
  // write ended are entered afresh.
  std::size_t enter_from = 0;
  if (wrapped) {
    Fence(f, open_first_, open_last_);
    open_first_ = 0;
  } else {
    if (first > open_first_) {
      Fence(f, open_first_, std::min(open_last_, first - 1));
      open_first_ = first;
    }
    enter_from = first > open_last_ ? first : open_last_ + 1;
  }
  bool free = true;
  for (std::size_t s = enter_from; s <= last && free; ++s) free = Reclaim(f, s);
  if (!free) {
    // The old draws did not finish in time: they keep the present store, the writes go on in a
    // fresh one.
    MakeStore(f, size);
    offset = 0;
    last = size ? (size - 1) / SegmentSize() : 0;
  }
  open_last_ = last;
  head_ = offset + size;
  if (size == 0) return offset;
  void* mapped = f.MapBufferRange(target_, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size),
                                  GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
  if (mapped) {
    std::memcpy(mapped, data, size);
    f.UnmapBuffer(target_);
  } else {
    f.BufferSubData(target_, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
  }
  return offset;
}

}  // namespace gl
