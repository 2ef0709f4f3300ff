// The texts the online service is sent: Base64 and percent-encoding, and the reply's key/value list.
#include <gtest/gtest.h>

#include <string>

#include "app/online/base64.h"
#include "app/online/key_value_list.h"
#include "app/online/url_encode.h"

namespace {

using sorvane::online::EncodeBase64;
using sorvane::online::KeyValueList;
using sorvane::online::UrlEncode;

TEST(OnlineBase64, EncodesGroupsAndFillsTheLast) {
  struct Case {
    std::string in;
    bool escape;
    std::string out;
  };
  const Case cases[] = {
      {"", false, ""},
      {"a", false, "YQ=="},
      {"ab", false, "YWI="},
      {"abc", false, "YWJj"},
      {"\xfb\xff", false, "+/8="},
      {"\xfb\xff", true, "%2b%2f8="},  // lowercase escapes of plus and slash
      {std::string("\0\0\0", 3), false, "AAAA"},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeBase64(c.in, c.escape), c.out) << c.in;
}

TEST(OnlineBase64, BreaksLinesAfterEvery76CharactersWhateverTheLength) {
  // 57 bytes make exactly one line of 76 characters, which ends with a break.
  std::string line;
  for (int i = 0; i < 19; ++i) line += "YWFh";
  EXPECT_EQ(EncodeBase64(std::string(57, 'a'), false), line + "\r\n");
  EXPECT_EQ(EncodeBase64(std::string(58, 'a'), false), line + "\r\nYQ==");
  // 10 000 bytes: no buffer limit; 13 336 characters in 175 full lines and one of 36.
  const std::string text = EncodeBase64(std::string(10000, '\x5a'), false);
  std::size_t lines = 0, start = 0, end = 0;
  while ((end = text.find("\r\n", start)) != std::string::npos) {
    EXPECT_EQ(end - start, 76u) << "line " << lines;
    ++lines;
    start = end + 2;
  }
  EXPECT_EQ(lines, 175u);
  EXPECT_EQ(text.size() - start, 13336u - 175u * 76u);
  EXPECT_EQ(text.substr(text.size() - 4), "Wg==");
  // Escapes count as one character of the line: the break still follows 76 Base64 characters.
  const std::string escaped = EncodeBase64(std::string(57, '\xff'), true);
  EXPECT_EQ(escaped.size(), 76u * 3 + 2);
  EXPECT_EQ(escaped.substr(escaped.size() - 2), "\r\n");
}

TEST(OnlineUrlEncode, EscapesReservedBlanksAndDoubleByteCharacters) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"aZ09-_.~!*'()", "aZ09-_.~!*'()"},
      {"a b", "a%20b"},
      {"/", "%2F"},
      {";/?:@&=+,$#%<>\"", "%3B%2F%3F%3A%40%26%3D%2B%2C%24%23%25%3C%3E%22"},
      {"\t\r\n\x01", "%09%0D%0A%01"},
      {"\x82\xa0", "%82%A0"},    // a double-byte character: both bytes
      {"\x81\x5c", "%81%5C"},    // its second byte escaped even where it reads as a backslash
      {"\x82\x61z", "%82%61z"},  // a second byte in the letter range too
      {"\xb1", "\xb1"},          // a single-byte (half-width) character stays
      {"\x82", "%82"},           // a lead byte at the end is escaped alone
  };
  for (const Case& c : cases) EXPECT_EQ(UrlEncode(c.in, 4096), c.out) << c.in;
}

TEST(OnlineUrlEncode, CutsOnlyBetweenWholeEscapes) {
  EXPECT_EQ(UrlEncode("abc", 0), "");
  EXPECT_EQ(UrlEncode("abc", 3), "ab");  // the maximum less one
  EXPECT_EQ(UrlEncode("a b", 4), "a");   // "%20" would not fit whole
  EXPECT_EQ(UrlEncode("a b", 5), "a%20");
  EXPECT_EQ(UrlEncode("\x82\xa0", 6), "");  // both escapes of a character, or neither
  EXPECT_EQ(UrlEncode("\x82\xa0", 7), "%82%A0");
  // The script function's limit: 4094 characters; the cut lands before the escape that would cross it.
  const std::string encoded = UrlEncode("x" + std::string(2000, ' '), 4095);
  EXPECT_EQ(encoded.size(), 1u + 1364u * 3u);
  EXPECT_EQ(encoded.substr(encoded.size() - 3), "%20");
}

TEST(OnlineKeyValueList, ReadsPairsAndSkipsBrokenLines) {
  std::size_t skipped = 0;
  const KeyValueList list =
      KeyValueList::Parse("query=sid=1&x=2\r\nName=first\nno pair\n=empty key\n\nname=second\r\nlast=", &skipped);
  EXPECT_EQ(list.size(), 4u);
  EXPECT_EQ(skipped, 2u);
  EXPECT_EQ(list.Find("QUERY").value_or("?"), "sid=1&x=2");  // the value keeps its own "="
  std::size_t at = 0;
  EXPECT_EQ(list.Find("name", 0, &at).value_or("?"), "first");
  EXPECT_EQ(list.Find("name", at + 1, &at).value_or("?"), "second");
  EXPECT_FALSE(list.Find("name", at + 1).has_value());
  EXPECT_EQ(list.Find("last").value_or("?"), "");
  EXPECT_TRUE(KeyValueList::Parse("").empty());
  EXPECT_TRUE(KeyValueList::Parse(std::string("\0=\0", 3)).size() == 1);
}

}  // namespace
