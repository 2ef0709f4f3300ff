#include "battle/interface/battle_log_text.h"

#include "core/codepage.h"
#include "device/font/text_markup.h"

namespace sorvane::Interface {

namespace {

// The byte length of the space at `at`, 0 when the character there is none: the single-byte
// blanks (space, tab, line feed, vertical tab, form feed, carriage return) and CP932's ideographic
// space 0x8140.
std::size_t space_length(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte == ' ' || (byte >= '\t' && byte <= '\r')) return 1;
  if (byte == 0x81 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0x40) return 2;
  return 0;
}

std::size_t char_length(std::string_view text, std::size_t at) {
  return is_cp932_lead_byte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

}  // namespace

std::string_view trim_log_spaces(std::string_view text) {
  // Walked character by character, so that a trail byte is never taken for a space.
  std::size_t begin = 0;
  std::size_t end = 0;
  bool seen = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t space = space_length(text, at);
    const std::size_t length = space != 0 ? space : char_length(text, at);
    if (space == 0) {
      if (!seen) begin = at;
      seen = true;
      end = at + length;
    }
    at += length;
  }
  return seen ? text.substr(begin, end - begin) : std::string_view();
}

void strip_log_markup(std::string_view text, std::string& out) {
  out.clear();
  font::MarkupReader reader(text.data(), text.data() + text.size());
  font::MarkupToken token;
  while (reader.Next(&token)) {
    if (token.kind == font::MarkupKind::kNewLine) {
      out += '\n';
    } else if (token.kind == font::MarkupKind::kChar) {
      const std::size_t length = token.double_byte ? 2 : 1;
      out.append(reader.Position() - length, length);
    }
  }
}

}  // namespace sorvane::Interface
