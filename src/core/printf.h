// Bounded printf-style formatting that also understands the MSVC length modifiers the game's
// format strings use ("%I32d", "%I64u", "%Iu"), which the C library on Linux would misread.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sorvane {

// Rewrites MSVC-only length modifiers into their standard forms: I32 → none, I64 → ll, I → z.
std::string translate_format(const char* format);

// Formats into buf (capacity bytes, always zero-terminated when capacity > 0); the result is cut
// at capacity - 1 bytes. Returns the number of bytes written, without the terminator.
std::size_t vformat_to(char* buf, std::size_t capacity, const char* format, va_list args);
// No printf format checking: the formats may use the MSVC modifiers, which the checker doesn't know.
std::size_t format_to(char* buf, std::size_t capacity, const char* format, ...);

// Formats into an owned string of any length.
std::string vformat(const char* format, va_list args);
std::string format(const char* format, ...);

// A data text with one number put in, the text never being used as a format itself: only its first
// integer conversion (flags, a width and a precision of up to two digits each, then d, i, u, x, X
// or o) is filled, written as printf writes it; "%%" gives "%" and every other "%" stands for itself.
std::string format_one_integer(std::string_view text, std::int32_t number);

// One argument of a format taken from data: an integer, a text or a real number.
struct format_arg_t {
  enum class kind_t { integer, text, real };
  format_arg_t(std::int64_t value) : kind(kind_t::integer), integer(value) {}   // NOLINT(google-explicit-constructor)
  format_arg_t(std::int32_t value) : kind(kind_t::integer), integer(value) {}   // NOLINT(google-explicit-constructor)
  format_arg_t(std::uint32_t value) : kind(kind_t::integer), integer(value) {}  // NOLINT(google-explicit-constructor)
  format_arg_t(std::string_view value) : kind(kind_t::text), text(value) {}     // NOLINT(google-explicit-constructor)
  format_arg_t(const char* value)
      : kind(kind_t::text), text(value ? value : "") {}            // NOLINT(google-explicit-constructor)
  format_arg_t(double value) : kind(kind_t::real), real(value) {}  // NOLINT(google-explicit-constructor)

  kind_t kind;
  std::int64_t integer = 0;
  std::string_view text;
  double real = 0.0;
};

// A format taken from data, filled only when every conversion in it matches the argument given for
// it in order (d i u x X o c an integer, s a text, e f g a real; the MSVC length modifiers and the
// standard ones are accepted, a "*" width, "%n", "%p" and unknown conversions never match) and no
// conversion is left without an argument; arguments beyond the conversions are not used. Widths and
// precisions have at most three digits. Nothing when the format does not match.
std::optional<std::string> format_checked(std::string_view format, std::span<const format_arg_t> args);

}  // namespace sorvane
