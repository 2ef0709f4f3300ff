/*
 * Reads big-endian primitives, variable-length numbers and counted strings from a block of memory
 * it does not own. Reads of data go through take, which checks the range and advances the
 * position. A failed read records an error and yields zero or empty instead of throwing, so
 * callers have to check passed_end to notice that the data ran out.
 */
#include "live2d/io/byte_buffer.h"

#include <bit>
#include <cstring>

#include "live2d/type/text_utils.h"
#include "live2d/ut_debug.h"

namespace live2d {
namespace {

// The host's byte order; the file's is big-endian.
bool host_little_endian = std::endian::native == std::endian::little;

// Recorded errors kept in the list (all are counted).
constexpr int kKeptErrors = 64;

template <class T>
T from_big_endian(const std::uint8_t* bytes) {
  std::uint8_t swapped[sizeof(T)];
  // On a little-endian host the bytes are reversed: 00 00 01 02 is stored as 02 01 00 00 and reads
  // as 258.
  for (std::size_t i = 0; i < sizeof(T); ++i) swapped[i] = host_little_endian ? bytes[sizeof(T) - 1 - i] : bytes[i];
  T value;
  // Copying avoids an unaligned access, as values may start at any byte.
  std::memcpy(&value, swapped, sizeof(T));
  return value;
}

}  // namespace

void ByteBuffer::record_host_byte_order() { host_little_endian = std::endian::native == std::endian::little; }

ByteBuffer::ByteBuffer(const void* data, int size)
    : start_(static_cast<const std::uint8_t*>(data)),
      current_(start_),
      end_(start_ + (size < 0 ? 0 : size)),
      size_(size < 0 ? 0 : size) {}

void ByteBuffer::error(const char* message) {
  ++error_count_;
  if (errors_.size() >= kKeptErrors) return;
  errors_.push_back(format_ld_string("[%d] %s", position(), message));
}

const std::uint8_t* ByteBuffer::take(int count) {
  // Comparing with the bytes left avoids forming a pointer beyond the end. On failure the position
  // stays where it was.
  if (count < 0 || count > remaining()) {
    if (count > remaining()) passed_end_ = true;
    error("range error");
    return nullptr;
  }
  const std::uint8_t* at = current_;
  current_ += count;
  return at;
}

std::uint8_t ByteBuffer::read_byte() {
  const std::uint8_t* at = take(1);
  return at ? *at : 0;
}

std::int32_t ByteBuffer::read_int() {
  const std::uint8_t* at = take(4);
  return at ? from_big_endian<std::int32_t>(at) : 0;
}

float ByteBuffer::read_float() {
  const std::uint8_t* at = take(4);
  return at ? from_big_endian<float>(at) : 0.0f;
}

double ByteBuffer::read_double() {
  const std::uint8_t* at = take(8);
  return at ? from_big_endian<double>(at) : 0.0;
}

// Seven bits per byte, high group first; a set top bit means another byte follows. 0x81 0x00 gives
// 1 * 128 + 0 = 128. Four bytes at most, so the result is below 2^28 and never negative.
int ByteBuffer::readNum() {
  int value = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint8_t byte = read_byte();
    value = (value << 7) | (byte & 0x7F);
    if (!(byte & 0x80)) return value;
  }
  error("readNum error");
  return 0;
}

// Returns -1 for a count that cannot fit: with 16 bytes left and 8-byte elements, 2 passes and 3
// fails. This leaves passed_end unset.
int ByteBuffer::read_count(int element_size) {
  const int count = readNum();
  if (count < 0 || count > size_ * 2) {
    error("illegal size of array");
    return -1;
  }
  // Widened so that the product cannot overflow an int.
  if (static_cast<long long>(count) * element_size > remaining()) {
    error("range error");
    return -1;
  }
  return count;
}

LDString* ByteBuffer::read_string(MemoryParam* memory) {
  const int length = read_count(1);
  const std::uint8_t* bytes = length > 0 ? take(length) : nullptr;
  const auto* text = reinterpret_cast<const char*>(bytes);
  int kept = bytes ? length : 0;
  if (bytes && std::memchr(text, 0, static_cast<std::size_t>(length))) {
    UtDebug::println("string length not match!!");
    // Cuts the text at its first zero byte, though the position has already moved past the full
    // length: five bytes "ab", 0, "cd" keep "ab".
    kept = static_cast<int>(std::strlen(text));
  }
  return new (memory) LDString(text ? text : "", kept, memory);
}

// The view points into the buffer's data without a copy, so it is valid only as long as that data.
std::string_view ByteBuffer::read_ref_string() {
  const int length = read_count(1);
  const std::uint8_t* bytes = length > 0 ? take(length) : nullptr;
  return bytes ? std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length))
               : std::string_view();
}

}  // namespace live2d
