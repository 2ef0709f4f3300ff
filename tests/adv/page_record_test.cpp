// The two page records: defaults and clearing, the current index, and text queued per window.
#include <gtest/gtest.h>

#include "adv/commands/page_commands.h"
#include "adv/message/message_sizes.h"
#include "adv/message/page_text.h"
#include "adv/message/window_font.h"
#include "page_test_support.h"

namespace {

class PageRecordTest : public PageFixture {};

TEST_F(PageRecordTest, ClearPutsEveryFieldBackToItsDefault) {
  PageRecord& r = PageRecords()[0];
  r.frameName = "frame";
  r.frameVariant = "*none";
  r.markX = r.markY = r.nameX = r.textTop = r.textLeft = r.nameTop = 7;
  r.windowX = r.windowY = 3;
  r.nameAlign = 1;
  r.faceRight = 1;
  r.textColor = 0xFF102030u;
  r.usesSettingFont = 0;
  r.state = kWindowShown;
  r.lineCount = 4;
  r.textLines = {"a", "b"};
  r.speakerName = "Ilse";
  r.font = std::make_shared<FixedFont>(27);
  r.Clear();
  EXPECT_TRUE(r.frameName.empty());
  EXPECT_TRUE(r.frameVariant.empty());
  EXPECT_EQ(r.markX + r.markY + r.nameX + r.textTop + r.textLeft + r.nameTop, 0);
  EXPECT_EQ(r.windowX, -1);
  EXPECT_EQ(r.windowY, -1);
  EXPECT_EQ(r.nameAlign, 0);
  EXPECT_EQ(r.faceRight, 0);
  EXPECT_EQ(r.textColor, 0xFFFFFFFFu);
  EXPECT_EQ(r.usesSettingFont, 1);
  EXPECT_EQ(r.state, kWindowHidden);
  EXPECT_EQ(r.lineCount, -1);
  EXPECT_TRUE(r.textLines.empty());
  EXPECT_TRUE(r.speakerName.empty());
  EXPECT_EQ(r.font, nullptr);
  EXPECT_EQ(r.fontDesc.lfHeight, static_cast<LONG>(25 * 1.1));
}

TEST_F(PageRecordTest, TextGoesToTheCurrentWindowOnly) {
  CmdText("lower");
  CurrentPageRecord = 1;
  CmdText("upper one");
  CmdText("upper two");
  EXPECT_EQ(PageRecords()[0].textLines, std::vector<std::string>{"lower"});
  EXPECT_EQ(PageRecords()[1].textLines, (std::vector<std::string>{"upper one", "upper two"}));
  {
    CurrentPageScope scope(0);
    EXPECT_EQ(&CurrentPage(), &PageRecords()[0]);
  }
  EXPECT_EQ(CurrentPageRecord, 1);
}

TEST_F(PageRecordTest, ThePageCommandDrawsTheQueuedLinesAndEmptiesThem) {
  SetSetting("TextSpeed", 12);
  CurrentPageRecord = 1;
  CurrentPage().speakerName = "Ilse";
  CmdText("one");
  CmdText("two");
  CmdPage(1, 0.0, false);
  EXPECT_TRUE(CurrentPage().textLines.empty());
  ASSERT_EQ(backend.draws.size(), 3u);
  for (const GlyphDraw& d : backend.draws) EXPECT_EQ(d.record, 1);
  EXPECT_EQ(backend.draws[0].text, "Ilse");
  EXPECT_EQ(CurrentPage().lineCount, 2);
  EXPECT_TRUE(CurrentPage().speakerName.empty());  // the page command empties it after drawing
  EXPECT_EQ(CurrentPage().state, kWindowShown);
}

TEST_F(PageRecordTest, ResetBringsBothRecordsAndTheIndexBack) {
  CurrentPageRecord = 1;
  PageRecords()[0].lineCount = 3;
  PageRecords()[1].speakerName = "x";
  ResetPagePlay();
  EXPECT_EQ(CurrentPageRecord, 0);
  EXPECT_EQ(PageRecords()[0].lineCount, -1);
  EXPECT_TRUE(PageRecords()[1].speakerName.empty());
}

// The window's own font: made once from the setting at the line pitch; made again on request, the
// old one kept when none can be made, and a window of the setting's font takes its description back.
TEST_F(PageRecordTest, TheWindowFontIsMadeWhenMissingAndMadeAgainOnRequest) {
  const int line = CurrentMessageSizes().L;
  PageRecord& r = CurrentPage();
  ASSERT_FALSE(r.font);
  const std::shared_ptr<MessageFont> made = EnsureMessageFont();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->Height(), line);
  EXPECT_EQ(EnsureMessageFont(), made);  // only when missing
  EXPECT_EQ(backend.fonts.size(), 1u);

  const LOGFONTA setting = r.fontDesc;
  r.fontDesc.lfHeight = 99;
  RecreateMessageFont();
  EXPECT_NE(r.font, made);
  EXPECT_EQ(r.font->Height(), line);
  EXPECT_EQ(r.fontDesc.lfHeight, setting.lfHeight != 0 ? setting.lfHeight : line);

  // A window with a font of its own keeps its description; without a maker the font stays.
  r.usesSettingFont = 0;
  r.fontDesc.lfHeight = 99;
  const std::shared_ptr<MessageFont> kept = r.font;
  SetMessageBackend(nullptr);
  RecreateMessageFont();
  EXPECT_EQ(r.font, kept);
  EXPECT_EQ(r.fontDesc.lfHeight, 99);
}

}  // namespace
