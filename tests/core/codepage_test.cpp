/*
 * Checks conversion between CP932, UTF-16 and UTF-8, and the helpers around it for byte order
 * marks, byte swapping, line ends and lead bytes. One sample text, held in both encodings, goes
 * through the different conversion routes in both directions and must come out identical. Bad
 * input does not stop a conversion: it turns into U+FFFD on the way to Unicode and into '?' on the
 * way to CP932. Lengths above INT_MAX are the exception and throw.
 */
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>

#include "core/codepage.h"

namespace {

using namespace sorvane;

// "あいうアｱ日本表\~" in CP932: hiragana, katakana, half-width katakana, kanji (表 has 0x5C as its
// trail byte), a backslash and the full-width tilde.
const std::string kNarrow = "\x82\xA0\x82\xA2\x82\xA4\x83\x41\xB1\x93\xFA\x96\x7B\x95\x5C\x5C\x81\x60";
// The same text as kNarrow: 18 bytes there, 10 UTF-16 units here. The last character follows the
// Microsoft mapping, where 0x81 0x60 is U+FF5E.
const std::u16string kWide = u"\u3042\u3044\u3046\u30A2\uFF71\u65E5\u672C\u8868\\\uFF5E";

TEST(Codepage, Cp932RoundTrip) {
  EXPECT_EQ(string_cast_wide(std::string_view(kNarrow)), kWide);
  EXPECT_EQ((string_cast_t<char16_t, char>(kNarrow).str()), kWide);
  EXPECT_EQ(multibyte_to_wide(kNarrow.c_str()), kWide);
  // The length counts bytes, not characters: 4 bytes are two hiragana.
  EXPECT_EQ(multibyte_to_wide(kNarrow.c_str(), 4), u"\u3042\u3044");
  EXPECT_EQ(wide_to_multibyte(kWide), kNarrow);
  EXPECT_EQ((string_cast_t<char, char16_t>(kWide).str()), kNarrow);
  const string_t narrow = string_cast_narrow(kWide);
  EXPECT_EQ(narrow.str(), kNarrow);
  EXPECT_EQ(string_cast_wide(narrow), kWide);
  EXPECT_TRUE(string_cast_narrow(u"").empty());
}

// An invalid trail byte is not swallowed: the space after 0x82 survives. A surrogate pair gives
// one '?', although it is two units.
TEST(Codepage, BrokenAndUnmappableText) {
  // A lead byte with an invalid trail, and a lead byte cut off at the end.
  EXPECT_EQ(multibyte_to_wide("A\x82\x20"
                              "B\x82"),
            u"A\uFFFD B\uFFFD");
  // Characters CP932 cannot hold, including one outside the BMP, become '?'.
  EXPECT_EQ(wide_to_multibyte(u"a\u00E9b\U0001F600c"), "a?b?c");
  EXPECT_EQ(wide_to_multibyte(u"x\xD800y"), "x?y");  // lone surrogate
}

TEST(Codepage, LengthsBeyondIntAreRefused) {
  // The check takes only a number, so the limit is tested without allocating a huge text. INT_MAX
  // itself is still allowed.
  EXPECT_NO_THROW((string_cast_t<char16_t, char>::check_length(INT_MAX)));
  try {
    string_cast_t<char16_t, char>::check_length(std::size_t(INT_MAX) + 1);
    FAIL();
  } catch (const std::length_error& e) {
    EXPECT_STREQ(e.what(), "string_cast_t<wchar_t,char>::work_t<R> length limit is std::numeric_limits<int>::max().");
  }
  try {
    string_cast_t<char, char16_t>::check_length(std::size_t(INT_MAX) + 1);
    FAIL();
  } catch (const std::length_error& e) {
    EXPECT_STREQ(e.what(), "string_cast_t<char,wchar_t>::work_t<R> length limit is std::numeric_limits<int>::max().");
  }
}

TEST(Codepage, StringToWideByCodePage) {
  EXPECT_EQ(StringToWide(932, kNarrow.c_str()), kWide);
  EXPECT_EQ(StringToWide(0, kNarrow.c_str()), kWide);
  EXPECT_EQ(StringToWide(65001, "\xE6\x97\xA5x"), u"\u65E5x");
  // 1201 is big-endian UTF-16. The explicit length is needed because the text contains a zero
  // byte.
  EXPECT_EQ(StringToWide(1201, "\x65\xE5\x00\x41", 4), u"\u65E5A");
  // An unknown code page gives empty text, not an exception.
  EXPECT_EQ(StringToWide(424242, "abc"), u"");
}

TEST(Codepage, BomSwapAndLineSplitting) {
  struct Case {
    std::string bytes;
    int kind;
    std::size_t mark;
  };
  const Case cases[] = {{"\xEF\xBB\xBFx", 3, 3},
                        {std::string("\xFF\xFEx\0", 4), 4, 2},
                        {std::string("\xFE\xFF\0x", 4), 5, 2},
                        {"\xEF\xBB", 0, 0},
                        {"", 0, 0},
                        {"abc", 0, 0}};
  for (const Case& c : cases) {
    // Starts at a value no case expects, so the detector must write 0 even when it finds no mark.
    std::size_t mark = 99;
    EXPECT_EQ(DetectTextBom(c.bytes.data(), c.bytes.size(), &mark), c.kind) << c.bytes;
    EXPECT_EQ(mark, c.mark);
  }
  std::u16string text = u"\u1234A";
  SwapUtf16Bytes(text);
  EXPECT_EQ(text, u"\u3412\u4100");
  // A lone \r or \n becomes \r\n and an existing \r\n stays one break, while \n\r counts as two,
  // hence the empty line before "e".
  EXPECT_EQ(SplitLinesW(u"a\r\nb\rc\nd\n\re"), u"a\r\nb\r\nc\r\nd\r\n\r\ne");
}

TEST(Codepage, LeadBytes) {
  EXPECT_TRUE(is_cp932_lead_byte(0x81));
  EXPECT_TRUE(is_cp932_lead_byte(0x9F));
  EXPECT_TRUE(is_cp932_lead_byte(0xE0));
  EXPECT_TRUE(is_cp932_lead_byte(0xFC));
  EXPECT_FALSE(is_cp932_lead_byte(0x80));
  EXPECT_FALSE(is_cp932_lead_byte(0xA0));
  EXPECT_FALSE(is_cp932_lead_byte(0xB1));  // half-width katakana is one byte
  EXPECT_FALSE(is_cp932_lead_byte(0xFD));
  // 0x5C can be a trail byte, as in kNarrow's 0x95 0x5C, but does not start a pair.
  EXPECT_FALSE(is_cp932_lead_byte('\\'));
}

}  // namespace

TEST(Codepage, NarrowTextForTheTerminalIsUtf8) {
  EXPECT_EQ(NarrowToUtf8("plain ASCII"), "plain ASCII");
  EXPECT_EQ(NarrowToUtf8("\x83\x65\x83\x58\x83\x67 ok"), "\u30c6\u30b9\u30c8 ok");
  // A lead byte without its second byte, and a byte no CP932 character starts with.
  EXPECT_EQ(NarrowToUtf8("a\x83"), "a\xEF\xBF\xBD");
  // Only the bad byte is replaced, by the UTF-8 form of U+FFFD; the "z" after it is kept.
  EXPECT_EQ(NarrowToUtf8("\xA0z"), "\xEF\xBF\xBDz");
}
