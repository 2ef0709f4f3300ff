#include "platform/gl/stream_buffer.h"

#include <algorithm>
#include <cstring>

namespace gl {

void StreamBuffer::Create(const Functions& f) {
  f.GenBuffers(1, &name_);
  stored_ = false;
  used_ = 0;
}

void StreamBuffer::Destroy(const Functions& f) {
  if (name_) f.DeleteBuffers(1, &name_);
  name_ = 0;
  stored_ = false;
}

std::size_t StreamBuffer::Write(const Functions& f, const void* data, std::size_t size, std::size_t align) {
  f.BindBuffer(target_, name_);
  std::size_t offset = (used_ + align - 1) / align * align;
  if (!stored_ || offset + size > capacity_) {
    while (capacity_ < size) capacity_ *= 2;
    // A fresh store: the draws queued on the old one keep reading it.
    f.BufferData(target_, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    stored_ = true;
    offset = 0;
  }
  used_ = offset + size;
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
