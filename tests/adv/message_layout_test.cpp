// Layout of page text against fixed font metrics: line limits and the line-start rule, ruby, colour
// tags, the reveal over time and the guard of the page's line table.
#include <gtest/gtest.h>

#include "adv/message/cp932_text.h"
#include "adv/message/message_layout.h"
#include "adv/message/page_text.h"
#include "adv/message/text_speed.h"
#include "page_test_support.h"

namespace {

std::string Repeat(const std::string& ch, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += ch;
  return s;
}

const std::string kIndent = "\x81\x40";

class MessageLayoutTest : public PageFixture {
 protected:
  // The drawn lines of non-gradual text (one draw per line).
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const GlyphDraw& d : backend.draws) lines.push_back(d.text);
    return lines;
  }
};

TEST_F(MessageLayoutTest, TextSpeedTableGivesTheDelayPerGlyph) {
  const double expected[13] = {0.115, 0.095, 0.08, 0.065, 0.05, 0.04, 0.03, 0.02, 0.015, 0.01, 0.005, 0.0025, 0.0};
  for (int t = 0; t <= 12; ++t) EXPECT_DOUBLE_EQ(TextSpeedDelay(t), expected[t]) << t;
  SetSetting("TextSpeed", 40);  // above 12 counts as 12
  EXPECT_DOUBLE_EQ(GlyphDelay(), 0.0);
  SetSetting("TextSpeed", 3);
  EXPECT_DOUBLE_EQ(GlyphDelay(), 0.065);
  SetTextDrawTime(0.5);  // the script's own draw time wins
  EXPECT_DOUBLE_EQ(GlyphDelay(), 0.5);
}

TEST_F(MessageLayoutTest, SpeedTwelveDrawsEachLineWholeAtOnce) {
  SetSetting("TextSpeed", 12);
  ASSERT_TRUE(DrawPageText(Repeat(kA, 3)));
  ASSERT_EQ(backend.draws.size(), 1u);
  EXPECT_EQ(backend.draws[0].text, kIndent + Repeat(kA, 3));
  EXPECT_TRUE(AllGlyphsRevealed());
  EXPECT_EQ(CurrentPage().lineCount, 1);
  // The enter cursor goes to the end of the line at once.
  EXPECT_EQ(MessageText().glyphEndX, static_cast<int>((8 / 2 + 0.75) * 27) + backend.draws[0].x);
}

TEST_F(MessageLayoutTest, GradualGlyphsAreRevealedAsTheirTimeComes) {
  SetSetting("TextSpeed", 8);  // 0.015 s a glyph
  ASSERT_TRUE(DrawPageText(Repeat(kA, 3)));
  EXPECT_TRUE(backend.draws.empty());
  ASSERT_FALSE(AllGlyphsRevealed());
  MessageText().elapsedTime = 0.016;
  RevealDueGlyphs();
  EXPECT_EQ(backend.DrawnText(), kIndent + Repeat(kA, 2));
  EXPECT_FALSE(AllGlyphsRevealed());
  RevealAllGlyphsNow();  // a click shows the rest at once
  RevealDueGlyphs();
  EXPECT_EQ(backend.DrawnText(), kIndent + Repeat(kA, 3));
  EXPECT_TRUE(AllGlyphsRevealed());
}

TEST_F(MessageLayoutTest, LineLimitsAndTheLineStartRule) {
  SetSetting("TextSpeed", 12);
  // 30 columns for the first two lines: the indent and 28 characters, and a line-start forbidden
  // character may still end the line.
  struct Case {
    std::string text;
    std::string first_line;
    std::string second_line;
  } cases[] = {
      {Repeat(kA, 29), kIndent + Repeat(kA, 28), kIndent + kA},
      {Repeat(kA, 28) + kMaru + kA, kIndent + Repeat(kA, 28) + kMaru, kIndent + kA},
      // Two forbidden characters in a row: the line breaks before the first of them.
      {Repeat(kA, 28) + kKakko + kMaru, kIndent + Repeat(kA, 28), kIndent + kKakko + kMaru},
  };
  for (const Case& c : cases) {
    SetUp();
    SetSetting("TextSpeed", 12);
    DrawPageText(c.text);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u) << c.text;
    EXPECT_EQ(lines[0], c.first_line);
    EXPECT_EQ(lines[1], c.second_line);
  }
}

