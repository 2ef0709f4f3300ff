// The text reader under the definition files: tokens, comments, quotes, push-back, numbers, error
// lines and loading files.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/file_test_support.h"
#include "field/text_loader.h"

namespace {

// Collects every token; fails with "bad <token>" at a token "!", and with "missing <token>" once the
// text is exhausted when `fail_at_end` is set.
class TokenLoader : public CTextLoader {
 public:
  explicit TokenLoader(std::string name = "CTokenLoader") : CTextLoader(std::move(name)) {}
  ~TokenLoader() override = default;
  // Stores tokens until NextToken returns null. `first` has already been read by the loader and is
  // itself null when the text holds no token.
  bool Parse(const char* first) override {
    parsed = true;
    first_was_null = first == nullptr;
    for (const char* token = first; token; token = NextToken()) {
      // Fail prints one error line with the current token in place of %s and returns false, which
      // becomes the result of the whole parse. The "!" itself is not stored.
      if (std::string(token) == "!") return Fail("bad %s");
      tokens.emplace_back(token);
    }
    // No token is left at this point, so %s comes out as "null".
    if (fail_at_end) return Fail("missing %s");
    return true;
  }
  // Catches the error lines here instead of letting them go to the log.
  void Print(const char* text) override { lines.emplace_back(text); }
  bool ParseText(const std::string& text) { return ParseBuffer(text.data(), text.size()); }

