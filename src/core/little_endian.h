// Little-endian numbers in stored layouts (data-language documents, fixed-record tables, packed
// archives, compressed blocks, save blocks). Fields are read and written byte by byte, so a field
// may sit at any byte offset and the host's byte order never matters.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

namespace sorvane {

namespace le_detail {
template <typename T>
using bits_t = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
}  // namespace le_detail

// The unsigned number of `width` bytes (0 to 8) at p, least significant byte first.
inline std::uint64_t read_le_width(const void* p, std::size_t width) {
  const auto* bytes = static_cast<const std::uint8_t*>(p);
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  return value;
}

// Writes the low `width` bytes (0 to 8) of value at p, least significant first.
inline void write_le_width(void* p, std::uint64_t value, std::size_t width) {
  auto* bytes = static_cast<std::uint8_t*>(p);
  for (std::size_t i = 0; i < width; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A fixed-width integer or a float/double stored little-endian at p (no alignment needed).
template <typename T>
T read_le(const void* p) {
  static_assert(std::is_arithmetic_v<T> && sizeof(T) <= 8);
  if constexpr (std::is_floating_point_v<T>) {
    return std::bit_cast<T>(read_le<le_detail::bits_t<T>>(p));
  } else {
    return static_cast<T>(read_le_width(p, sizeof(T)));
  }
}

// Stores value little-endian at p (sizeof(T) bytes).
template <typename T>
void write_le(void* p, T value) {
  static_assert(std::is_arithmetic_v<T> && sizeof(T) <= 8);
  if constexpr (std::is_floating_point_v<T>) {
    write_le_width(p, std::bit_cast<le_detail::bits_t<T>>(value), sizeof(T));
  } else {
    write_le_width(p, static_cast<std::uint64_t>(value), sizeof(T));
  }
}

// Appends the low `width` bytes of value, least significant first.
inline void append_le_width(std::vector<std::uint8_t>& out, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Appends value little-endian (sizeof(T) bytes).
template <typename T>
void append_le(std::vector<std::uint8_t>& out, T value) {
  const std::size_t at = out.size();
  out.resize(at + sizeof(T));
  write_le(out.data() + at, value);
}

// Reads fields one after another from a byte range and never past its end: a read that does not
// fit gives nullopt and leaves the position where it was.
class le_reader {
 public:
  explicit le_reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  template <typename T>
  std::optional<T> read() {
    if (remaining() < sizeof(T)) return std::nullopt;
    const T value = read_le<T>(bytes_.data() + pos_);
    pos_ += sizeof(T);
    return value;
  }

  // The next `count` bytes as they stand, or nullopt when fewer remain.
  std::optional<std::span<const std::uint8_t>> bytes(std::size_t count) {
    if (remaining() < count) return std::nullopt;
    auto part = bytes_.subspan(pos_, count);
    pos_ += count;
    return part;
  }

  std::size_t position() const { return pos_; }
  std::size_t remaining() const { return bytes_.size() - pos_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace sorvane
