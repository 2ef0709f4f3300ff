// The backlog's text of a page: its stored lines laid out by the message window's own layout, so
// that a line breaks in the backlog where it broke on the page, with the wrap indent of the
// window's rule, ruby over its base, and no more lines than the row shows; a page's layout kept
// while neither the page nor its font changes; markup without its closer read once.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "adv/backlog/backlog_lines.h"
#include "adv/message/cp932_text.h"
#include "adv/message/global_words.h"
#include "adv/message/page_text.h"
#include "page_test_support.h"

namespace {

std::string Repeat(const std::string& ch, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += ch;
  return s;
}

const std::string kIndent = "\x81\x40";
constexpr int kAdvance = 39;

class BacklogLinesTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    SetSetting("TextSpeed", 12);  // the window draws each line whole
    font = std::make_shared<FixedFont>(27);
  }
  // The lines the window draws for a page of `text` alone.
  std::vector<std::string> WindowLines(const std::string& text) {
    PageFixture::SetUp();
    SetSetting("TextSpeed", 12);
    DrawPageText(text);
    std::vector<std::string> lines;
    for (const GlyphDraw& d : backend.draws)
      if (d.font_height == font->Height()) lines.push_back(d.text);  // not the ruby
    return lines;
  }
  // The display lines (not the ruby) the backlog lays out for stored lines.
  static std::vector<std::string> Lines(const BacklogPageText& laid) {
    std::vector<std::string> lines;
    for (const BacklogRun& r : laid.runs)
      if (!r.ruby) lines.push_back(r.text);
    return lines;
  }
  std::shared_ptr<FixedFont> font;
};

TEST_F(BacklogLinesTest, ALongLineBreaksWhereTheWindowBreaksIt) {
  // The second page line of the sample's platform: an opening bracket, ruby over its first word,
  // and 29 characters before the break on the page.
  const std::string page = std::string(kOpen) + "{" + kKanji + kKanji + "/" + Repeat(kA, 3) + "}" + Repeat(kA, 26) +
                           Repeat(kA, 5) + kMaru + kKakko;
  const std::vector<std::string> on_page = WindowLines(page);
  ASSERT_EQ(on_page.size(), 2u);
  EXPECT_EQ(on_page[0], std::string(kOpen) + kKanji + kKanji + Repeat(kA, 26));
  EXPECT_EQ(Lines(LayOutBacklogText({page}, font, kAdvance, 3)), on_page);

  struct Case {
    const char* name;
    std::string text;
  } const cases[] = {
      {"the indent counts towards the line", Repeat(kA, 40)},
      {"a line-start forbidden character stays at the end", Repeat(kA, 28) + kMaru + kA},
      {"two forbidden characters go to the next line together", Repeat(kA, 28) + kKakko + kMaru},
      {"an English word moves whole", "The board shows a station nobody remembers, and the train keeps on."},
      {"an escaped break ends a line", Repeat(kA, 3) + "\\n" + Repeat(kA, 2)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Lines(LayOutBacklogText({c.text}, font, kAdvance, 3)), WindowLines(c.text)) << c.name;
}

TEST_F(BacklogLinesTest, EachDisplayLineTakesTheWrapIndentByTheWindowsRule) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
    std::vector<int> x;  // where each line's run starts
  } const cases[] = {
      {"a plain line and its wrap are indented",
       Repeat(kA, 30),
       {kIndent + Repeat(kA, 28), kIndent + Repeat(kA, 2)},
       {0, 0}},
      {"an opening mark keeps the indent away",
       std::string(kOpen) + Repeat(kA, 30),
       {std::string(kOpen) + Repeat(kA, 28), kIndent + Repeat(kA, 2)},
       {0, 0}},
      {"a stored line opening with the ideographic space keeps it after its indent",
       kIndent + Repeat(kA, 2),
       {kIndent + kIndent + Repeat(kA, 2)},
       {0}},
      {"a wrap opening with the ideographic space takes no indent",
       Repeat(kA, 28) + kIndent + kA,
       {kIndent + Repeat(kA, 28), kIndent + kA},
       {0, 0}},
      {"a wrap that opens with a mark has no indent",
       Repeat(kA, 28) + kOpen + kA,
       {kIndent + Repeat(kA, 28), std::string(kOpen) + kA},
       {0, 0}},
  };
  for (const Case& c : cases) {
    const BacklogPageText laid = LayOutBacklogText({c.text}, font, kAdvance, 3);
    ASSERT_EQ(Lines(laid), c.lines) << c.name;
    for (std::size_t i = 0; i < laid.runs.size(); ++i) {
      EXPECT_EQ(laid.runs[i].x, c.x[i]) << c.name;
      EXPECT_EQ(laid.runs[i].y, static_cast<int>(i) * kAdvance) << c.name;
    }
  }
}

