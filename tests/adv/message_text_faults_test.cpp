// Faults of the message window's text, each with a small fixture: a ruby whose reading holds "マ"
// (second byte 0x7D, the byte of "}"), a colour tag holding "ゾ" (second byte 0x5D, "]"), a page of
// more lines than the window shows, the enter cursor after text drawn at a draw point, and the
// already-read colour on a first page; and the work of laying out one very long line.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "adv/message/enter_cursor.h"
#include "adv/message/global_words.h"
#include "adv/message/message_sizes.h"
#include "adv/message/message_text_state.h"
#include "adv/message/page_text.h"
#include "adv/message/script_text_encoding.h"
#include "adv/message/window_state.h"
#include "core/log.h"
#include "page_test_support.h"

namespace {

// CP932 text of the fixtures.
const std::string kMahou = "\x96\x82\x96\x40";              // 魔法
const std::string kMahouRuby = "\x83\x7d\x83\x7a\x83\x45";  // マホウ
const std::string kNoHon = "\x82\xcc\x96\x7b";              // の本 (本 ends in 0x7B, "{")
const std::string kZo = "\x83\x5d";                         // ゾ
const std::string kLineIndent = "\x81\x40";

class MessageTextFaultsTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // Tests that start afresh call SetUp again: one listener at a time.
    if (listener_) sorvane::RemoveLogListener(listener_);
    listener_ = sorvane::AddLogListener([this](std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override {
    sorvane::RemoveLogListener(listener_);
    PageFixture::TearDown();
  }
  bool Logged(const std::string& text) const {
    for (const std::string& line : log_)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> log_;
  int listener_ = 0;
};

TEST_F(MessageTextFaultsTest, MarkupEndsAreFoundByWholeCharacters) {
  struct Case {
    std::string text;
    std::string plain;
  } const cases[] = {
      {"{" + kMahou + "/" + kMahouRuby + "}" + kNoHon, kMahou + kNoHon},
      {"[" + kZo + "]x", "x"},  // the tag ends at "]", not inside "ゾ"
      {"[FF0000]" + kZo + "[]" + kZo, kZo + kZo},
      {"{" + kZo + "/" + kMahouRuby + "}", kZo},
  };
  for (const Case& c : cases) EXPECT_EQ(GetMsgLength(c.text), c.plain) << c.text;
  EXPECT_EQ(GetMsgLength(cases[0].text).size(), 8u);  // what `_GetMsgLength` counts
}

TEST_F(MessageTextFaultsTest, RubyReadingWithMaIsDrawnWhole) {
  SetSetting("TextSpeed", 12);
  EXPECT_TRUE(DrawPageText("{" + kMahou + "/" + kMahouRuby + "}" + kNoHon));
  ASSERT_EQ(backend.draws.size(), 4u);  // three ruby glyphs, then the line
  EXPECT_EQ(backend.draws[0].text, "\x83\x7d");
  EXPECT_EQ(backend.draws[1].text, "\x83\x7a");
  EXPECT_EQ(backend.draws[2].text, "\x83\x45");
  EXPECT_EQ(backend.draws[3].text, kLineIndent + kMahou + kNoHon);
  EXPECT_EQ(CurrentPage().lineCount, 1);
}

TEST_F(MessageTextFaultsTest, LinesBelowTheWindowAreLeftUndrawnAndReported) {
  SetSetting("TextSpeed", 12);
  std::string text;
  for (int i = 0; i < 12; ++i) text += std::string(kA) + "\\n";
  EXPECT_FALSE(DrawPageText(text));  // the default layout of the lower window: three lines fit
  ASSERT_EQ(backend.draws.size(), 3u);
  EXPECT_EQ(CurrentPage().lineCount, 3);
  EXPECT_TRUE(Logged("line 4 did not fit the window"));
  const int area = backend.TextAreaHeight(CurrentPage());
  for (const GlyphDraw& d : backend.draws) EXPECT_LE(d.y + d.font_height, area) << d.y;
  // A further text on the page does not fit either.
  EXPECT_FALSE(DrawPageText(kA));
  EXPECT_EQ(backend.draws.size(), 3u);
}

TEST_F(MessageTextFaultsTest, EnterCursorFollowsTextDrawnAtADrawPoint) {
  SetSetting("TextSpeed", 12);
  SetEnterCursor(true, true, true);
  SetTextDrawPoint(100, 200);
  DrawPageText(std::string(kA) + kA + kA);
  ShowMessageWindowNow();
  // The word plane rests at the window's row; at a draw point the text is drawn elsewhere.
  CurrentPage().wordPlane = D3DPlaneRef::Adopt(new D3DPlane());
  CurrentPage().wordPlane->x = 0.0f;
  CurrentPage().wordPlane->y = 558.0f;
  ASSERT_EQ(backend.draws.size(), 1u);
  const GlyphDraw& line = backend.draws[0];
  const int text_right = 100 + line.x + 4 * line.font_height;  // indent and three characters
  const int text_top = 200 + line.y;
  const EnterCursorPoint at = EnterCursorPosition();
  const MessageSizes sz = CurrentMessageSizes();
  EXPECT_GE(at.x, text_right);
  EXPECT_LE(at.x, text_right + line.font_height);
  EXPECT_GE(at.y, text_top);
  EXPECT_LE(at.y, text_top + line.font_height + sz.R);  // a ruby line below the glyph end
  // Against the same text at the word plane: moved by the draw point, then a ruby line lower and a
  // quarter of the scale (whole pixels) left and up.
  SetTextDrawPoint(-20000, -20000);
  const EnterCursorPoint plain = EnterCursorPosition();
  SetTextDrawPoint(100, 200);
  EXPECT_DOUBLE_EQ(at.y - (plain.y - 558.0), 200.0 + sz.R - static_cast<int>(sz.s / 4));
  EXPECT_DOUBLE_EQ(at.x - plain.x, 100.0 - static_cast<int>(sz.s / 4));
}

TEST_F(MessageTextFaultsTest, AlreadyReadColourNeedsAReadTextTableThatSaysSo) {
  SetSetting("TextSpeed", 12);
  SetSetting("MsgAlreadyColor", 1);
  DrawPageText(kA);  // a first page, no read-text table: unread
  ASSERT_EQ(backend.draws.size(), 1u);
  EXPECT_EQ(backend.draws[0].colour, CurrentPage().textColor);

  struct : NullSaveRecords {
    bool PageUnread() override { return false; }
  } read_before;
  ScenarioServices().saveRecords.Use(&read_before);
  CurrentPage().lineCount = -1;
  DrawPageText(kA);
  ASSERT_EQ(backend.draws.size(), 2u);
  EXPECT_EQ(backend.draws[1].colour, 0xFF00C0FFu);
}

TEST_F(MessageTextFaultsTest, LayoutWorkOfALongLineGrowsNoFasterThanTheLine) {
  // Counted in bytes the fonts measure, not in time: a proportional font measures the text to find
  // its columns, and that must not be redone over the whole rest of the text.
  auto work = [&](std::size_t bytes) {
    TearDown();  // a fresh page each time; the log listener leaves with it
    SetUp();
    SetSetting("TextSpeed", 12);
    backend.proportional = true;
    DrawPageText(std::string(bytes, 'a'));
    EXPECT_GT(backend.draws.size(), 0u);
    return backend.Measured();
  };
  const std::size_t small = work(4 * 1024);
  const std::size_t large = work(16 * 1024);
  EXPECT_LE(large, 5 * small) << small << " bytes measured for 4 KB, " << large << " for 16 KB";
  EXPECT_LT(large, 64u * 16 * 1024);
}

TEST_F(MessageTextFaultsTest, LayoutWorkOfALongRubyBaseGrowsNoFasterThanTheBase) {
  // Revealed glyph by glyph, each at the pen: the pen moves on by the glyph, not by measuring the
  // line again. The base breaks over the window's lines; what is below them is not laid out.
  for (const bool proportional : {false, true}) {
    auto work = [&](std::size_t glyphs) {
      TearDown();
      SetUp();
      SetSetting("TextSpeed", 8);
      backend.proportional = proportional;
      std::string base;
      for (std::size_t i = 0; i < glyphs; ++i) base += kMahou.substr(0, 2);
      DrawPageText("{" + base + "/" + kMahouRuby + "}");
      EXPECT_EQ(CurrentPage().lineCount, 3);
      return backend.Measured();
    };
    const std::size_t small = work(2 * 1024);
    const std::size_t large = work(8 * 1024);
    EXPECT_LE(large, 5 * small) << small << " bytes measured for a 4 KB base, " << large << " for 16 KB"
                                << (proportional ? " (proportional)" : "");
  }
}

// A script saved as UTF-8 (or otherwise not in CP932) is named once, whatever number of its lines
// follow; a script in CP932 or plain ASCII is not.
TEST_F(MessageTextFaultsTest, AScriptNotInCp932IsNamedOnce) {
  struct Case {
    const char* script;
    std::string line;
    const char* said;  // null: nothing is said
  } const cases[] = {
      {"utf8_story", "\xE3\x81\x82\xE3\x81\x84", "reads as UTF-8"},  // "あい" in UTF-8
      {"broken_story", "a\x82", "is not CP932"},                     // a lead byte with nothing after it
      {"cp932_story", kMahou + kNoHon, nullptr},
      {"plain_story", "plain words", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    log_.clear();
    for (int line = 0; line < 3; ++line) CheckScriptTextEncoding(c.script, "_text", c.line);
    std::size_t said = 0;
    for (const std::string& logged : log_) said += logged.find(c.script) != std::string::npos ? 1 : 0;
    EXPECT_EQ(said, c.said ? 1u : 0u);
    if (c.said) {
      EXPECT_TRUE(Logged(c.said));
      EXPECT_TRUE(Logged("encoding looks wrong"));
    }
  }
}

// A character the window cannot draw is named with the page it is on.
TEST_F(MessageTextFaultsTest, AnUndrawableCharacterIsNamedWithItsPage) {
  SetSetting("TextSpeed", 12);
  EXPECT_FALSE(DrawPageText(std::string("ab\x80") + kA, "page 3"));
  EXPECT_TRUE(Logged("page 3: the character 0x80 cannot be drawn"));
  // The text's own warning line stands as for any text that did not lay out.
  EXPECT_TRUE(Logged(std::string("script:_text: warning. ab\x80") + kA));
}

}  // namespace
