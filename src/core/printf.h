// Bounded printf-style formatting that also understands the MSVC length modifiers the game's
// format strings use ("%I32d", "%I64u", "%Iu"), which the C library on Linux would misread.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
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

}  // namespace sorvane
