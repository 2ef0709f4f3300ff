// The tag byte of the data language: the type in bits 0-3, the size class in bits 4-6, and in bit 7
// the end of the container before it (a closed container's end marker 0x80 is merged into the next
// tag written; when the next thing is another end, the marker stands alone as the byte 0x80).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vdl {

enum tag_type : std::uint8_t {
  tag_end = 0,  // only as the stand-alone end marker 0x80
  tag_null = 1,
  tag_false = 2,
  tag_true = 3,
  tag_int = 4,
  tag_uint = 5,
  tag_real = 6,
  tag_string = 7,
  tag_array = 8,
  tag_object = 9,
  tag_binary = 10,
  tag_string_ref = 11,
  tag_string_table = 12,  // the optional string table block before the root value
};

inline constexpr std::uint8_t end_bit = 0x80;
inline constexpr unsigned max_size_class = 4;

inline constexpr std::uint8_t tag_type_of(std::uint8_t tag) { return tag & 0x0F; }
inline constexpr unsigned size_class_of(std::uint8_t tag) { return (tag >> 4) & 0x07; }
inline constexpr std::uint8_t make_tag(std::uint8_t type, unsigned size_class) {
  return static_cast<std::uint8_t>(type | (size_class << 4));
}

// Payload (or length, or index) width of a size class: 0, 1, 2, 4, 8 bytes; classes 5-7 are invalid.
inline constexpr std::size_t class_width(unsigned size_class) {
  constexpr std::size_t widths[8] = {0, 1, 2, 4, 8, 0, 0, 0};
  return widths[size_class & 7];
}

}  // namespace vdl
