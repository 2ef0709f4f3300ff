// A buffer the draws of a frame stream their vertices, indices or shader inputs through: each
// write goes after the last one in the same store, mapped without waiting (no draw reads a range
// not yet written), and when the store is full a fresh one replaces it, so draws still reading the
// old store keep it and nothing waits for them or copies it.
#pragma once

#include <cstddef>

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

  // Copies `size` bytes into the store at a multiple of `align` and returns that offset; the
  // buffer is left bound to its target.
  std::size_t Write(const Functions& f, const void* data, std::size_t size, std::size_t align = 4);

 private:
  GLenum target_;
  std::size_t capacity_;
  GLuint name_ = 0;
  std::size_t used_ = 0;  // bytes of the present store written
  bool stored_ = false;   // a store exists
};

}  // namespace gl