TEST_F(BacklogLinesTest, RubyStandsOverItsBaseWhileRubyIsOn) {
  const std::string text = std::string("{") + kKanji + "/" + "\x82\xa9\x82\xf1" + "}" + kA;
  BacklogPageText laid = LayOutBacklogText({text}, font, kAdvance, 3);
  ASSERT_EQ(laid.runs.size(), 3u);  // two ruby glyphs, then the line
  EXPECT_TRUE(laid.runs[0].ruby);
  EXPECT_EQ(laid.runs[0].text, "\x82\xa9");
  EXPECT_EQ(laid.runs[1].text, "\x82\xf1");
  EXPECT_LT(laid.runs[0].y, 0);
  EXPECT_LT(laid.runs[0].x, laid.runs[1].x);
  EXPECT_EQ(laid.runs[2].text, kIndent + kKanji + kA);
  // The window's texture is not touched.
  EXPECT_TRUE(backend.draws.empty());

  SetSetting("MsgUseRuby", 0);
  laid = LayOutBacklogText({text}, font, kAdvance, 3);
  ASSERT_EQ(laid.runs.size(), 1u);
  EXPECT_EQ(laid.runs[0].text, kIndent + kKanji + kA);
}

TEST_F(BacklogLinesTest, RubyGlyphsOutsideTheShownColumnsAreNotKept) {
  // A reading far longer than its base spreads its glyphs far to both sides: of them, exactly those
  // reaching into the shown columns are kept, and the line whole.
  const BacklogSpan shown{-100, 1000};
  const std::string reading = Repeat("\x82\xa9", 2000);
  const std::string text = std::string("{") + kKanji + "/" + reading + "}" + kA;
  const BacklogPageText all = LayOutBacklogText({text}, font, kAdvance, 3);
  const BacklogPageText kept = LayOutBacklogText({text}, font, kAdvance, 3, shown);
  std::vector<std::pair<int, std::string>> expected, got;
  for (const BacklogRun& r : all.runs) {
    if (!r.ruby || (r.x < shown.right && r.x + CurrentPage().rubyFont->TextWidth(r.text) > shown.left))
      expected.emplace_back(r.x, r.text);
  }
  for (const BacklogRun& r : kept.runs) got.emplace_back(r.x, r.text);
  EXPECT_EQ(got, expected);
  EXPECT_LT(expected.size(), all.runs.size() / 4);
  EXPECT_EQ(kept.runs.back().text, kIndent + kKanji + kA);

  // A reading of a million glyphs keeps no more runs than fit the shown columns.
  const std::string huge = std::string("{") + kKanji + "/" + Repeat("\x82\xa9", 1000000) + "}";
  const int r = CurrentPage().rubyFont->TextWidth("\x82\xa9");
  ASSERT_GT(r, 0);
  const std::size_t most = static_cast<std::size_t>((shown.right - shown.left) / std::max(1, r / 2) + 3);
  EXPECT_LE(LayOutBacklogText({huge}, font, kAdvance, 3, shown).runs.size(), most);
}

TEST_F(BacklogLinesTest, OnlyTheLinesTheRowShowsAreLaidOut) {
  // An empty stored line takes its line; the rest stops where the row is full.
  const BacklogPageText laid =
      LayOutBacklogText({Repeat(kA, 2), "", Repeat(kA, 100), Repeat(kA, 2)}, font, kAdvance, 3);
  EXPECT_EQ(laid.lines, 3);
  ASSERT_EQ(laid.runs.size(), 3u);
  EXPECT_EQ(laid.runs[1].y, 1 * kAdvance);  // the empty line draws its indent only
  EXPECT_EQ(laid.runs[1].text, kIndent);
  EXPECT_EQ(laid.runs[2].y, 2 * kAdvance);
  EXPECT_EQ(laid.runs[2].text, kIndent + Repeat(kA, 28));

  // A stored line of a megabyte costs what its first lines cost.
  const std::string huge = Repeat(kA, 500000);
  font->measured = 0;
  const BacklogPageText long_page = LayOutBacklogText({huge}, font, kAdvance, 3);
  EXPECT_EQ(long_page.lines, 3);
  EXPECT_LT(font->measured, 100000u);
}

