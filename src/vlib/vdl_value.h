// A reference to one encoded data-language value and its readers. The value lives in a document
// buffer owned elsewhere (a parsed node keeps it alive). An empty range is an absent value; every
// well-formed value, including the one-byte tags of null, false, true and a zero integer, is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/basic_string.h"
#include "vlib/vdl_encoding.h"  // scalar_size

namespace vdl {

using string_table_t = std::vector<std::string_view>;

// A byte range inside a document (the payload of a binary value).
struct byte_range_t {
  const std::uint8_t* begin = nullptr;
  const std::uint8_t* end = nullptr;
  std::size_t size() const { return static_cast<std::size_t>(end - begin); }
};

class value_t {
 public:
  value_t() = default;
  value_t(const std::uint8_t* begin, const std::uint8_t* end, const string_table_t* strings = nullptr)
      : begin_(begin), end_(end), strings_(strings) {}

  const std::uint8_t* begin() const { return begin_; }
  const std::uint8_t* end() const { return end_; }
  const string_table_t* strings() const { return strings_; }

  // No value at all.
  bool empty() const { return begin_ == end_; }
  // The tag's type (1 null ... 11 string-table reference); 0 when absent.
  std::uint8_t type() const;
  bool is_null() const { return type() == 1; }
  bool is_number() const;  // types 4 to 6
  bool is_string() const;  // types 7 and 11

  // Readers with a default: the default when the value is absent or not of a fitting type.
  std::int32_t get_int(std::int32_t fallback = 0) const;
  std::uint32_t get_uint(std::uint32_t fallback = 0) const;
  std::int64_t get_int64(std::int64_t fallback = 0) const;
  std::uint64_t get_uint64(std::uint64_t fallback = 0) const;
  bool get_bool(bool fallback = false) const;  // false/true tags and numbers (non-zero = true)
  double get_double(double fallback = 0.0) const;
  float get_float(float fallback = 0.0f) const;
  // The text of a string; numbers are printed as text; the null text when absent or of another
  // type (or the fallback text).
  sorvane::basic_string_t<char> get_string() const;
  sorvane::basic_string_t<char> get_string(std::string_view fallback) const;
  // Reads the value as a float into target; leaves it unchanged when absent or not a number.
  void read_float(float& target) const;

 private:
  const std::uint8_t* begin_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  const string_table_t* strings_ = nullptr;
};

// Optional readers: empty for an absent value and for other types.
// Integers of every width are cut to the target width; reals are truncated toward zero (saturating).
std::optional<std::int32_t> as_int(const value_t& value);
std::optional<std::uint32_t> as_uint(const value_t& value);
std::optional<std::int64_t> as_int64(const value_t& value);
std::optional<std::uint64_t> as_uint64(const value_t& value);
std::optional<double> as_double(const value_t& value);
std::optional<float> as_float(const value_t& value);
std::optional<bool> as_bool(const value_t& value);                // false/true tags and numbers
std::optional<std::string_view> as_string(const value_t& value);  // inline or string-table text
std::optional<byte_range_t> as_binary(const value_t& value);      // tag 10 only

// Reads a 64-bit unsigned number into target; false (target unchanged) when absent or not a number.
bool read_uint64(std::uint64_t& target, const value_t& value);

}  // namespace vdl
