/*
 * Cuts a CP932 run into markup tokens. Next looks at the byte under p_ and tries the tag it could
 * open; HexTag and AngleTag look ahead without moving p_ and report a length, and when they
 * refuse, the byte falls through to DecodeCp932 as an ordinary character. CountLines runs the same
 * reader, so it agrees with the tokens about what starts a line.
 */
#include "device/font/text_markup.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "core/codepage.h"

namespace sorvane::font {
namespace {

// CP932 → UTF-16 for every single byte (index 0..255) and every lead/trail pair (lead << 8 | trail),
// built once from iconv.
const std::array<char16_t, 65536>& Cp932Table() {
  static std::unique_ptr<std::array<char16_t, 65536>> table;
  static std::once_flag once;
  std::call_once(once, [] {
    table = std::make_unique<std::array<char16_t, 65536>>();
    // Whatever does not convert to exactly one UTF-16 unit keeps this value.
    table->fill(u'\uFFFD');
    char pair[2];
    for (int b = 0; b < 256; ++b) {
      if (is_cp932_lead_byte(static_cast<unsigned char>(b))) continue;
      // ASCII bypasses the converter, so 0x5C stays a backslash whatever the converter makes of
      // it.
      if (b < 0x80) {
        (*table)[b] = static_cast<char16_t>(b);
        continue;
      }
      pair[0] = static_cast<char>(b);
      const std::u16string wide = multibyte_to_wide(pair, 1);
      if (wide.size() == 1) (*table)[b] = wide[0];
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!is_cp932_lead_byte(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (trail == 0x7F) continue;
        pair[0] = static_cast<char>(lead);
        pair[1] = static_cast<char>(trail);
        const std::u16string wide = multibyte_to_wide(pair, 2);
        // Bytes 0x82 0xA0 land at index 0x82A0, above the 0 to 255 of the single bytes.
        if (wide.size() == 1) (*table)[(lead << 8) | trail] = wide[0];
      }
    }
  });
  return *table;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Needs at least one byte. A lead byte with an invalid second byte uses up 1 byte alone, so a line
// feed after it still counts.
char32_t DecodeCp932(const unsigned char* text, std::size_t available, std::size_t* used) {
  const auto& table = Cp932Table();
  if (available >= 2 && is_cp932_lead_byte(text[0]) && text[1] >= 0x40 && text[1] != 0x7F && text[1] <= 0xFC) {
    *used = 2;
    return table[(text[0] << 8) | text[1]];
  }
  *used = 1;
  if (is_cp932_lead_byte(text[0])) return U'\uFFFD';  // a lead byte without its trail byte
  return table[text[0]];
}

bool MarkupReader::HexTag(char close, DWORD* value, std::size_t* length) const {
  DWORD v = 0;
  const char* q = p_ + 1;
  int digits = 0;
  for (; q < end_ && *q != close; ++q) {
    const int d = HexDigit(*q);
    // Eight digits fill the 32 bits of v; a ninth refuses the tag.
    if (d < 0 || ++digits > 8) return false;
    v = (v << 4) | static_cast<DWORD>(d);
  }
  if (q >= end_) return false;
  *value = v;
  *length = static_cast<std::size_t>(q + 1 - p_);
  // Empty brackets are a tag, empty braces are text.
  return digits > 0 || close == ']';
}

bool MarkupReader::AngleTag(MarkupToken* token, std::size_t* length) const {
  const char* q = p_ + 1;
  if (q < end_ && *q == '>') {
    token->kind = MarkupKind::kAngleReset;
    *length = 2;
    return true;
  }
  float numbers[3] = {0, 0, 0};
  int count = 0;
  while (true) {
    // A decimal number: optional sign, digits, optional fraction.
    const char* start = q;
    std::string number;
    if (q < end_ && (*q == '-' || *q == '+')) number += *q++;
    bool any = false;
    while (q < end_ && ((*q >= '0' && *q <= '9') || *q == '.')) {
      any = any || *q != '.';
      number += *q++;
    }
    // Refuses a lone sign or point, and a fourth number.
    if (!any || q == start || count == 3) return false;
    char* stop = nullptr;
    numbers[count++] = std::strtof(number.c_str(), &stop);
    // Refuses 1.2.3, where strtof stops after 1.2.
    if (stop != number.c_str() + number.size()) return false;
    if (q >= end_) return false;
    if (*q == '>') break;
    if (*q != ',') return false;
    ++q;
  }
  // One offset without the other is refused. The token is untouched until here, since Next reuses
  // it for a character after a refusal.
  if (count != 1 && count != 3) return false;
  token->kind = MarkupKind::kAngle;
  token->angle = numbers[0];
  token->dx = numbers[1];
  token->dy = numbers[2];
  *length = static_cast<std::size_t>(q + 1 - p_);
  return true;
}

bool MarkupReader::Next(MarkupToken* token) {
  while (p_ < end_) {
    *token = MarkupToken{};
    const char c = *p_;
    std::size_t length = 0;
    DWORD value = 0;
    if (c == '\r') {
      ++p_;
      continue;
    }
    if (c == '\n') {
      token->kind = MarkupKind::kNewLine;
      ++p_;
      return true;
    }
    if (c == '[' && HexTag(']', &value, &length)) {
      if (length == 2) {
        token->kind = MarkupKind::kColourReset;
      } else {
        token->kind = MarkupKind::kColour;
        // 80FF00 becomes 0xFF80FF00. 00FF0000 is also below the limit and gets alpha 255.
        token->colour = value < 0x1000000u ? (value | 0xFF000000u) : value;
      }
      p_ += length;
      return true;
    }
    if (c == '{' && HexTag('}', &value, &length)) {
      token->kind = MarkupKind::kIcon;
      token->icon = value;
      p_ += length;
      return true;
    }
    if (c == '<' && AngleTag(token, &length)) {
      p_ += length;
      return true;
    }
    // Skipped before decoding, so an escaped line feed becomes a character token; a backslash at
    // the end of the run is drawn itself.
    if (c == '\\' && p_ + 1 < end_) ++p_;  // the escaped character follows, drawn as it is
    std::size_t used = 1;
    token->kind = MarkupKind::kChar;
    // Taking both bytes at once keeps a trail byte, such as the 0x5C of 0x83 0x5C, from being read
    // as an escape.
    token->code = DecodeCp932(reinterpret_cast<const unsigned char*>(p_), static_cast<std::size_t>(end_ - p_), &used);
    token->double_byte = used == 2;
    p_ += used;
    return true;
  }
  return false;
}

std::size_t CountLines(const char* begin, const char* end) {
  if (begin == end) return 0;
  std::size_t lines = 1;
  MarkupReader reader(begin, end);
  MarkupToken token;
  while (reader.Next(&token)) {
    if (token.kind == MarkupKind::kNewLine) ++lines;
  }
  return lines;
}

}  // namespace sorvane::font
