/*
 * Turns each three bytes into four 6-bit indexes into the alphabet, then pads the one or two bytes
 * left over. Each character goes out through one lambda that does the escaping and the line
 * breaks, so the grouping code deals with neither.
 */
#include "app/online/base64.h"

#include <cstddef>
#include <cstdint>

namespace sorvane::online {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLineLength = 76;

}  // namespace

std::string EncodeBase64(std::string_view bytes, bool escape) {
  std::string out;
  // The characters written so far without the line breaks and escapes: a break follows each
  // multiple of 76 of them.
  std::size_t written = 0;
  // An escape counts as one character: "%2b" adds 1 to `written`, not 3.
  auto put = [&](char c) {
    if (escape && c == '+') {
      out += "%2b";
    } else if (escape && c == '/') {
      out += "%2f";
    } else {
      out += c;
    }
    if (++written % kLineLength == 0) out += "\r\n";
  };
  // 57 bytes make 76 characters, hence one break per 57. The 8 covers the padded group and a last
  // break; escapes are not counted, so the string may still grow.
  out.reserve(bytes.size() / 3 * 4 + bytes.size() / 57 * 2 + 8);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                                static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
    put(kAlphabet[group >> 18 & 63]);
    put(kAlphabet[group >> 12 & 63]);
    put(kAlphabet[group >> 6 & 63]);
    put(kAlphabet[group & 63]);
  }
  const std::size_t rest = bytes.size() - i;
  // One byte 0x4D gives the indexes 19 and 16, so "TQ==".
  if (rest > 0) {
    std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2) group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    put(kAlphabet[group >> 18 & 63]);
    put(kAlphabet[group >> 12 & 63]);
    put(rest == 2 ? kAlphabet[group >> 6 & 63] : '=');
    put('=');
  }
  return out;
}

}  // namespace sorvane::online
