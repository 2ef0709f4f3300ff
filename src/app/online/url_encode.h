// Percent-encoding of a text for a query of the online service. Each of ; / ? : @ & = + , $ # % <
// > and the double quote, every single-byte character below "!", and both bytes of a double-byte
// (CP932) character become "%" and two capital hexadecimal digits; every other byte stays.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvane::online {

// The encoded text, at most `max_length` − 1 characters long (0: nothing). A cut falls only between
// whole characters of the result: never inside an escape, never between the two escapes of one
// double-byte character.
std::string UrlEncode(std::string_view text, std::size_t max_length);

}  // namespace sorvane::online
