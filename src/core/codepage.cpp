/*
 * Converts text between CP932, UTF-16 in the host's byte order and UTF-8, and also finds
 * byte-order marks, swaps code unit bytes and evens out line ends. The public conversions lead
 * through narrow_from_wide, wide_from_narrow or to_wide to convert, the single loop around iconv;
 * NarrowToUtf8 calls that loop directly. Input that cannot be converted does not fail a conversion
 * but yields a replacement character. Conversions to and from wide text throw std::length_error
 * for lengths above INT_MAX.
 */
#include "core/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <stdexcept>

#include "core/log.h"

namespace sorvane {

namespace {

constexpr const char* kNarrowCharset = "CP932";
// Naming the byte order makes the output match char16_t in memory, so its bytes can be copied
// straight into a wide string. Plain "UTF-16" would let iconv choose the order and put a
// byte-order mark in front.
constexpr const char* kWideCharset = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// iconv descriptors are not thread-safe; each thread keeps its own, opened on first use.
class iconv_cache_t {
 public:
  ~iconv_cache_t() {
    for (auto& entry : open_) iconv_close(entry.second);
  }
  // The descriptor for a pair of charsets, or (iconv_t)-1 when iconv does not know them.
  iconv_t get(const std::string& from, const std::string& to) {
    // The line break keeps different pairs apart: "AB" with "C" and "A" with "BC" would otherwise
    // share a key.
    const std::string key = from + '\n' + to;
    auto found = open_.find(key);
    if (found != open_.end()) return found->second;
    // iconv_open takes the target charset first, the reverse of this method's parameters.
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    // A failure is not stored, so the destructor closes only descriptors that really opened.
    if (cd == reinterpret_cast<iconv_t>(-1)) return cd;
    open_.emplace(key, cd);
    return cd;
  }

 private:
  std::map<std::string, iconv_t> open_;
};

iconv_cache_t& iconv_cache() {
  thread_local iconv_cache_t cache;
  return cache;
}

// Runs one conversion. `skip` tells how many input bytes to pass over at a sequence the target
// cannot take (or that is broken), for which `replacement` is written instead.
template <class Skip>
void convert(iconv_t cd, const char* in, std::size_t in_bytes, std::string_view replacement, Skip skip,
             std::string& out) {
  // A cached descriptor may still hold state from its previous conversion; this call puts it back
  // to the initial state.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  out.clear();
  // A first guess that the E2BIG branch enlarges. 100 half-width katakana are 100 bytes in CP932
  // but 300 in UTF-8, so the 216 bytes reserved here grow to 432.
  out.resize(in_bytes * 2 + 16);
  std::size_t used = 0;
  char* in_ptr = const_cast<char*>(in);
  std::size_t in_left = in_bytes;
  while (true) {
    // Worked out anew in each round because a resize may have moved the buffer.
    char* out_ptr = out.data() + used;
    std::size_t out_left = out.size() - used;
    // The form without input flushes the descriptor. It is reached when a round starts with
    // nothing left: for empty input, or after the last bytes were replaced.
    const std::size_t rc =
        in_left ? iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) : iconv(cd, nullptr, nullptr, &out_ptr, &out_left);
    // Counted before looking at errors, since iconv may have converted a good part before it
    // stopped, and that output must stay.
    used = out.size() - out_left;
    if (rc != static_cast<std::size_t>(-1)) {
      if (in_left == 0) break;
      continue;
    }
    if (errno == E2BIG) {
      // iconv left in_ptr at the first character not yet written, so the next round goes on from
      // there.
      out.resize(out.size() * 2);
      continue;
    }
    // EILSEQ (not representable or broken) or EINVAL (cut off at the end).
    const std::size_t n = errno == EINVAL ? in_left : std::min(in_left, skip(in_ptr, in_left));
    // The replacement may not fit in what is left of the buffer, and memcpy would not notice.
    out.resize(std::max(out.size(), used + replacement.size()));
    std::memcpy(out.data() + used, replacement.data(), replacement.size());
    used += replacement.size();
    // For a cut-off end n is everything left, so a lone lead byte 0x81 at the end gives one
    // replacement. Otherwise the cap at in_left keeps the subtraction below from wrapping around.
    in_ptr += n;
    in_left -= n;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(used);
}

// The descriptor must have kWideCharset as its target: the replacement goes in as the two bytes of
// a host-order char16_t. At a broken CP932 pair just one byte is skipped, so the second byte gets
// its own chance as a character.
std::u16string to_wide(iconv_t cd, const char* in, std::size_t bytes) {
  static const char16_t replacement = u'\uFFFD';
  std::string out;
  convert(
      cd, in, bytes, std::string_view(reinterpret_cast<const char*>(&replacement), sizeof replacement),
      [](const char*, std::size_t) -> std::size_t { return 1; }, out);
  std::u16string result(out.size() / 2, u'\0');
  std::memcpy(result.data(), out.data(), result.size() * 2);
  return result;
}

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The length limit counts code units, not bytes. Empty text returns before a descriptor is looked
// up.
std::string narrow_from_wide(wide_string_view text) {
  check_cast_length(text.size(), string_cast_t<char, char16_t>::length_message);
  if (text.empty()) return {};
  iconv_t cd = iconv_cache().get(kWideCharset, kNarrowCharset);
  std::string out;
  // A character CP932 cannot hold is one code unit, or two for a surrogate pair.
  convert(
      cd, reinterpret_cast<const char*>(text.data()), text.size() * 2, "?",
      [](const char* at, std::size_t left) -> std::size_t {
        // U+1F600 is the pair D83D DE00; skipping all four bytes gives one '?' instead of two. A
        // lone surrogate, or a last single unit, skips two bytes.
        if (left >= 4) {
          char16_t first, second;
          std::memcpy(&first, at, 2);
          std::memcpy(&second, at + 2, 2);
          if (is_high_surrogate(first) && is_low_surrogate(second)) return 4;
        }
        return 2;
      },
      out);
  return out;
}

wide_string wide_from_narrow(const char* text, std::size_t length) {
  check_cast_length(length, string_cast_t<char16_t, char>::length_message);
  // Returning here also means that a null pointer with length 0 is never read.
  if (length == 0) return {};
  return to_wide(iconv_cache().get(kNarrowCharset, kWideCharset), text, length);
}

}  // namespace

// INT_MAX itself still passes; 2147483648 is the first length refused with a 32-bit int.
void check_cast_length(std::size_t length, const char* message) {
  if (length > static_cast<std::size_t>(INT_MAX)) throw std::length_error(message);
}

string_cast_t<char16_t, char>::string_cast_t(std::string_view text)
    : result_(wide_from_narrow(text.data(), text.size())) {}

string_cast_t<char, char16_t>::string_cast_t(wide_string_view text) : result_(narrow_from_wide(text)) {}

wide_string string_cast_wide(const basic_string_t<char>& text) { return wide_from_narrow(text.c_str(), text.length()); }
wide_string string_cast_wide(std::string_view text) { return wide_from_narrow(text.data(), text.size()); }

basic_string_t<char> string_cast_narrow(wide_string_view text) {
  const std::string narrow = narrow_from_wide(text);
  return basic_string_t<char>::create(narrow.data(), static_cast<std::ptrdiff_t>(narrow.size()));
}

wide_string multibyte_to_wide(const char* text, std::ptrdiff_t length) {
  if (!text) return {};
  // Any negative length means "up to the zero", not just -1. With an explicit length, zero bytes
  // inside the text are converted like the others.
  const std::size_t n = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
  return wide_from_narrow(text, n);
}

wide_string multibyte_to_wide(const basic_string_t<char>& text) {
  return wide_from_narrow(text.c_str(), text.length());
}

std::string wide_to_multibyte(wide_string_view text) { return narrow_from_wide(text); }

wide_string StringToWide(unsigned code_page, const char* text, std::ptrdiff_t length) {
  if (!text) return {};
  // UTF-16 input needs an explicit length: "A" in UTF-16LE is 41 00, so strlen would stop after
  // one byte.
  const std::size_t n = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
  // Checked here because this function calls to_wide directly and so bypasses the check in
  // wide_from_narrow.
  check_cast_length(n, string_cast_t<char16_t, char>::length_message);
  std::string charset;
  switch (code_page) {
    case 0:
    case CP_NARROW:
      charset = kNarrowCharset;
      break;
    case CP_UTF8_PAGE:
      charset = "UTF-8";
      break;
    case 1200:
      charset = "UTF-16LE";
      break;
    case 1201:
      charset = "UTF-16BE";
      break;
    default:
      // Page 1252 becomes "CP1252"; whether that works depends on the charsets iconv knows.
      charset = "CP" + std::to_string(code_page);
      break;
  }
  iconv_t cd = iconv_cache().get(charset, kWideCharset);
  // Tested before the empty-text return, so an unsupported page is logged even when there is
  // nothing to convert.
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    DebugPrintf("StringToWide: code page %u is not supported", code_page);
    return {};
  }
  if (n == 0) return {};
  return to_wide(cd, text, n);
}

