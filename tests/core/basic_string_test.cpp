/*
 * Checks a reference-counted string whose copies share one block and whose empty value has no
 * block at all. Appending to one holder must leave the text seen by the others alone. The hash is
 * compared with a separate plain implementation, which has to follow the same sampling rule as the
 * class, so a change to one needs the other changed too. The wide variant gets a short check of
 * length and concatenation.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unordered_set>

#include "core/basic_string.h"

namespace {

using sorvane::string_t;

// FNV-1 over every step-th byte, written out plainly.
std::uint32_t reference_hash(const std::string& s) {
  std::uint32_t h = 2166136261u;
  // Gives at most ten samples, and the + 1 keeps the step above zero for short texts: 61 bytes
  // give step 7 and nine samples.
  const std::size_t step = s.size() / 10 + 1;
  // FNV-1 multiplies before the xor. The cast keeps bytes from 0x80 up from being sign-extended
  // into the upper bits.
  for (std::size_t i = 0; i < s.size(); i += step) h = (h * 16777619u) ^ static_cast<unsigned char>(s[i]);
  // A result of 0 is replaced by 1, so 0 is never returned.
  return h ? h : 1;
}

TEST(BasicString, EmptyIsNullAndCopiesShareOneBlock) {
  const string_t empty = string_t::create("", -1);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.use_count(), 0);
  EXPECT_STREQ(empty.c_str(), "");
  EXPECT_TRUE(string_t::create("abc", 0).empty());
  EXPECT_TRUE(string_t::format("%s", "").empty());
  EXPECT_TRUE(string_t::from_cstr(nullptr).empty());

  string_t a = string_t::from_cstr("hello");
  {
    string_t b = a;
    EXPECT_TRUE(b.shares_with(a));
    EXPECT_EQ(a.use_count(), 2);
  }
  EXPECT_EQ(a.use_count(), 1);
  string_t moved = std::move(a);
  EXPECT_TRUE(a.empty());
  // The move hands the block over instead of sharing it, so the count stays 1.
  EXPECT_EQ(moved.use_count(), 1);
  moved.release();
  EXPECT_TRUE(moved.empty());
  moved.release();  // null does nothing
}

TEST(BasicString, CreateTakesLengthAndKeepsEmbeddedBytes) {
  const string_t s = string_t::create("abcdef", 3);
  EXPECT_EQ(s.length(), 3u);
  EXPECT_STREQ(s.c_str(), "abc");
  // The view carries its length; read as a C string, the text would end after the "a".
  const string_t z = string_t::create(std::string_view("a\0b", 3));
  EXPECT_EQ(z.length(), 3u);
  EXPECT_EQ(z.str(), std::string("a\0b", 3));
}

TEST(BasicString, FormatAppendAndConcat) {
// The MSVC size modifiers are understood on purpose; compilers' format checks do not know them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
  string_t s = string_t::format("%I32i%s", 42, "x");
#pragma GCC diagnostic pop
  EXPECT_EQ(s.str(), "42x");
  const string_t kept = s;
  s.append_format(" %+d", 5);
  EXPECT_EQ(s.str(), "42x +5");
  EXPECT_EQ(kept.str(), "42x");  // other holders keep the old text
  EXPECT_EQ(string_t::concat(kept, string_t::from_cstr("!")).str(), "42x!");
  // Joining with an empty string needs no new block and returns the other operand's.
  EXPECT_TRUE(string_t::concat(kept, string_t()).shares_with(kept));
  std::ostringstream os;
  s.write_to(os);
  os << string_t() << '|' << kept;
  EXPECT_EQ(os.str(), "42x +5|42x");
}

TEST(BasicString, HashSamplesEveryTenthOfTheText) {
  // Lengths 1, 11, 61 and 20 give steps 1, 2, 7 and 3.
  for (const std::string& text : {std::string("a"), std::string("hello world"), std::string(57, 'q') + "tail",
                                  std::string("0123456789abcdefghij")}) {
    EXPECT_EQ(string_t::create(text).hash(), reference_hash(text)) << text;
  }
  // Bytes between the samples do not change the hash: length 25 samples every third byte.
  std::string a(25, 'a'), b = a;
  b[1] = 'X';
  EXPECT_EQ(string_t::create(a).hash(), string_t::create(b).hash());
  // Index 3 is the second sample, after index 0, so this change must reach the hash.
  b[3] = 'X';
  EXPECT_NE(string_t::create(a).hash(), string_t::create(b).hash());
}

TEST(BasicString, EqualTextsMeetInAHashSet) {
  std::unordered_set<string_t> pool;
  pool.insert(string_t::from_cstr("name"));
  // The key is built separately, so finding it needs hash and equality to go by text, not by
  // block.
  const auto found = pool.find(string_t::format("%s", "name"));
  ASSERT_NE(found, pool.end());
  EXPECT_EQ(found->str(), "name");
  EXPECT_LT(string_t::from_cstr("a"), string_t::from_cstr("b"));
}

TEST(BasicString, WideTexts) {
  const sorvane::wstring_t w = sorvane::wstring_t::from_cstr(u"\u540D\u524D");
  EXPECT_EQ(w.length(), 2u);
  EXPECT_EQ(w.view(), std::u16string_view(u"\u540D\u524D"));
  EXPECT_EQ(sorvane::wstring_t::concat(w, w).length(), 4u);
}

}  // namespace
