// The tag byte of the data language: the type in bits 0-3, the size class in bits 4-6, and in bit 7
// the end of the container before it (a closed container's end marker 0x80 is merged into the next
// tag written; when the next thing is another end, the marker stands alone as the byte 0x80).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/little_endian.h"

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
  return size_class <= max_size_class ? (std::size_t{1} << size_class) >> 1 : 0;
}

namespace detail {

// What a tag byte says about the size of its scalar: the whole size for a fixed-size value, the
// width of its length field (with length_prefixed set) for a string or binary, 0 when the tag is not
// a well-formed scalar. One table look-up replaces the decoding of type and class per value.
inline constexpr std::uint8_t length_prefixed = 0x80;

inline constexpr std::uint8_t scalar_shape(std::uint8_t tag) {
  const unsigned cls = size_class_of(tag);
  if (cls > max_size_class) return 0;
  const auto width = static_cast<std::uint8_t>(class_width(cls));
  switch (tag_type_of(tag)) {
    case tag_null:
    case tag_false:
    case tag_true:
      return cls == 0 ? 1 : 0;
    case tag_int:
    case tag_uint:
    case tag_string_ref:
      return static_cast<std::uint8_t>(1 + width);
    case tag_real:
      return cls == 0 || width >= 4 ? static_cast<std::uint8_t>(1 + width) : 0;
    case tag_string:
    case tag_binary:
      return static_cast<std::uint8_t>(length_prefixed | width);
    default:
      return 0;
  }
}

struct scalar_shapes_t {
  std::uint8_t of[256];
};

inline constexpr scalar_shapes_t scalar_shapes = [] {
  scalar_shapes_t shapes{};
  for (unsigned tag = 0; tag < 256; ++tag) shapes.of[tag] = scalar_shape(static_cast<std::uint8_t>(tag));
  return shapes;
}();

}  // namespace detail

// The encoded size of the value starting at p (tag included), or 0 when it is not a well-formed
// scalar inside [p, end). Containers are not scalars. Inline: the parser sizes every value with it.
inline std::size_t scalar_size(const std::uint8_t* p, const std::uint8_t* end) {
  if (p >= end) return 0;
  const std::uint8_t shape = detail::scalar_shapes.of[*p];
  const std::size_t avail = static_cast<std::size_t>(end - p) - 1;
  if (!(shape & detail::length_prefixed)) {
    // Fixed size (0 for a tag that is no scalar).
    return static_cast<std::size_t>(shape) - 1 <= avail ? shape : 0;
  }
  const std::size_t width = shape & static_cast<std::uint8_t>(~detail::length_prefixed);
  if (width > avail) return 0;
  const std::uint64_t length = sorvane::read_le_width(p + 1, width);
  if (length > avail - width) return 0;
  return 1 + width + static_cast<std::size_t>(length);
}

}  // namespace vdl
