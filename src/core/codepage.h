// Conversion between the narrow code page (CP932, the code page the content is written in) and wide
// text.
//
// "Wide" text is UTF-16 in memory everywhere in this program: char16_t and std::u16string, the same
// code units the stored data uses, so wide texts are read from and written to files unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "core/basic_string.h"

namespace sorvane {

using wide_string = std::u16string;
using wide_string_view = std::u16string_view;

// The code page numbers the text uses.
constexpr unsigned CP_NARROW = 932;  // the thread's narrow code page
constexpr unsigned CP_UTF8_PAGE = 65001;

// Whether a byte starts a double-byte character of CP932.
constexpr bool is_cp932_lead_byte(unsigned char byte) noexcept {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The bytes of the CP932 character at `at` of `text`: a lead byte takes the byte after it, whatever
// that is (the second byte of 表 is 0x5C, the backslash), unless the text ends first.
constexpr std::size_t cp932_character_length(std::string_view text, std::size_t at) noexcept {
  return is_cp932_lead_byte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// Refuses lengths beyond the int range, as the conversions do: throws std::length_error with
// `message`.
void check_cast_length(std::size_t length, const char* message);

template <class To, class From>
class string_cast_t;

// Narrow (CP932) → wide. Bytes that are no valid CP932 become U+FFFD.
template <>
class string_cast_t<char16_t, char> {
 public:
  static constexpr const char* length_message =
      "string_cast_t<wchar_t,char>::work_t<R> length limit is std::numeric_limits<int>::max().";
  static void check_length(std::size_t length) { check_cast_length(length, length_message); }

  explicit string_cast_t(std::string_view text);
  explicit string_cast_t(const basic_string_t<char>& text) : string_cast_t(text.view()) {}

  const wide_string& str() const& noexcept { return result_; }
  wide_string str() && noexcept { return std::move(result_); }
  const char16_t* c_str() const noexcept { return result_.c_str(); }
  operator const wide_string&() const& noexcept { return result_; }

 private:
  wide_string result_;
};

// Wide → narrow (CP932). Characters CP932 cannot hold become '?'.
template <>
class string_cast_t<char, char16_t> {
 public:
  static constexpr const char* length_message =
      "string_cast_t<char,wchar_t>::work_t<R> length limit is std::numeric_limits<int>::max().";
  static void check_length(std::size_t length) { check_cast_length(length, length_message); }

  explicit string_cast_t(wide_string_view text);
  explicit string_cast_t(const basic_string_t<char16_t>& text) : string_cast_t(text.view()) {}

  const std::string& str() const& noexcept { return result_; }
  std::string str() && noexcept { return std::move(result_); }
  const char* c_str() const noexcept { return result_.c_str(); }
  operator const std::string&() const& noexcept { return result_; }

 private:
  std::string result_;
};

// The refcounted narrow text as wide text, and back.
wide_string string_cast_wide(const basic_string_t<char>& text);
wide_string string_cast_wide(std::string_view text);
basic_string_t<char> string_cast_narrow(wide_string_view text);

// Multibyte (CP932) text of `length` bytes (-1: up to the terminating zero) → wide text.
wide_string multibyte_to_wide(const char* text, std::ptrdiff_t length = -1);
wide_string multibyte_to_wide(const basic_string_t<char>& text);
// Wide text → multibyte (CP932) text.
std::string wide_to_multibyte(wide_string_view text);

// Text of `length` bytes (-1: up to the terminating zero) in the given code page (0 = the thread's
// narrow code page, 932, 65001 = UTF-8, 1200 = UTF-16 LE, 1201 = UTF-16 BE, other numbers as
// "CP<number>") → wide text. An unknown code page gives an empty text and a log line.
wide_string StringToWide(unsigned code_page, const char* text, std::ptrdiff_t length = -1);

// Narrow (CP932) text as UTF-8, for the terminal. Bytes that are no valid CP932 become U+FFFD.
std::string NarrowToUtf8(std::string_view text);

// Swaps the two bytes of every code unit (UTF-16 BE ↔ LE).
void SwapUtf16Bytes(char16_t* text, std::size_t length) noexcept;
void SwapUtf16Bytes(wide_string& text) noexcept;

// Byte-order marks at the start of a text buffer.
enum text_bom_t : int {
  TEXT_BOM_NONE = 0,
  TEXT_BOM_UTF8 = 3,     // EF BB BF
  TEXT_BOM_UTF16LE = 4,  // FF FE
  TEXT_BOM_UTF16BE = 5,  // FE FF
};
// The mark at the start of the buffer; *mark_length (when given) receives its size in bytes.
int DetectTextBom(const void* buffer, std::size_t length, std::size_t* mark_length);

// The text with every CR LF, lone CR and lone LF written as CR LF.
wide_string SplitLinesW(wide_string_view text);

}  // namespace sorvane
