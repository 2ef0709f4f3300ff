// A ring buffer the draws stream their vertices, indices or shader inputs through. Each write goes
// after the last one in the same store, mapped without waiting, and at the end of the store the
// writes start again at its beginning. The store is cut into segments: when the writes leave a
// segment a fence follows the draws that read it, and before they enter a segment again they wait
// for that segment's fence, which has long passed by then (a lap is several frames). So the store
// is made once and reused: no fresh allocation, no copy and no wait in a frame's usual course. Only
// a write larger than a segment makes a larger store (the draws still reading the old store keep
// it). The first store is made at the first write, not at Create, and at a sixteenth of the ring's
// size: a driver hands a new store over zeroed, which costs a start the time to touch every page of
// a ring the first frames may never use. Until the ring has its full size, a write that would go
// round to the beginning makes a store twice as large instead (and so does one larger than a
// segment, up to the full size).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gl/gl_loader.h"

namespace gl {

class StreamBuffer {
 public:
  // `target` is the binding the buffer is written through; `capacity` the ring's full size (a
  // multiple of kFirstShare, which the first store is a share of).
  static constexpr std::size_t kFirstShare = 16;
  StreamBuffer(GLenum target, std::size_t capacity)
      : target_(target), capacity_(capacity / kFirstShare), full_capacity_(capacity) {}
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  void Create(const Functions& f);
  void Destroy(const Functions& f);
  GLuint Name() const { return name_; }
  // The store's size in bytes: the first one's times a power of two.
  std::size_t Capacity() const { return capacity_; }

  // Copies `size` bytes into the store at a multiple of `align` and returns that offset; the
  // buffer is left bound to its target. Every draw that reads an earlier write must have been
  // issued before the next write.
  std::size_t Write(const Functions& f, const void* data, std::size_t size, std::size_t align = 4);

  // Stores made so far (the first one and those it grew through included; none before the first write).
  std::uint64_t Stores() const { return stores_; }
  // Stores made after the first one and its growth to the full size: larger ones, or fresh ones when
  // old draws did not finish in time.
  std::uint64_t LaterStores() const { return stores_ > grown_ ? stores_ - grown_ - 1 : 0; }

 private:
  static constexpr std::size_t kSegments = 4;

  // A fresh store of at least four times `at_least` bytes; `grow` doubles the size (growth towards
  // the full size, not counted as a later store while within it).
  void MakeStore(const Functions& f, std::size_t at_least, bool grow = false);
  // Places one fence after the draws issued so far and gives it to segments `from` to `to`.
  void Fence(const Functions& f, std::size_t from, std::size_t to);
  // Waits until the draws that read segment `s` in the last lap are done; false when they are not
  // within the wait's limit.
  bool Reclaim(const Functions& f, std::size_t s);
  void DropFences(const Functions& f);
  std::size_t SegmentSize() const { return capacity_ / kSegments; }

  GLenum target_;
  std::size_t capacity_;
  std::size_t full_capacity_;
  GLuint name_ = 0;
  bool stored_ = false;                         // a store exists
  std::size_t head_ = 0;                        // where the last write ended
  std::size_t open_first_ = 0, open_last_ = 0;  // the segments written and not yet fenced
  GLsync fences_[kSegments] = {};               // per segment: the draws that read it are done once it signals
  std::uint64_t stores_ = 0;
  std::uint64_t grown_ = 0;  // stores made growing towards the full size
};

}  // namespace gl
