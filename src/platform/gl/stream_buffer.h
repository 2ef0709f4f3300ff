// A ring buffer the draws stream their vertices, indices or shader inputs through. Each write goes
// after the last one in the same store, mapped without waiting, and at the end of the store the
// writes start again at its beginning. The store is cut into segments: when the writes leave a
// segment a fence follows the draws that read it, and before they enter a segment again they wait
// for that segment's fence, which has long passed by then (a lap is several frames). So the store
// is made once and reused: no fresh allocation, no copy and no wait in a frame's usual course. Only
// a write larger than a segment makes a larger store (the draws still reading the old store keep
// it). The first store is made at the first write, not at Create: a driver hands a new store over
// zeroed, which costs a start the time to touch every page of a ring the first frames may never
// use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gl/gl_loader.h"

namespace gl {

class StreamBuffer {
 public:
  // `target` is the binding the buffer is written through; `capacity` the first store's size.
  StreamBuffer(GLenum target, std::size_t capacity) : target_(target), capacity_(capacity) {}
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  void Create(const Functions& f);
  void Destroy(const Functions& f);
  GLuint Name() const { return name_; }
  // The store's size in bytes: a multiple of the first one's.
  std::size_t Capacity() const { return capacity_; }

  // Copies `size` bytes into the store at a multiple of `align` and returns that offset; the
  // buffer is left bound to its target. Every draw that reads an earlier write must have been
  // issued before the next write.
  std::size_t Write(const Functions& f, const void* data, std::size_t size, std::size_t align = 4);

  // Stores made so far (the first one included; none before the first write).
  std::uint64_t Stores() const { return stores_; }
  // Stores made after the first one: larger ones, or fresh ones when old draws did not finish in time.
  std::uint64_t LaterStores() const { return stores_ > 0 ? stores_ - 1 : 0; }

 private:
  static constexpr std::size_t kSegments = 4;

  void MakeStore(const Functions& f, std::size_t at_least);
  // Places one fence after the draws issued so far and gives it to segments `from` to `to`.
  void Fence(const Functions& f, std::size_t from, std::size_t to);
  // Waits until the draws that read segment `s` in the last lap are done; false when they are not
  // within the wait's limit.
  bool Reclaim(const Functions& f, std::size_t s);
  void DropFences(const Functions& f);
  std::size_t SegmentSize() const { return capacity_ / kSegments; }

  GLenum target_;
  std::size_t capacity_;
  GLuint name_ = 0;
  bool stored_ = false;                         // a store exists
  std::size_t head_ = 0;                        // where the last write ended
  std::size_t open_first_ = 0, open_last_ = 0;  // the segments written and not yet fenced
  GLsync fences_[kSegments] = {};               // per segment: the draws that read it are done once it signals
  std::uint64_t stores_ = 0;
};

}  // namespace gl