// A ruby base longer than a line breaks where the window breaks it, its reading over each part;
// a base of a megabyte lays out the row's lines and no more.
TEST_F(BacklogLinesTest, ALongRubyBaseBreaksWhereTheWindowBreaksIt) {
  const std::string reading = Repeat("\x82\xa9", 6);
  const std::string page = Repeat(kA, 20) + "{" + Repeat(kKanji, 60) + "/" + reading + "}" + kA;
  const std::vector<std::string> on_page = WindowLines(page);
  ASSERT_EQ(on_page.size(), 3u);
  const BacklogPageText laid = LayOutBacklogText({page}, font, kAdvance, 3);
  EXPECT_EQ(Lines(laid), on_page);
  std::size_t ruby = 0;
  for (const BacklogRun& r : laid.runs) ruby += r.ruby ? 1 : 0;
  EXPECT_EQ(ruby, 6u);

  const std::string huge = "{" + Repeat(kKanji, 500000) + "/" + reading + "}";
  font->measured = 0;
  const BacklogPageText long_page = LayOutBacklogText({huge}, font, kAdvance, 3);
  EXPECT_EQ(long_page.lines, 3);
  for (const BacklogRun& r : long_page.runs) EXPECT_LE(r.text.size(), 2u + 58 * 2);
  EXPECT_LT(font->measured, 4u * huge.size());
}

TEST_F(BacklogLinesTest, OpenersWithoutTheirCloserAreDrawnAsText) {
  // Brackets and braces without their closer are text.
  const std::string text = "a[[{{b";
  EXPECT_EQ(Lines(LayOutBacklogText({text}, font, kAdvance, 3)), (std::vector<std::string>{kIndent + text}));
  EXPECT_EQ(PlainText("[[{x/y}[z", false), "[[x[z");
  EXPECT_EQ(PlainText("a[b]c{d/e}f{g", false), "acdf{g");
}

TEST(CharFinder, AnswersAsFindCharFromEveryPlace) {
  // "\x83\x5d" is one character whose second byte reads as "]": never a closer.
  const std::string text = "a]b\x83\x5d]c]d/e}";
  adv_text::CharFinder finder(text);
  for (char c : {']', '/', '}', 'x'})
    for (std::size_t from = 0; from < text.size(); from += adv_text::CharLength(std::string_view(text).substr(from))) {
      const std::size_t expected = adv_text::FindChar(std::string_view(text).substr(from), c);
      EXPECT_EQ(finder.Find(from, c), expected == std::string::npos ? expected : from + expected)
          << c << " from " << from;
    }
}

TEST_F(BacklogLinesTest, APagesLayoutIsKeptUntilThePageOrItsFontChanges) {
  std::deque<LogEntry> pages(2);
  pages[0].lines = {Repeat(kA, 40)};
  pages[1].lines = {"another"};
  BacklogLayoutCache cache;
  const BacklogPageText& first = cache.Get(0, pages[0], font, kAdvance, 3, {});
  EXPECT_EQ(first.lines, 2);
  cache.Get(1, pages[1], font, kAdvance, 3, {});
  cache.Get(0, pages[0], font, kAdvance, 3, {});
  cache.Get(1, pages[1], font, kAdvance, 3, {});
  EXPECT_EQ(cache.made(), 2u);
  // Another font (a page in another size: fewer characters to a line) or another room lays the
  // page out again.
  const auto larger = std::make_shared<FixedFont>(40);
  EXPECT_EQ(cache.Get(0, pages[0], larger, kAdvance, 3, {}).lines, 3);
  EXPECT_EQ(cache.Get(0, pages[0], larger, kAdvance, 1, {}).lines, 1);
  EXPECT_EQ(cache.made(), 4u);
  cache.Clear();
  cache.Get(1, pages[1], font, kAdvance, 3, {});
  EXPECT_EQ(cache.made(), 5u);
}

}  // namespace
