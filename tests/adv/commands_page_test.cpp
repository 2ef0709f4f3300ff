// The bodies of the text window, page, wait, branch, save-point and curtain commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "adv/commands/font_factors.h"
#include "adv/commands/page_commands.h"
#include "adv/process/scenario_state.h"
#include "adv/variables/script_variables.h"
#include "app/settings/settings_registry.h"
#include "core/log.h"
#include "device/font/font_description.h"
#include "page_test_support.h"
#include "script/bindings/script_operations.h"

namespace {

// Each test collects every log line from construction to destruction. `log` is declared before
// `listener`, so the vector exists before the callback can write to it, and the destructor removes
// the listener while the vector is still alive.
class CommandsPageTest : public PageFixture {
 protected:
  std::vector<std::string> log;
  int listener = sorvane::AddLogListener([this](std::string_view line) { log.emplace_back(line); });
  ~CommandsPageTest() override { sorvane::RemoveLogListener(listener); }
  // Matches a part of a line, so a test names only the words it cares about and not what the log
  // may put around them.
  bool Logged(const std::string& text) const {
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }
};

TEST_F(CommandsPageTest, FontSetsFaceHeightColourAndTheFactorOfTheFace) {
  // The message size L is 27 here, so a scale of 2 gives a height of 54. The colour arrives as
  // red, green, blue and is packed below a full alpha: 255, 128, 0 becomes FF FF 80 00.
  CmdFont(2.0f, 700, true, false, true, "Sitka Small", 255, 128, 0);
  const PageRecord& r = CurrentPage();
  EXPECT_EQ(sorvane::font::FaceName(r.fontDesc), "Sitka Small");
  EXPECT_EQ(r.fontDesc.lfHeight, 54);  // int(L × 2)
  EXPECT_EQ(r.fontDesc.lfWeight, 700);
  EXPECT_EQ(r.fontDesc.lfItalic, 1);
  EXPECT_EQ(r.fontDesc.lfStrikeOut, 1);
  EXPECT_FLOAT_EQ(r.fontFactor, 0.43f);
  EXPECT_EQ(r.fontQuality, 3);  // the weight differs from the default font's
  EXPECT_EQ(r.textColor, 0xFFFF8000u);
  EXPECT_EQ(r.usesSettingFont, 0);

  // A face that has no factor gets 0. The weight of 700 from the call before does not carry over:
  // a negative weight goes back to the starting weight, 400 here.
  CmdFont(1.0f, -1, false, false, false, "No Such Face", 0, 0, 0);
  EXPECT_FLOAT_EQ(CurrentPage().fontFactor, 0.0f);
  EXPECT_EQ(CurrentPage().fontQuality, 4);
  EXPECT_EQ(CurrentPage().fontDesc.lfWeight, 400);  // kept when negative

  // An empty face name selects the setting font and marks the page as using it; a named face, as
  // in the first call, leaves that mark at 0.
  CmdFont(1.0f, -1, false, false, false, "", 0, 0, 0);
  EXPECT_EQ(CurrentPage().usesSettingFont, 1);
  // The Japanese faces of the table are matched by their CP932 names.
  EXPECT_FLOAT_EQ(FontFactorOfFace("\x8c\xb9\x83\x6d\x8a\x70\x83\x53\x83\x56\x83\x62\x83\x4e Heavy"), 0.34f);
}

// The setting font's weight is the page's starting weight, but the quality asks whether the weight
// differs from the program's default font (400).
TEST_F(CommandsPageTest, TheFontQualityWeighsAgainstTheDefaultFontNotTheSetting) {
  LOGFONTA bold{};
  bold.lfHeight = -25;
  bold.lfWeight = 700;
  std::strcpy(bold.lfFaceName, "Setting Face");
  ASSERT_TRUE(WriteRegistryBinary("main", "MessageFont", &bold, sizeof bold));
  // The weight of -1 lets the setting's 700 through, and 700 against 400 gives quality 3. The next
  // call asks for 400 outright and gets quality 4, although that differs from the setting.
  CmdFont(1.0f, -1, false, false, false, "", 0, 0, 0);
  EXPECT_EQ(CurrentPage().fontDesc.lfWeight, 700);
  EXPECT_EQ(CurrentPage().fontQuality, 3);
  CmdFont(1.0f, 400, false, false, false, "", 0, 0, 0);
  EXPECT_EQ(CurrentPage().fontQuality, 4);
  const char none = 0;  // a value of another size: the default font again
  WriteRegistryBinary("main", "MessageFont", &none, 1);
}

// Converting a float that is not a number or is out of range to an integer is undefined in C++, so
// these scales need a defined result. Both infinities fall back to the plain message size, even
// the negative one, while huge finite scales stop at 4096 and keep their sign.
TEST_F(CommandsPageTest, AFontSizeThatIsNoNumberOrHugeIsHeld) {
  const struct {
    float scale;
    LONG height;
  } cases[] = {
      {std::numeric_limits<float>::quiet_NaN(), 27},  // the message size
      {std::numeric_limits<float>::infinity(), 27},
      {-std::numeric_limits<float>::infinity(), 27},
      {1e30f, 4096},
      {-1e30f, -4096},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    CmdFont(c.scale, -1, false, false, false, "", 0, 0, 0);
    EXPECT_EQ(CurrentPage().fontDesc.lfHeight, c.height);
  }
}

TEST_F(CommandsPageTest, FontFactorFromTheSettingsWinsOverTheTable) {
  const float stored = 1.25f;
  std::uint8_t bytes[4];
  // The setting holds the four raw bytes of the float, not its text.
  std::memcpy(bytes, &stored, 4);
  ASSERT_TRUE(WriteRegistryBinary("v1_font", "Gabriola", bytes, 4));
  CmdFont(1.0f, -1, false, false, false, "Gabriola", 0, 0, 0);
  EXPECT_FLOAT_EQ(CurrentPage().fontFactor, 1.25f);
  const std::uint8_t nan_bytes[4] = {0x00, 0x00, 0xC0, 0x7F};  // not a number: the table's 0.5
  // This value has the right size, so it is turned down for its content alone, and the factor
  // comes from the table again.
  ASSERT_TRUE(WriteRegistryBinary("v1_font", "Gabriola", nan_bytes, 4));
  CmdFont(1.0f, -1, false, false, false, "Gabriola", 0, 0, 0);
  EXPECT_FLOAT_EQ(CurrentPage().fontFactor, 0.5f);
}

TEST_F(CommandsPageTest, NameSetsTheSpeakerAndStartsANewPage) {
  struct : NullLayers {
    void RemoveFace() override { ++removed; }
    int removed = 0;
  } layers;
  ScenarioServices().layers.Use(&layers);
  // A count of 3 stands for a page already in use; the -1 below shows that naming a speaker starts
  // a new one.
  CurrentPage().lineCount = 3;
  CmdName("Ilse");
  EXPECT_EQ(CurrentPage().speakerName, "Ilse");
  EXPECT_EQ(CurrentPage().lineCount, -1);
  CmdName("*");
  EXPECT_TRUE(CurrentPage().speakerName.empty());
  SetVar("Code", 12);
  // "#1" is replaced by a variable's value, here the 12 just stored in "Code". The face is removed
  // on each of the three calls, the one that clears the name included.
  CmdName("#1");
  EXPECT_EQ(CurrentPage().speakerName, "12");
  EXPECT_EQ(layers.removed, 3);
  ScriptVariables().clear();
}

TEST_F(CommandsPageTest, FrameLaysBothWindowsOutAgainOnlyWhenItChanges) {
  // 5 is a marker that no layout leaves behind: a record still holding it was not laid out again.
  for (PageRecord& r : PageRecords()) r.nameTop = r.markY = 5;
  CmdFrame("", "", false);  // the same names: nothing happens
  EXPECT_EQ(PageRecords()[1].nameTop, 5);
  CmdFrame("frame1", "*", false);
  EXPECT_EQ(CurrentPage().frameVariant, "*");
  for (const PageRecord& r : PageRecords()) {
    EXPECT_EQ(r.nameTop, 0);
    EXPECT_EQ(r.markY, 0);
    EXPECT_EQ(r.windowX, -1);
  }
  // Only the force argument can cause the reset here, since both names equal those already set.
  PageRecords()[0].nameTop = 5;
  CmdFrame("frame1", "*", true);  // forced
  EXPECT_EQ(PageRecords()[0].nameTop, 0);
}

TEST_F(CommandsPageTest, WaitWithALayerAsksTheLayers) {
  struct : NullLayers {
    int LayerWaitState(const std::string& name) override { return name == "bg" ? 2 : 0; }
  } layers;
  ScenarioServices().layers.Use(&layers);
  CurrentPage().state = kWindowShown;
  // With a layer named, the result is the layer's own state and the seconds are ignored: the wait
  // time stays 0 despite the 1.0 passed.
  EXPECT_EQ(CmdWait("bg", 1.0, false), 2.0);
  EXPECT_EQ(CmdWait("none", 1.0, false), 0.0);
  EXPECT_EQ(CurrentPage().state, kWindowHidden);  // the window hides at once
  EXPECT_EQ(ScenarioPlay().page.waitTimeMs, 0u);
  CmdWait("", 1.5, false);
  EXPECT_EQ(ScenarioPlay().page.waitTimeMs, 1500u);
  // With effects switched off, the same 1.5 seconds that gave 1500 ms store no wait at all.
  SetSetting("AdvEffectEnable", 0);
  CmdWait("", 1.5, false);
  EXPECT_EQ(ScenarioPlay().page.waitTimeMs, 0u);
}

// The flag has three values: 1 or 0 repeats the argument for a real wait, and -1 goes with a
// negative time, which clears the end whatever the argument says.
TEST_F(CommandsPageTest, StrictWaitSetsTheTimedWaitAndItsFlag) {
  CmdStrictWait(2.0, true);
  EXPECT_GT(ScenarioPlay().timedWait.end, 0.0);
  EXPECT_EQ(ScenarioPlay().timedWait.flag, 1);
  CmdStrictWait(-3.0, true);
  EXPECT_EQ(ScenarioPlay().timedWait.end, 0.0);
  EXPECT_EQ(ScenarioPlay().timedWait.flag, -1);
  CmdStrictWait(1.0, false);
  EXPECT_EQ(ScenarioPlay().timedWait.flag, 0);
}

TEST_F(CommandsPageTest, BranchOutsideItsLabelsIsLogged) {
  // There are 16 labels, so 0 to 15 are valid and 16 and -1 lie just outside. The number must be
  // checked before the array is read. In the message the first 16 is fixed; only the last number
  // is the one passed.
  const char* labels[16] = {};
  CmdBranch(16, labels);
  EXPECT_TRUE(Logged("Branch(16): error no. (16)"));
  CmdBranch(-1, labels);
  EXPECT_TRUE(Logged("Branch(16): error no. (-1)"));
}

TEST_F(CommandsPageTest, SaveMarksTheSavePoint) {
  struct : NullSaveRecords {
    void PushSavePoint(const std::string& label, const char* title, bool) override {
      pushed = label;
      pushed_title = title;
    }
    bool Replaying() override { return replaying; }
    std::string pushed;
    const char* pushed_title = "unset";
    bool replaying = false;
  } records;
  ScenarioServices().saveRecords.Use(&records);
  const std::string& pushed = records.pushed;
  const char* const& pushed_title = records.pushed_title;
  ScenarioPlay().page.pageCounter = 4;
  // Even without a save point the call resets the page counter from 4 to 0 and sets the mark to 1.
  // The label's length is not checked on this path, so 80 characters raise no error.
  CmdSave("*start", "", false);  // saving not enabled: no save point pushed
  EXPECT_TRUE(pushed.empty());
  CmdSave(std::string(80, 'x').c_str(), "", false);  // nor one to refuse
  EXPECT_TRUE(pushed.empty());
  EXPECT_EQ(ScenarioPlay().page.pageCounter, 0);
  EXPECT_EQ(ScenarioPlay().page.savePointMark, 1);
  SetSystemFlag(kFlagSavingEnabled, true);
  // A label longer than a save's header holds is refused before anything changes.
  EXPECT_THROW(CmdSave(("*" + std::string(80, 'x')).c_str(), "Title", false), sorvane::script::ScriptError);
  EXPECT_TRUE(pushed.empty());
  // The mark is still 1 from the calls made before saving was enabled, which shows that the
  // refused call changed nothing.
  EXPECT_EQ(ScenarioPlay().page.savePointMark, 1);
  // So is a label with a control byte, which no save could load back: the error names it.
  for (const auto& [label, fault] : {std::pair<std::string, std::string>{"a\tb", "0x09"},
                                     {"x\x01", "0x01"},
                                     {"del\x7F", "0x7F"},
                                     {"two\nlines", "0x0A"}}) {
    // Caught by hand because the message is checked too: it must quote the label and give the byte
    // in hex.
    try {
      CmdSave(label.c_str(), "Title", false);
      ADD_FAILURE() << "not refused: " << label;
    } catch (const sorvane::script::ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find("the label \"" + label + "\" holds the control byte " + fault),
                std::string::npos)
          << e.what();
    }
  }
  EXPECT_TRUE(pushed.empty());
  // The leading star is dropped before the label is pushed, leaving 31 characters. A successful
  // push also takes the mark from 1 back to 0.
  CmdSave(("*" + std::string(31, 'x')).c_str(), "Title", false);
  EXPECT_EQ(pushed, std::string(31, 'x'));
  EXPECT_STREQ(pushed_title, "Title");
  EXPECT_EQ(ScenarioPlay().page.savePointMark, 0);
  records.replaying = true;
  ScenarioPlay().page.pageCounter = 2;
  // A replay returns before the counter is touched; otherwise the 2 would become 0, as the 4 did
  // above.
  CmdSave("again", "", false);  // nothing while replaying
  EXPECT_EQ(ScenarioPlay().page.pageCounter, 2);
}

TEST_F(CommandsPageTest, CurtainMovesOnlyOnALetterBoxedScreen) {
  struct : NullLayers {
    void Curtain(bool, double seconds) override {
      ++moves;
      // The commands pass -1.0, so a negative time must have become the default of half a second
      // by the time the layers are called.
      EXPECT_EQ(seconds, 0.5);
    }
    int moves = 0;
  } layers;
  ScenarioServices().layers.Use(&layers);
  const int& moves = layers.moves;
  CmdCurtain(true, -1.0);  // 16:9: nothing
  EXPECT_EQ(moves, 0);
  // At a width of 1280, 16:9 needs 720 rows; 800 leaves 80 over, so the screen is letter-boxed and
  // the same command now reaches the layers.
  SetClientSize(1280, 800);
  CmdCurtain(true, -1.0);
  EXPECT_EQ(moves, 1);
  SetClientSize(1280, 720);
}

}  // namespace
