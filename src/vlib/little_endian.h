// Little-endian field access for stored layouts. Records are read and written field by field, byte by
// byte, so a field may sit at any byte offset (record sizes such as 46 are not multiples of 4).
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace vdl {

// Reads the unsigned little-endian number of width bytes (0 to 8) at p.
inline std::uint64_t read_le_width(const std::uint8_t* p, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return value;
}

// Reads a T stored little-endian at p (no alignment needed).
template <typename T>
T read_le(const void* p) {
  static_assert(std::is_trivially_copyable_v<T>);
  if constexpr (std::is_floating_point_v<T>) {
    using bits_t = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    return std::bit_cast<T>(read_le<bits_t>(p));
  } else {
    return static_cast<T>(read_le_width(static_cast<const std::uint8_t*>(p), sizeof(T)));
  }
}

// Appends the low width bytes of value, least significant first.
inline void append_le_width(std::vector<std::uint8_t>& out, std::uint64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Appends a T little-endian.
template <typename T>
void append_le(std::vector<std::uint8_t>& out, T value) {
  static_assert(std::is_trivially_copyable_v<T>);
  if constexpr (std::is_floating_point_v<T>) {
    using bits_t = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    append_le_width(out, std::bit_cast<bits_t>(value), sizeof(T));
  } else {
    append_le_width(out, static_cast<std::uint64_t>(value), sizeof(T));
  }
}

}  // namespace vdl