std::string NarrowToUtf8(std::string_view text) {
  // Pure ASCII, including empty text, is returned byte for byte without touching iconv.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(text);
  std::string out;
  convert(
      iconv_cache().get(kNarrowCharset, "UTF-8"), text.data(), text.size(), "\xEF\xBF\xBD",
      [](const char*, std::size_t) -> std::size_t { return 1; }, out);
  return out;
}

void SwapUtf16Bytes(char16_t* text, std::size_t length) noexcept {
  // 0x3042 becomes 0x4230: the shift works on an int, and the cast drops the bits above 16. A
  // second swap restores the text.
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char16_t>((text[i] << 8) | (text[i] >> 8));
}

void SwapUtf16Bytes(wide_string& text) noexcept { SwapUtf16Bytes(text.data(), text.size()); }

// A null or too short buffer gives TEXT_BOM_NONE. The size is then written as 0, so a caller can
// skip *mark_length bytes whatever the result.
int DetectTextBom(const void* buffer, std::size_t length, std::size_t* mark_length) {
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  int kind = TEXT_BOM_NONE;
  std::size_t size = 0;
  if (bytes && length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    kind = TEXT_BOM_UTF8;
    size = 3;
  } else if (bytes && length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    kind = TEXT_BOM_UTF16LE;
    size = 2;
  } else if (bytes && length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    kind = TEXT_BOM_UTF16BE;
    size = 2;
  }
  if (mark_length) *mark_length = size;
  return kind;
}

wide_string SplitLinesW(wide_string_view text) {
  wide_string out;
  // The extra eighth is room for lone line ends, which grow by one unit each; a text with more of
  // them just reallocates.
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      out += u"\r\n";
      // Steps over the LF of a CR LF so the pair counts once: CR LF LF gives two line ends, and so
      // does LF CR.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace sorvane
