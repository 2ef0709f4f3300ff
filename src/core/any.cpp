/*
 * Implements the ownership, conversions and printing of the dynamic value. The kind decides which
 * union member is valid, so the two are always changed together, and a moved-from or cleared value
 * becomes kind 0 with nothing to free. The conversions mostly go through one helper that reads a
 * value as a double; the integer paths step around it where a double would lose digits.
 */
#include "core/any.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace any {

namespace {

// A text that reads whole as a number (surrounding blanks allowed).
std::optional<double> number_from_text(const std::string& text) {
  // strtod skips leading blanks itself, and the loop below skips trailing ones. " 12 " gives 12,
  // while "12a" and a blank text give nothing.
  const char* begin = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  if (end == begin) return std::nullopt;
  while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
  // Comparing with the full size also rejects a text with a zero character inside, where the scan
  // stops early.
  if (end != begin + text.size()) return std::nullopt;
  return value;
}

// A number read from a value of a numeric kind, a number text or a boxed double.
std::optional<double> number_of(const CAny& value) {
  // Integers beyond 2^53 may be rounded here, which is why to_bool and to_int64 handle integer
  // kinds before calling this.
  if (const bool* b = value.get_bool()) return *b ? 1.0 : 0.0;
  if (const std::int64_t* i = value.get_int64()) return static_cast<double>(*i);
  if (const std::uint64_t* u = value.get_uint64()) return static_cast<double>(*u);
  if (const float* f = value.get_real()) return static_cast<double>(*f);
  if (const double* d = value.get_boxed<double>()) return *d;
  if (const std::string* s = value.get_string()) return number_from_text(*s);
  return std::nullopt;
}

// Casting a double outside the int64 range is undefined, so the limits are tested first. The upper
// test is against 2^63 because the largest int64 has no exact double; -2^63 has one and passes
// through to the cast.
std::int64_t truncate_to_int64(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (value < -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

}  // namespace

CAny::CAny(std::string text) : kind_(KIND_STRING) { value_.s = new std::string(std::move(text)); }
CAny::CAny(vector_t values) : kind_(KIND_VECTOR) { value_.v = new vector_t(std::move(values)); }
CAny::CAny(map_t members) : kind_(KIND_MAP) { value_.m = new map_t(std::move(members)); }
// The kind is read from the pointer before release empties it; a null box gives an empty value.
CAny::CAny(std::unique_ptr<body_t> body) noexcept : kind_(body ? KIND_BODY : KIND_NONE) {
  value_.body = body.release();
}

// Until the switch replaces it, the union holds the other value's pointer. If an allocation throws
// here, the destructor does not run, so that borrowed pointer is not freed.
CAny::CAny(const CAny& other) : kind_(other.kind_), value_(other.value_) {
  // Owned objects are copied (a box clones itself); plain values came with the union.
  switch (other.kind_) {
    case KIND_STRING:
      value_.s = new std::string(*other.value_.s);
      break;
    case KIND_VECTOR:
      value_.v = new vector_t(*other.value_.v);
      break;
    case KIND_MAP:
      value_.m = new map_t(*other.value_.m);
      break;
    case KIND_BODY:
      value_.body = other.value_.body->clone().release();
      break;
    default:
      break;
  }
}

// The source must be emptied, or both destructors would free the same object.
CAny::CAny(CAny&& other) noexcept : kind_(other.kind_), value_(other.value_) {
  other.kind_ = KIND_NONE;
  other.value_ = {};
}

CAny& CAny::operator=(const CAny& other) {
  // The copy is finished before the old value is freed, so a throwing copy leaves this value
  // unchanged and `other` may be nested inside it.
  if (this != &other) *this = CAny(other);
  return *this;
}

CAny& CAny::operator=(CAny&& other) noexcept {
  if (this != &other) {
    // Take the value over before freeing the old one: `other` may live inside it.
    const int kind = other.kind_;
    const value_t value = other.value_;
    other.kind_ = KIND_NONE;
    other.value_ = {};
    clear();
    kind_ = kind;
    value_ = value;
  }
  return *this;
}

// Deleting a vector or map clears its nested values in turn. Resetting the kind makes a second
// call harmless.
void CAny::clear() noexcept {
  switch (kind_) {
    case KIND_STRING:
      delete value_.s;
      break;
    case KIND_VECTOR:
      delete value_.v;
      break;
    case KIND_MAP:
      delete value_.m;
      break;
    case KIND_BODY:
      delete value_.body;
      break;
    default:
      break;
  }
  kind_ = KIND_NONE;
  value_ = {};
}

// The result is a reference: a found member stays valid only while its map entry does.
const CAny& CAny::member(const std::string& key) const {
  static const CAny empty;
  if (const map_t* map = get_map()) {
    auto found = map->find(key);
    if (found != map->end()) return found->second;
  }
  return empty;
}

CAny CAny::to_float(const CAny& value) {
  const std::optional<double> number = number_of(value);
  if (!number) return value;
  return CAny(static_cast<float>(*number));
}

CAny CAny::to_bool(const CAny& value) {
  if (const std::int64_t* i = value.get_int64()) return CAny(*i != 0);
  if (const std::uint64_t* u = value.get_uint64()) return CAny(*u != 0);
  if (value.get_bool()) return value;
  const std::optional<double> number = number_of(value);
  if (!number) return value;
  return CAny(*number >= 0.5);
}

CAny CAny::to_int64(const CAny& value) {
  if (const std::int64_t* i = value.get_int64()) return CAny(*i);
  // Not clamped, unlike reals: a value above the int64 range comes out negative.
  if (const std::uint64_t* u = value.get_uint64()) return CAny(static_cast<std::int64_t>(*u));
  if (const std::string* s = value.get_string()) {
    // Whole integers are read exactly, beyond the precision of a double.
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(s->c_str(), &end, 10);
    // Other texts fall through to the double path: "12.7" stops at the point and is later
    // truncated to 12, and an integer text too large for int64 sets errno and ends up at the
    // limit.
    if (end != s->c_str() && *end == '\0' && errno == 0) return CAny(static_cast<std::int64_t>(n));
  }
  const std::optional<double> number = number_of(value);
  if (!number) return value;
  return CAny(truncate_to_int64(*number));
}

CAny CAny::to_double(const CAny& value) {
  const std::optional<double> number = number_of(value);
  if (!number) return value;
  return box(*number);
}

// Nested values print through this same operator. Texts appear without quotes and an empty value
// prints nothing, so a vector of 1, an empty value and "a" gives [1, , a].
std::ostream& operator<<(std::ostream& os, const CAny& value) {
  switch (value.kind()) {
    case CAny::KIND_NONE:
      return os;
    case CAny::KIND_BOOL:
      return os << (*value.get_bool() ? "true" : "false");
    case CAny::KIND_INT64:
      return os << *value.get_int64();
    case CAny::KIND_UINT64:
      return os << *value.get_uint64();
    case CAny::KIND_REAL:
      return os << *value.get_real();
    case CAny::KIND_STRING:
      return os << *value.get_string();
    case CAny::KIND_VECTOR: {
      os << '[';
      const char* separator = "";
      for (const CAny& element : *value.get_vector()) {
        os << separator << element;
        separator = ", ";
      }
      return os << ']';
    }
    case CAny::KIND_MAP: {
      os << '{';
      const char* separator = "";
      for (const auto& [key, element] : *value.get_map()) {
        os << separator << key << ": " << element;
        separator = ", ";
      }
      return os << '}';
    }
    case CAny::KIND_BODY:
      if (const double* d = value.get_boxed<double>()) return os << *d;
      return os << '<' << value.get_body()->type_name() << '>';
  }
  return os;
}

}  // namespace any