TEST_F(MessageLayoutTest, AnEnglishLineBreaksAtASpaceNotInAWord) {
  SetSetting("TextSpeed", 12);
  // Words of five letters: the tenth would cross the line's end, so it starts the next line.
  std::string text;
  for (int i = 0; i < 12; ++i) text += std::string(i ? " " : "") + "word" + static_cast<char>('a' + i);
  DrawPageText(text);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u) << text;
  EXPECT_EQ(lines[0], kIndent + text.substr(0, 9 * 6));
  EXPECT_EQ(lines[1], kIndent + text.substr(9 * 6));

  // A line without a space breaks where it is full, as before.
  SetUp();
  SetSetting("TextSpeed", 12);
  DrawPageText(std::string(70, 'x'));
  const auto full = Lines();
  ASSERT_EQ(full.size(), 2u);
  EXPECT_EQ(full[0], kIndent + std::string(56, 'x'));
}

TEST_F(MessageLayoutTest, ThirdAndLaterLinesHoldTwiceAsMany) {
  SetSetting("TextSpeed", 12);
  DrawPageText(Repeat(kA, 200));
  const auto lines = Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 2u + 28 * 2);
  EXPECT_EQ(lines[1].size(), 2u + 28 * 2);
  EXPECT_EQ(lines[2].size(), 2u + 58 * 2);
  // Each line one line pitch and a half further down (the font's height + M - L).
  EXPECT_EQ(backend.draws[1].y - backend.draws[0].y, 39);
}

TEST_F(MessageLayoutTest, LineStartingWithAnOpeningMarkGetsNoIndent) {
  SetSetting("TextSpeed", 12);
  DrawPageText(std::string(kOpen) + kA + kKakko);
  ASSERT_EQ(backend.draws.size(), 1u);
  EXPECT_EQ(backend.draws[0].text, std::string(kOpen) + kA + kKakko);
}

