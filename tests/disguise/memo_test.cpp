// The memo file's forms: read with any byte-order mark (and the narrow code page without one),
// written in the narrow code page without a mark; line breaks always CR LF.
#include <gtest/gtest.h>

#include <string>

#include "disguise/memo.h"
#include "disguise/memo_editor.h"

namespace {

using disguise::DecodeMemo;
using disguise::EncodeMemo;

std::u16string Decode(const std::string& bytes) { return DecodeMemo(bytes.data(), bytes.size()); }

TEST(MemoFile, EveryMarkChoosesItsDecodingAndNoMarkMeansTheNarrowCodePage) {
  struct row_t {
    const char* name;
    std::string bytes;
    std::u16string text;
  };
  const std::string utf8 = "\xEF\xBB\xBF", le = "\xFF\xFE", be = "\xFE\xFF";
  const row_t rows[] = {
      {"utf-8", utf8 + "a\xE3\x81\x82\n", u"a\u3042\r\n"},
      {"utf-16le", le + std::string("a\0B\x30\r\0", 6), u"a\u3042\r\n"},
      {"utf-16be", be + std::string("\0a\x30\x42\0\n", 6), u"a\u3042\r\n"},
      {"cp932", "a\x82\xA0\r", u"a\u3042\r\n"},
      {"cp932 ascii", "x\r\ny\nz", u"x\r\ny\r\nz"},
      {"mark only", utf8, u""},
      {"empty", "", u""},
      {"utf-16le cut short", le + std::string("a\0b", 3), u"a\uFFFD"},
      {"utf-8 broken", utf8 + "a\xC3", u"a\uFFFD"},
      {"cp932 lone lead byte", "a\x82", u"a\uFFFD"},
  };
  for (const row_t& r : rows) EXPECT_EQ(Decode(r.bytes), r.text) << r.name;
}

TEST(MemoFile, TextIsWrittenInTheNarrowCodePageWithoutAMarkAndReadsBackTheSame) {
  const std::u16string text = u"memo \u3042\u6f22\nline\r";
  const std::string bytes = EncodeMemo(text);
  EXPECT_EQ(bytes, "memo \x82\xA0\x8A\xBF\r\nline\r\n");
  EXPECT_EQ(Decode(bytes), u"memo \u3042\u6f22\r\nline\r\n");
  // What the code page cannot hold (a character beyond it, a surrogate without its partner) is
  // written as '?'; no byte-order mark ever starts the file.
  EXPECT_EQ(EncodeMemo(u"\U0001F600" + std::u16string(1, char16_t{0xD800}) + u"x"), "??x");
  EXPECT_EQ(EncodeMemo(u""), "");
}

// A memo file in memory whose writes fail until it is made writable.
class fake_memo_file_t final : public disguise::memo_file_t {
 public:
  bool Read(std::string* out) override {
    *out = bytes;
    return true;
  }
  bool Write(const std::string& in) override {
    ++writes;
    if (writable) bytes = in;
    return writable;
  }
  std::string bytes;
  bool writable = false;
  int writes = 0;
};

TEST(MemoFile, TheStoreKeepsAFailedWriteAndWritesItWhenFlushed) {
  fake_memo_file_t file;
  file.bytes = "\xFE\xFF\x30\x42";
  disguise::memo_store_t store(file);
  EXPECT_EQ(store.Load(), u"\u3042");
  EXPECT_FALSE(store.Save(u"kept\n"));
  EXPECT_TRUE(store.pending());
  EXPECT_EQ(store.Load(), u"kept\r\n");  // the cache, not the file
  file.writable = true;
  EXPECT_TRUE(store.Flush());
  EXPECT_FALSE(store.pending());
  EXPECT_EQ(file.bytes, "kept\r\n");
  EXPECT_TRUE(store.Flush());  // nothing left to write
  EXPECT_EQ(file.writes, 2);
}

TEST(MemoEditor, KeysMoveAndDeleteWholeLineBreaksAndCharacters) {
  disguise::memo_editor_t e;
  e.SetText(u"ab\ncd");
  EXPECT_EQ(e.text(), u"ab\r\ncd");
  EXPECT_EQ(e.caret(), 6u);
  e.Key(e.kUp);  // column 2 of the first line
  EXPECT_EQ(e.CaretLine(), 0u);
  EXPECT_EQ(e.CaretColumn(), 2u);
  e.Key(e.kRight);  // over the whole line break
  EXPECT_EQ(e.caret(), 4u);
  e.Key(e.kBackspace);  // joins the lines
  EXPECT_EQ(e.text(), u"abcd");
  e.Key(e.kEnter);
  e.Type(U'\U0001F600');
  e.Type(U'\x07');  // a control character is not inserted
  EXPECT_EQ(e.text(), u"ab\r\n\U0001F600cd");
  e.Key(e.kLeft);  // over the whole pair
  EXPECT_EQ(e.caret(), 4u);
  e.Key(e.kDelete);
  e.Key(e.kHome);
  e.Key(e.kTab);
  EXPECT_EQ(e.text(), u"ab\r\n\tcd");
  e.Key(e.kEnd);
  e.Key(e.kDown);  // the last line: stays
  EXPECT_EQ(e.caret(), e.text().size());
  e.MoveTo(3);  // inside the line break: before it
  EXPECT_EQ(e.caret(), 2u);
  e.MoveTo(99);
  EXPECT_EQ(e.caret(), e.text().size());
  const auto lines = e.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], u"\tcd");
}

}  // namespace
