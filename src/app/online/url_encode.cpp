/*
 * Encodes one character at a time into a scratch string and appends it only if it fits whole, so
 * the result is always the encoding of a leading part of the text.
 */
#include "app/online/url_encode.h"

#include <cstring>

#include "app/online/ascii_text.h"
#include "core/codepage.h"

namespace sorvane::online {

namespace {

bool IsReserved(unsigned char byte) {
  return byte < '!' || (byte != '\0' && std::strchr(";/?:@&=+,$#%<>\"", byte) != nullptr);
}

}  // namespace

std::string UrlEncode(std::string_view text, std::size_t max_length) {
  std::string out;
  if (max_length == 0) return out;
  const std::size_t limit = max_length - 1;
  std::string encoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    encoded.clear();
    // The second byte is taken along unexamined, since it can look like ASCII: 0x83 0x5C becomes
    // "%83%5C".
    if (is_cp932_lead_byte(byte) && i + 1 < text.size()) {
      AppendPercentEscape(encoded, byte);
      AppendPercentEscape(encoded, static_cast<unsigned char>(text[++i]));
    } else if (is_cp932_lead_byte(byte) || IsReserved(byte)) {
      AppendPercentEscape(encoded, byte);  // a lead byte with nothing after it is escaped alone
    } else {
      encoded += static_cast<char>(byte);
    }
    // With `max_length` 6 the limit is 5, so a double-byte character, which needs 6, ends the
    // text.
    if (out.size() + encoded.size() > limit) break;
    out += encoded;
  }
  return out;
}

}  // namespace sorvane::online