// The window and the backlog share one rule: an opening mark keeps the indent away, but the
// ideographic space (the first of the marks) gets it on a first line.
TEST(IndentRule, AnOpeningMarkTakesNoIndentExceptASpaceOnAFirstLine) {
  struct Case {
    const char* first;
    bool first_line;
    bool indent;
  } const cases[] = {
      {"A", false, true},         {"A", true, true},        {"\x81\x75", true, false},   // 「
      {"\x81\x75", false, false}, {"\x81\x40", true, true}, {"\x81\x40", false, false},  // the space
      {"", false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(adv_text::LineTakesIndent(c.first, c.first_line), c.indent)
        << "first line " << c.first_line << ", char of " << std::string(c.first).size() << " bytes";
}

TEST_F(MessageLayoutTest, RubyDrawsAboveItsBaseOnlyWhenRubyIsOn) {
  SetSetting("TextSpeed", 12);
  const std::string text = std::string("{") + kKanji + "/" + "\x82\xa9\x82\xf1" + "}" + kA;
  DrawPageText(text);
  ASSERT_EQ(backend.draws.size(), 3u);  // two ruby glyphs, then the line
  EXPECT_EQ(backend.draws[0].font_height, 12);
  EXPECT_EQ(backend.draws[0].text, "\x82\xa9");
  EXPECT_EQ(backend.draws[1].text, "\x82\xf1");
  EXPECT_LT(backend.draws[0].y, backend.draws[2].y);
  EXPECT_LT(backend.draws[0].x, backend.draws[1].x);
  EXPECT_EQ(backend.draws[2].text, kIndent + kKanji + kA);

  SetUp();
  SetSetting("TextSpeed", 12);
  SetSetting("MsgUseRuby", 0);
  EXPECT_TRUE(DrawPageText(text));
  ASSERT_EQ(backend.draws.size(), 1u);  // only the base; the ruby still counted as read
  EXPECT_EQ(backend.draws[0].text, kIndent + kKanji + kA);
  EXPECT_EQ(CurrentPage().lineCount, 1);
}

// The reading over a base that fits its line: spread evenly over a base wider than it, packed and
// centred over a base narrower than it (L 27, R 12).
TEST_F(MessageLayoutTest, RubyGlyphsStandWhereTheirBaseAndReadingPutThem) {
  const std::string ka = "\x82\xa9";  // か
  struct Case {
    std::string before, base;
    std::vector<int> from_base;  // each glyph's x from the base's left
  } const cases[] = {
      {"", std::string(kKanji) + kKanji, {3, 21, 39}},             // W 54: centres at 54 / 6 × (i + 1)
      {"", kKanji, {-5, 7, 19}},                                   // W 27 < 12 × 6 / 2: R / 2 a byte
      {Repeat(kA, 5), std::string(kKanji) + kKanji, {3, 21, 39}},  // after text: from where the base stands
  };
  for (const Case& c : cases) {
    SetUp();
    SetSetting("TextSpeed", 12);
    DrawPageText(c.before + "{" + c.base + "/" + ka + ka + ka + "}" + kA);
    ASSERT_EQ(backend.draws.size(), 4u);
    const GlyphDraw& line = backend.draws[3];
    EXPECT_EQ(line.text, kIndent + c.before + c.base + kA);
    const int base_x = line.x + 27 + 27 * static_cast<int>(c.before.size() / 2);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(backend.draws[i].text, ka);
      EXPECT_EQ(backend.draws[i].x - base_x, c.from_base[i]) << c.base.size() << " bytes of base, glyph " << i;
      EXPECT_EQ(backend.draws[i].y, line.y - 12);
    }
  }
}

// A base longer than a line breaks like text: it starts where it stands, fills the line, keeps a
// line-start forbidden character off the next line's start, and goes on over the lines after; each
// line's part carries the reading's glyphs that stand over it.
TEST_F(MessageLayoutTest, ARubyBaseLongerThanALineBreaksLikeText) {
  const std::string ka = "\x82\xa9";
  const std::string bar = "\x81\x5b";  // ー, line-start forbidden
  struct Case {
    std::string before, base;
    std::vector<std::string> lines;
  } const cases[] = {
      {"",
       Repeat(kKanji, 60),
       {kIndent + Repeat(kKanji, 28), kIndent + Repeat(kKanji, 28), kIndent + Repeat(kKanji, 4) + kA}},
      {"",
       Repeat(kKanji, 28) + bar + Repeat(kKanji, 31),
       {kIndent + Repeat(kKanji, 28) + bar, kIndent + Repeat(kKanji, 28), kIndent + Repeat(kKanji, 3) + kA}},
      {Repeat(kA, 20),
       Repeat(kKanji, 60),
       {kIndent + Repeat(kA, 20) + Repeat(kKanji, 8), kIndent + Repeat(kKanji, 28), kIndent + Repeat(kKanji, 24) + kA}},
  };
  for (const Case& c : cases) {
    SetUp();
    SetSetting("TextSpeed", 12);
    EXPECT_TRUE(DrawPageText(c.before + "{" + c.base + "/" + Repeat(ka.c_str(), 6) + "}" + kA));
    std::vector<std::string> lines;
    std::vector<const GlyphDraw*> line_draws;
    int ruby = 0;
    for (const GlyphDraw& d : backend.draws) {
      if (d.font_height == 12) {
        ++ruby;
        continue;
      }
      lines.push_back(d.text);
      line_draws.push_back(&d);
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(ruby, 6);  // every glyph of the reading, once
    // Each glyph stands above the line drawn after it, inside that line's part of the base.
    std::size_t next_line = 0;
    for (const GlyphDraw& d : backend.draws) {
      if (d.font_height != 12) {
        ++next_line;
        continue;
      }
      ASSERT_LT(next_line, line_draws.size());
      const GlyphDraw& over = *line_draws[next_line];
      EXPECT_EQ(d.y, over.y - 12);
      EXPECT_GE(d.x, over.x);
      EXPECT_LT(d.x, over.x + 27 * static_cast<int>(over.text.size() / 2));
    }
  }
}

TEST_F(MessageLayoutTest, ColourTagsColourTheirWordsAndCarryToTheNextLine) {
  SetSetting("TextSpeed", 8);
  SetSetting("MsgAutoNoVoiceToSkip", 0);
  CurrentPage().textColor = 0x80FFFFFFu;
  DrawPageText(std::string("[FF0000]") + kA + "[]" + kA);
  const auto& g = MessageText().glyphs;
  ASSERT_EQ(g.size(), 3u);              // indent, red, back to the line colour
  EXPECT_EQ(g[1].colour, 0x80FF0000u);  // alpha kept from the line colour
  EXPECT_EQ(g[2].colour, 0x80FFFFFFu);

  SetUp();
  SetSetting("TextSpeed", 8);
  DrawPageText(std::string("[00FF00]") + Repeat(kA, 30));
  std::vector<int> rows;
  for (const GlyphEntry& e : MessageText().glyphs)
    if (e.text != kIndent) {
      EXPECT_EQ(e.colour, 0xFF00FF00u) << e.y;
      rows.push_back(e.y);
    }
  EXPECT_NE(rows.front(), rows.back());  // the colour reached the second line
}

TEST_F(MessageLayoutTest, APageOfMoreThanTenLinesDrawsTenAndReportsTheRest) {
  SetSetting("TextSpeed", 12);
  CurrentPage().textTop = CurrentPage().nameTop = 1;  // a text area as tall as the screen
  std::string text;
  for (int i = 0; i < 13; ++i) text += std::string(kA) + "\\n";
  EXPECT_FALSE(DrawPageText(text));
  EXPECT_EQ(CurrentPage().lineCount, kPageLineLimit);
  EXPECT_EQ(backend.draws.size(), static_cast<std::size_t>(kPageLineLimit));
  // A further text on the same page is not drawn either and does not write past the table.
  EXPECT_FALSE(DrawPageText(kA));
  EXPECT_EQ(backend.draws.size(), static_cast<std::size_t>(kPageLineLimit));
}

TEST_F(MessageLayoutTest, UndrawableBytesBecomeSpacesAndFailTheText) {
  SetSetting("TextSpeed", 12);
  EXPECT_FALSE(DrawPageText(std::string("a\x01") + "b"));
  ASSERT_EQ(backend.draws.size(), 1u);
  EXPECT_EQ(backend.draws[0].text, kIndent + "a b");
}

TEST_F(MessageLayoutTest, SpeakerNameIsDrawnOnceInItsStyle) {
  SetSetting("TextSpeed", 12);
  struct : NullBacklog {
    SpeakerNameStyle SpeakerStyle(const std::string&) override {
      SpeakerNameStyle s;
      s.format = "<%s>";
      s.colour = 0xFF112233u;
      return s;
    }
  } backlog;
  ScenarioServices().backlog.Use(&backlog);
  CurrentPage().speakerName = "Ilse";
  DrawPageText(kA);
  DrawPageText(kA);
  ASSERT_EQ(backend.draws.size(), 3u);
  EXPECT_EQ(backend.draws[0].text, "<Ilse>");
  EXPECT_EQ(backend.draws[0].colour, 0xFF112233u);
  EXPECT_EQ(CurrentPage().speakerName, "*");
  EXPECT_EQ(backend.clears, 1);  // the name cleared the page; the text did not clear it again
}

TEST_F(MessageLayoutTest, AutoWaitOfAPageWithoutVoice) {
  SetSetting("TextSpeed", 12);
  SetSetting("MsgAutoNoVoiceToSkip", 1);
  DrawPageText(Repeat(kA, 4));
  EXPECT_EQ(MessageText().autoWait, 1u);

  SetUp();
  SetSetting("TextSpeed", 12);
  DrawPageText(Repeat(kA, 4));  // grows by at least the interval
  EXPECT_EQ(MessageText().autoWait, 1000u + 1000u);
  SetUp();
  SetSetting("TextSpeed", 12);
  DrawPageText(Repeat(kA, 20));  // 42 bytes × 60 ms / 2 on top of the interval
  EXPECT_EQ(MessageText().autoWait, 1000u + 1260u);
}

TEST_F(MessageLayoutTest, ProportionalFontColumnsComeFromTheMeasuredText) {
  const FixedFont font(27, true);
  // The limit is 30 line pitches (810 pixels): 62 narrow characters fit, counted as 31 wide ones.
  EXPECT_EQ(MeasureTextColumns(font, "", std::string(100, 'a')), 32);
  EXPECT_EQ(MeasureTextColumns(font, "", "[FF0000]" + std::string(100, 'a') + "[]"), 32);
  EXPECT_EQ(MeasureTextColumns(font, "", "a"), 4);              // short texts give 4
  EXPECT_EQ(MeasureTextColumns(font, "", Repeat(kA, 40)), 30);  // 29 wide characters fit
}

// The name is measured before the text: ten wide characters in front of narrow ones leave room for
// 41 of them (61 bytes, 30 wide characters counted) where the narrow text alone gave 62.
TEST_F(MessageLayoutTest, ProportionalColumnsMeasureTheNameBeforeTheText) {
  const FixedFont font(27, true);
  EXPECT_EQ(MeasureTextColumns(font, Repeat(kA, 10), std::string(100, 'a')), 31);
  EXPECT_EQ(MeasureTextColumns(font, "[FF0000]" + Repeat(kA, 10) + "[]", std::string(100, 'a')), 31);
  // A line's columns count what already stands on it.
  EXPECT_EQ(LineColumns(font, Repeat(kA, 10), std::string(100, 'a')), 31);
  EXPECT_EQ(LineColumns(font, "", std::string(100, 'a')), 32);
  // "#" takes one digit, as the layout does: "#12" is word 1 ("0") and a "2", two narrow characters
  // before 29 wide ones.
  EXPECT_EQ(MeasureTextColumns(font, "", "#12" + Repeat(kA, 40)), 31);
}

TEST_F(MessageLayoutTest, WithoutATextTargetNothingIsDrawn) {
  backend.target_ok = false;
  EXPECT_TRUE(DrawPageText(kA));
  EXPECT_TRUE(backend.draws.empty());
  EXPECT_TRUE(MessageText().glyphs.empty());
}

}  // namespace
