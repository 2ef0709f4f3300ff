// ByteBuffer: a cursor over a model data file held in memory (not owned). Every multi-byte value
// is big-endian. A read that would pass the end of the data is a "range error": it yields 0 (or an
// empty result) without moving the cursor. Such soft errors are recorded as "[position] message"
// and reading goes on; whether a read has passed the end is kept, so that a reader can stop there.
#pragma once

#include <cstdint>
#include <string_view>

#include "live2d/type/ld_string.h"
#include "live2d/type/ld_vector.h"

namespace live2d {

class ByteBuffer {
 public:
  ByteBuffer(const void* data, int size);
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  std::uint8_t read_byte();
  bool read_boolean() { return read_byte() != 0; }
  std::int32_t read_int();
  float read_float();
  double read_double();
  // 1 to 4 bytes of 7 value bits each, most significant group first.
  int readNum();
  // A length (a number), then that many bytes.
  LDString* read_string(MemoryParam* memory);
  // The same, as a view into the file.
  std::string_view read_ref_string();
  // A count (a number) of elements of `element_size` bytes each that must lie in the data: an
  // illegal or passing count is recorded and answered with −1, leaving the elements unread.
  int read_count(int element_size);
  const std::uint8_t* take(int count);  // `count` bytes, or null (a range error)

  int position() const { return static_cast<int>(current_ - start_); }
  int remaining() const { return static_cast<int>(end_ - current_); }
  int size() const { return size_; }
  // True once a read has asked for bytes past the end of the data.
  bool passed_end() const { return passed_end_; }

  void error(const char* message);
  int error_count() const { return error_count_; }
  const LDVector<LDString>& errors() const { return errors_; }

  // Records the host's byte order once at runtime start.
  static void record_host_byte_order();

 private:
  const std::uint8_t* start_;
  const std::uint8_t* current_;
  const std::uint8_t* end_;
  int size_;
  LDVector<LDString> errors_;
  int error_count_ = 0;
  bool passed_end_ = false;
};

}  // namespace live2d