  bool fail_at_end = false;
  bool parsed = false;
  bool first_was_null = false;
  std::vector<std::string> tokens;
  std::vector<std::string> lines;
};

using Tokens = std::vector<std::string>;

TEST(TextLoader, CutsTokensAtSeparatorsQuotesAndComments) {
  struct Case {
    const char* what;
    std::string text;
    Tokens tokens;
  };
  // Some less obvious results: two quotes give an empty token, not none; an unclosed quote runs to
  // the end of the text. Slashes start a comment only at the beginning of a token, so "a//b" stays
  // whole, yet a quoted token beginning with them still drops the rest of its line, leaving just
  // "c". A double-byte lead byte with nothing after it is kept as a single byte.
  const Case cases[] = {
      {"comma", "@layer,3", {"@layer", "3"}},
      {"blanks", "@layer   3", {"@layer", "3"}},
      {"tab", "@layer\t3", {"@layer", "3"}},
      {"line end", "@layer\r\n3", {"@layer", "3"}},
      {"separators in a run", " ,\t@layer ,\r\n, 3 ,", {"@layer", "3"}},
      {"quoted blank", "\"a b\" c", {"a b", "c"}},
      {"quoted separators", "\"a,\tb\"", {"a,\tb"}},
      {"two quotes", "\"\" c", {"", "c"}},
      {"unclosed quote", "a \"b c", {"a", "b c"}},
      {"comment after a value", "a // b c\nd", {"a", "d"}},
      {"comment line with CR LF", "// x\r\na", {"a"}},
      {"comment line with a lone CR", "// x\ra\rb", {"a", "b"}},
      {"comment on the last line", "a\n// b", {"a"}},
      {"comment ending the last line", "a // b", {"a"}},
      {"slashes inside a token", "a//b c", {"a//b", "c"}},
      {"quoted comment", "\"// a\" b\nc", {"c"}},
      {"double-byte text",
       "\x83\x65\x83\x58\x83\x67 \"\x82\xA0 \x82\xA2\"",
       {"\x83\x65\x83\x58\x83\x67", "\x82\xA0 \x82\xA2"}},
      {"lead byte at the very end", "a \x81", {"a", "\x81"}},
      {"lead byte ending an unclosed quote", "\"a\x81", {"a\x81"}},
  };
  for (const Case& c : cases) {
    // A new loader for each case, since tokens and lines pile up in it.
    TokenLoader loader;
    EXPECT_TRUE(loader.ParseText(c.text)) << c.what;
    EXPECT_EQ(loader.tokens, c.tokens) << c.what;
    // Not even an unclosed quote is reported as an error.
    EXPECT_TRUE(loader.lines.empty()) << c.what;
  }
}

TEST(TextLoader, OnlyCommentsAndBlankLinesGiveNoFirstToken) {
  for (const std::string text : {"", "\n\n", "// a\n\n  // b\r\n", "// only"}) {
    TokenLoader loader;
    EXPECT_TRUE(loader.ParseText(text));
    // Parse is called even when there is nothing to read, so every reader has to accept a null
    // first token.
    EXPECT_TRUE(loader.parsed);
    EXPECT_TRUE(loader.first_was_null) << text;
  }
}

TEST(TextLoader, APushedBackTokenComesAgain) {
  class PushBackLoader : public CTextLoader {
   public:
    PushBackLoader() : CTextLoader("CPushBack") {}
    ~PushBackLoader() override = default;
    bool Parse(const char* first) override {
      seen.emplace_back(first);
      // Works on the token handed to Parse, before any call to NextToken. It comes back once: the
      // next call gives "a" again, the one after it "b".
      PushBack();
      for (const char* t = NextToken(); t; t = NextToken()) seen.emplace_back(t);
      return true;
    }
    Tokens seen;
  } loader;
  const std::string text = "a b";
  ASSERT_TRUE(loader.ParseBuffer(text.data(), text.size()));
  EXPECT_EQ(loader.seen, (Tokens{"a", "a", "b"}));
}

TEST(TextLoader, CharacterTestsLookAtTheFirstBytes) {
  TokenLoader l;
  EXPECT_TRUE(l.IsComment("//x"));
  EXPECT_FALSE(l.IsComment("/x"));
  EXPECT_FALSE(l.IsComment(""));
  EXPECT_TRUE(l.IsDirective("@a"));
  EXPECT_FALSE(l.IsDirective("a@"));
  // Only the first byte is looked at, so "-abc" passes although ToInt would make 0 of it. A
  // leading point counts for IsRealStart alone.
  for (const char* t : {"0", "9x", "+", "-abc"}) EXPECT_TRUE(l.IsNumberStart(t)) << t;
  for (const char* t : {".5", "a", ""}) EXPECT_FALSE(l.IsNumberStart(t)) << t;
  EXPECT_TRUE(l.IsRealStart(".5"));
  EXPECT_TRUE(l.IsRealStart("-1"));
  EXPECT_FALSE(l.IsRealStart("e5"));
  EXPECT_STREQ(l.GetDelimiters(), ", \t\r\n");
}

TEST(TextLoader, NumbersComeFromTheLeadingPartOfATokenAndIntegersSaturate) {
  struct IntCase {
    const char* token;
    std::int32_t value;
  };
  // Reading stops at the first character that is not a digit, and no digits at all give 0.
  // 2147483648 is one past the largest value and is held there, while -2147483648 still fits
  // exactly.
  const IntCase ints[] = {{"12", 12},
                          {"12ab", 12},
                          {"+7", 7},
                          {"-ab", 0},
                          {"abc", 0},
                          {"2147483647", 2147483647},
                          {"2147483648", std::numeric_limits<std::int32_t>::max()},
                          {"99999999999999999999", std::numeric_limits<std::int32_t>::max()},
                          {"-2147483648", std::numeric_limits<std::int32_t>::min()},
                          {"-99999999999999999999", std::numeric_limits<std::int32_t>::min()}};
  for (const IntCase& c : ints) EXPECT_EQ(CTextLoader::ToInt(c.token), c.value) << c.token;

  struct RealCase {
    const char* token;
    float value;
  };
  // An exponent without digits is ignored, so "2e+" is 2. Unlike strtof, hexadecimal and "inf" are
  // not understood: "0x10" stops at the x and gives 0.
  const RealCase reals[] = {{"1.5", 1.5f},  {".5", 0.5f},  {"-2.", -2.0f},  {"1e3x", 1000.0f},
                            {"1e", 1.0f},   {"2e+", 2.0f}, {"-", 0.0f},     {".", 0.0f},
                            {"0x10", 0.0f}, {"inf", 0.0f}, {"12ab", 12.0f}, {"1e-2", 0.01f}};
  for (const RealCase& c : reals) EXPECT_FLOAT_EQ(CTextLoader::ToReal(c.token), c.value) << c.token;
  // Reals overflow to infinity instead of stopping at the largest float. 1e999 is too large even
  // for a double, -1e60 only for a float.
  EXPECT_EQ(CTextLoader::ToReal("1e999"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(CTextLoader::ToReal("-1e60"), -std::numeric_limits<float>::infinity());
}

TEST(TextLoader, AnErrorLineNamesTheReaderTheFileAndTheLine) {
  struct Case {
    const char* what;
    std::string text;
    bool fail_at_end;
    std::string line;
  };
  const Case cases[] = {
      {"first line", "!", false, "CTokenLoader: error: file(*): line(1): bad !"},
      {"third line, CR LF", "a\r\nb\r\n  !  c\r\n", false, "CTokenLoader: error: file(*): line(3): bad !"},
      {"third line, lone CR", "a\rb\r!", false, "CTokenLoader: error: file(*): line(3): bad !"},
      {"third line, LF", "a\n// b\n!", false, "CTokenLoader: error: file(*): line(3): bad !"},
      {"quoted on the second line", "a\n\"!\"", false, "CTokenLoader: error: file(*): line(2): bad !"},
      {"missing argument", "a\nb\nc", true, "CTokenLoader: error: file(*): line(3): missing null"},
      {"missing argument, final line end", "a\r\nb\r\n", true, "CTokenLoader: error: file(*): line(2): missing null"},
      {"missing argument after a comment", "a\nb // c", true, "CTokenLoader: error: file(*): line(2): missing null"},
  };
  for (const Case& c : cases) {
    TokenLoader loader;
    loader.fail_at_end = c.fail_at_end;
    EXPECT_FALSE(loader.ParseText(c.text)) << c.what;
    // Exactly one line per failure: ParseBuffer adds none of its own to the one from Fail.
    ASSERT_EQ(loader.lines.size(), 1u) << c.what;
    EXPECT_EQ(loader.lines[0], c.line) << c.what;
  }
}

TEST(TextLoader, LongErrorLinesAreCutAtAWholeCharacter) {
  // A message of 9,000 bytes of double-byte characters is cut to at most 4,095 bytes, on a pair.
  TokenLoader loader;
  std::string token;
  for (int i = 0; i < 4500; ++i) token += "\x82\xA0";
  // The "!" makes this parse fail and print a line of its own, which is cleared before the call
  // under test.
  loader.ParseText("\"" + token + "\" !");
  loader.lines.clear();
  loader.Error("%s", token.c_str());
  ASSERT_EQ(loader.lines.size(), 1u);
  const std::string header = "CTokenLoader: error: file(*): line(1): ";
  ASSERT_EQ(loader.lines[0].compare(0, header.size(), header), 0);
  const std::string message = loader.lines[0].substr(header.size());
  // The limit of 4,095 is odd and would split a pair, so the cut falls at 4,094 bytes, or 2,047
  // characters. The header is not counted in it.
  EXPECT_EQ(message.size(), 4094u);
  EXPECT_EQ(message, token.substr(0, 4094));

  // A reader name of 9,000 bytes pushes the whole line past its limit of 8,191 bytes.
  TokenLoader long_name(token);
  long_name.ParseText("!");
  ASSERT_EQ(long_name.lines.size(), 1u);
  // Again one less than the odd limit: 4,095 whole pairs. The name alone fills the line, so
  // nothing of the error text remains.
  EXPECT_EQ(long_name.lines[0].size(), 8190u);
  EXPECT_EQ(long_name.lines[0], token.substr(0, 8190));
}

TEST(TextLoader, ThePrintedLineIsDataNotAFormat) {
  // Leaves Print as it is in the base class, so the line really reaches the log.
  class LoggingLoader : public CTextLoader {
   public:
    LoggingLoader() : CTextLoader("CLogging") {}
    ~LoggingLoader() override = default;
    bool Parse(const char* first) override { return first ? Fail("bad %s") : true; }
  } loader;
  // Has to exist before the parse, to be there when the line is logged.
  apptest::LogRecorder log;
  // The token is put in through %s. Were the finished line then used as a format itself, its %n
  // would write through an argument that was never passed.
  const std::string text = "%s%n%d";
  EXPECT_FALSE(loader.ParseBuffer(text.data(), text.size()));
  EXPECT_TRUE(log.Contains("CLogging: error: file(*): line(1): bad %s%n%d")) << log.text();
}

class TextLoaderFiles : public apptest::TempRoots {};

TEST_F(TextLoaderFiles, LoadReadsAFileAndNamesItInErrors) {
  WriteBytes(content_ / "mesh" / "a.txt", "a\nb !\n");
  TokenLoader loader;
  EXPECT_EQ(loader.path(), "*");
  EXPECT_FALSE(loader.Load("mesh\\a.txt"));
  // The path is kept as the caller wrote it, backslash included, and error lines show it in that
  // form.
  EXPECT_EQ(loader.path(), "mesh\\a.txt");
  EXPECT_EQ(loader.tokens, (Tokens{"a", "b"}));
  ASSERT_EQ(loader.lines.size(), 1u);
  EXPECT_EQ(loader.lines[0], "CTokenLoader: error: file(mesh\\a.txt): line(2): bad !");
}

TEST_F(TextLoaderFiles, AMissingOrEmptyFileIsFalseWithoutParsing) {
  WriteBytes(content_ / "empty.txt", "");
  for (const char* path : {"missing.txt", "empty.txt"}) {
    TokenLoader loader;
    EXPECT_FALSE(loader.Load(path)) << path;
    // An empty file differs from an empty buffer, for which Parse is called and the result is
    // true.
    EXPECT_FALSE(loader.parsed) << path;
    EXPECT_TRUE(loader.lines.empty()) << path;
    // The name is not taken over when loading fails, so the loader still reports "*".
    EXPECT_EQ(loader.path(), "*") << path;
  }
}

}  // namespace
