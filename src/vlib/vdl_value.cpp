/*
 * Decodes one encoded value into C++ types without changing the document. The numeric readers
 * share decode_number, which takes the payload located by payload_of and sorts it into signed,
 * unsigned or real; each reader then converts from that kind to its own target type. Text and
 * binary readers use scalar_size to bound the bytes behind the length field. The get_ methods
 * build on the optional readers and put in the caller's fallback when those give nothing.
 */
#include "vlib/vdl_value.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/little_endian.h"
#include "vlib/vdl_encoding.h"

namespace vdl {
namespace {

// A decoded number of any encoding.
struct number_t {
  // Tells which of i, u and r holds the number; none means the value was not a readable number.
  enum kind_t { none, signed_int, unsigned_int, real } kind = none;
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double r = 0.0;
  bool single = false;  // the real was stored as a float32
};

// Payload of a well-formed scalar of the value, or false. Bit 7 of the tag belongs to the
// container before it and is ignored.
bool payload_of(const value_t& v, std::uint8_t& type, const std::uint8_t*& payload, std::size_t& width) {
  if (v.begin() == nullptr || v.end() <= v.begin()) return false;
  const std::uint8_t tag = *v.begin();
  const unsigned cls = size_class_of(tag);
  if (cls > max_size_class) return false;
  width = class_width(cls);
  // Only the tag and its fixed-width field are checked here. For a string or binary that field is
  // the length, so the bytes behind it still have to be checked through scalar_size.
  if (static_cast<std::size_t>(v.end() - v.begin()) < 1 + width) return false;
  type = tag_type_of(tag);
  payload = v.begin() + 1;
  return true;
}

number_t decode_number(const value_t& v) {
  number_t n;
  std::uint8_t type = 0;
  const std::uint8_t* p = nullptr;
  std::size_t width = 0;
  if (!payload_of(v, type, p, width)) return n;
  const std::uint64_t raw = sorvane::read_le_width(p, width);
  switch (type) {
    case tag_int: {
      n.kind = number_t::signed_int;
      // Sign-extends a short payload by moving its top bit to bit 63 and shifting back: the single
      // byte 0xFE is shifted by 56 each way and becomes -2. Width 0 is kept out because a shift by
      // 64 is undefined.
      if (width > 0 && width < 8) {
        const unsigned shift = static_cast<unsigned>(64 - 8 * width);
        n.i = static_cast<std::int64_t>(raw << shift) >> shift;
      } else {
        n.i = static_cast<std::int64_t>(raw);
      }
      break;
    }
    case tag_uint:
      n.kind = number_t::unsigned_int;
      n.u = raw;
      break;
    case tag_real:
      // A real has 4, 8 or 0 payload bytes, the last meaning 0.0; with another width kind stays
      // none and the value does not read as a number.
      if (width == 4) {
        n.kind = number_t::real;
        n.single = true;
        n.r = sorvane::read_le<float>(p);
      } else if (width == 8) {
        n.kind = number_t::real;
        n.r = sorvane::read_le<double>(p);
      } else if (width == 0) {
        n.kind = number_t::real;
      }
      break;
    default:
      break;
  }
  return n;
}

// Truncates toward zero into the int64 range (saturating); NaN gives none.
std::optional<std::int64_t> truncate_real(double r) {
  if (std::isnan(r)) return std::nullopt;
  // The literal rounds up to 2^63 as a double, so whatever passes both range tests fits and the
  // cast below is defined.
  if (r >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

std::optional<std::uint64_t> truncate_real_unsigned(double r) {
  if (std::isnan(r)) return std::nullopt;
  if (r < 0.0) {
    // Negative reals follow the signed path, taken bit for bit.
    auto s = truncate_real(r);
    // NaN has already returned, so s holds a value. For example, -1.5 truncates to -1 and comes
    // back as 2^64 - 1.
    return static_cast<std::uint64_t>(*s);
  }
  if (r >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(r);
}

}  // namespace

// Looks at the tag alone, so a number whose payload is cut short still reports its type although
// the as_ readers give nothing for it.
std::uint8_t value_t::type() const {
  if (begin_ == nullptr || end_ <= begin_) return 0;
  return tag_type_of(*begin_);
}

bool value_t::is_number() const {
  const std::uint8_t t = type();
  return t >= tag_int && t <= tag_real;
}

bool value_t::is_string() const {
  const std::uint8_t t = type();
  return t == tag_string || t == tag_string_ref;
}

std::optional<std::int64_t> as_int64(const value_t& value) {
  const number_t n = decode_number(value);
  switch (n.kind) {
    case number_t::signed_int:
      return n.i;
    case number_t::unsigned_int:
      // Wraps above the signed range: 2^64 - 1 gives -1.
      return static_cast<std::int64_t>(n.u);
    case number_t::real:
      return truncate_real(n.r);
    default:
      return std::nullopt;
  }
}

std::optional<std::uint64_t> as_uint64(const value_t& value) {
  const number_t n = decode_number(value);
  switch (n.kind) {
    case number_t::signed_int:
      return static_cast<std::uint64_t>(n.i);
    case number_t::unsigned_int:
      return n.u;
    case number_t::real:
      return truncate_real_unsigned(n.r);
    default:
      return std::nullopt;
  }
}

std::optional<std::int32_t> as_int(const value_t& value) {
  const number_t n = decode_number(value);
  if (n.kind == number_t::real) {
    // Reals saturate to the 32-bit range rather than wrapping.
    if (std::isnan(n.r)) return std::nullopt;
    if (n.r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (n.r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(n.r);
  }
  // Integers keep just their low 32 bits, so 4294967301 (2^32 + 5) gives 5.
  if (auto v = as_int64(value)) return static_cast<std::int32_t>(*v);
  return std::nullopt;
}

std::optional<std::uint32_t> as_uint(const value_t& value) {
  const number_t n = decode_number(value);
  if (n.kind == number_t::real) {
    if (std::isnan(n.r)) return std::nullopt;
    // Negative reals take the signed 32-bit path and keep its bits: -1.0 gives 4294967295, while
    // -3e9 saturates to -2^31 and gives 2147483648.
    if (n.r < 0.0) return static_cast<std::uint32_t>(*as_int(value));
    if (n.r >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(n.r);
  }
  if (auto v = as_uint64(value)) return static_cast<std::uint32_t>(*v);
  return std::nullopt;
}

std::optional<double> as_double(const value_t& value) {
  const number_t n = decode_number(value);
  switch (n.kind) {
    case number_t::signed_int:
      return static_cast<double>(n.i);
    case number_t::unsigned_int:
      return static_cast<double>(n.u);
    case number_t::real:
      return n.r;
    default:
      return std::nullopt;
  }
}

std::optional<float> as_float(const value_t& value) {
  // A stored float32 survives the trip through double unchanged.
  if (auto d = as_double(value)) return static_cast<float>(*d);
  return std::nullopt;
}

std::optional<bool> as_bool(const value_t& value) {
  switch (value.type()) {
    case tag_false:
      // The tag alone is not enough: a size of 0 means the value is not well formed, and then
      // there is no result.
      return scalar_size(value.begin(), value.end()) ? std::optional<bool>(false) : std::nullopt;
    case tag_true:
      return scalar_size(value.begin(), value.end()) ? std::optional<bool>(true) : std::nullopt;
    default:
      break;
  }
  const number_t n = decode_number(value);
  switch (n.kind) {
    case number_t::signed_int:
      return n.i != 0;
    case number_t::unsigned_int:
      return n.u != 0;
    case number_t::real:
      // NaN compares unequal to 0, so it reads as true.
      return n.r != 0.0;
    default:
      return std::nullopt;
  }
}

std::optional<std::string_view> as_string(const value_t& value) {
  std::uint8_t type = 0;
  const std::uint8_t* p = nullptr;
  std::size_t width = 0;
  if (!payload_of(value, type, p, width)) return std::nullopt;
  if (type == tag_string) {
    const std::size_t size = scalar_size(value.begin(), value.end());
    if (size == 0) return std::nullopt;
    // The size covers tag, length field and text: a three-character string with a one-byte length
    // has size 5, and 5 - 1 - 1 leaves 3. The view points into the document's bytes and must not
    // outlive them.
    return std::string_view(reinterpret_cast<const char*>(p + width), size - 1 - width);
  }
  if (type == tag_string_ref) {
    const std::uint64_t index = sorvane::read_le_width(p, width);
    // The index comes from the document, so it is checked against the table first; a value built
    // without a table cannot resolve a reference.
    if (value.strings() == nullptr || index >= value.strings()->size()) return std::nullopt;
    return (*value.strings())[static_cast<std::size_t>(index)];
  }
  return std::nullopt;
}

std::optional<byte_range_t> as_binary(const value_t& value) {
  if (value.type() != tag_binary) return std::nullopt;
  const std::size_t size = scalar_size(value.begin(), value.end());
  if (size == 0) return std::nullopt;
  const std::size_t width = class_width(size_class_of(*value.begin()));
  // An empty binary gives a range of size 0, which still counts as a result.
  return byte_range_t{value.begin() + 1 + width, value.begin() + size};
}

bool read_uint64(std::uint64_t& target, const value_t& value) {
  if (auto v = as_uint64(value)) {
    target = *v;
    return true;
  }
  return false;
}

// For the integer getters NaN counts as no result and yields the fallback, while get_double and
// get_float return the NaN itself.
std::int32_t value_t::get_int(std::int32_t fallback) const { return as_int(*this).value_or(fallback); }
std::uint32_t value_t::get_uint(std::uint32_t fallback) const { return as_uint(*this).value_or(fallback); }
std::int64_t value_t::get_int64(std::int64_t fallback) const { return as_int64(*this).value_or(fallback); }
std::uint64_t value_t::get_uint64(std::uint64_t fallback) const { return as_uint64(*this).value_or(fallback); }
bool value_t::get_bool(bool fallback) const { return as_bool(*this).value_or(fallback); }
double value_t::get_double(double fallback) const { return as_double(*this).value_or(fallback); }
float value_t::get_float(float fallback) const { return as_float(*this).value_or(fallback); }

void value_t::read_float(float& target) const {
  if (auto f = as_float(*this)) target = *f;
}

sorvane::basic_string_t<char> value_t::get_string() const { return get_string(std::string_view()); }

sorvane::basic_string_t<char> value_t::get_string(std::string_view fallback) const {
  using text_t = sorvane::basic_string_t<char>;
  if (auto s = as_string(*this)) return text_t::create(*s);
  const number_t n = decode_number(*this);
  char text[64];
  std::to_chars_result r{text, std::errc()};
  switch (n.kind) {
    case number_t::signed_int:
      r = std::to_chars(text, text + sizeof text, n.i);
      break;
    case number_t::unsigned_int:
      r = std::to_chars(text, text + sizeof text, n.u);
      break;
    case number_t::real:
      // A float32 is printed as a float to get the shortest text for that precision: a stored 0.1
      // prints as 0.1, not as 0.10000000149011612.
      r = n.single ? std::to_chars(text, text + sizeof text, static_cast<float>(n.r))
                   : std::to_chars(text, text + sizeof text, n.r);
      break;
    default:
      // Null, false, true and binary values end here too, not just absent ones.
      return text_t::create(fallback);
  }
  return text_t::create(std::string_view(text, static_cast<std::size_t>(r.ptr - text)));
}

}  // namespace vdl
