// Base64 text of bytes for the online service: the standard alphabet, "=" filling the last group,
// a line break "\r\n" each time the text reaches a multiple of 76 characters, and, when asked, the
// plus and slash written as the escapes "%2b" and "%2f" so that the text can stand in a query.
#pragma once

#include <string>
#include <string_view>

namespace sorvane::online {

// Any length of input; the result grows with it (it is not cut to a buffer).
std::string EncodeBase64(std::string_view bytes, bool escape);

}  // namespace sorvane::online
