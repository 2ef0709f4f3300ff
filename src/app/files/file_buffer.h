// An owning buffer holding a file's bytes followed by four zero bytes, so text can be parsed in
// place up to a terminator. size() excludes the four zero bytes. An empty FileBuffer (no file) is
// false; a file of zero bytes gives a true buffer of size 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class FileBuffer {
 public:
  static constexpr std::size_t kZeroTail = 4;

  FileBuffer() = default;
  // Room for `size` bytes (left uninitialised) and the zero tail.
  explicit FileBuffer(std::size_t size) : bytes_(new std::uint8_t[size + kZeroTail]), size_(size) {
    for (std::size_t i = 0; i < kZeroTail; ++i) bytes_[size + i] = 0;
  }

  explicit operator bool() const { return bytes_ != nullptr; }
  std::uint8_t* data() { return bytes_.get(); }
  const std::uint8_t* data() const { return bytes_.get(); }
  const char* chars() const { return reinterpret_cast<const char*>(bytes_.get()); }
  std::size_t size() const { return size_; }

  // Keeps the first `size` bytes (size <= size()) and zeroes the tail after them.
  void Truncate(std::size_t size) {
    if (!bytes_ || size >= size_) return;
    size_ = size;
    for (std::size_t i = 0; i < kZeroTail; ++i) bytes_[size + i] = 0;
  }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
};
