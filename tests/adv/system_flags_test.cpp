// The system flag table: what setting, reading and resetting each flag does, the flags that stand
// for settings and other state, and the acts of the flags that switch skip mode and the windows.
#include <gtest/gtest.h>

#include "adv/engine/scenario_frame.h"
#include "adv/page/page_record.h"
#include "adv/process/system_flags.h"
#include "adv/skip/skip_auto_modes.h"
#include "app/shell/frame.h"
#include "page_test_support.h"

namespace {

class SystemFlagsTest : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    ScenarioServices().skipAuto.Use(&modes);
    ResetGameSystemFlags();
  }
  SkipAutoModes modes;
};

TEST_F(SystemFlagsTest, EveryPlainFlagIsStoredReadAndResetToItsColumn) {
  // The plain flags: set returns the old state, get reads it, reset gives the reset column.
  struct Case {
    int flag;
    bool after_game_reset;
    bool after_flag_reset;
  } const cases[] = {
      {0, true, true},    {1, true, false},   {2, true, true},    {3, false, false},  {4, false, false},
      {5, false, false},  {6, false, false},  {8, false, false},  {11, false, false}, {12, false, false},
      {13, false, false}, {17, false, false}, {18, false, false}, {19, false, false}, {20, false, false},
      {21, false, false}, {24, false, false}, {25, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    EXPECT_EQ(CmdGetSystemFlag(c.flag), c.after_game_reset);
    EXPECT_EQ(CmdSetSystemFlag(c.flag, true), c.after_game_reset);
    EXPECT_TRUE(CmdGetSystemFlag(c.flag));
    EXPECT_TRUE(CmdSetSystemFlag(c.flag, false));
    EXPECT_FALSE(CmdSetSystemFlag(c.flag, false));
    CmdSetSystemFlag(c.flag, true);
    CmdResetSystemFlag(c.flag);
    EXPECT_EQ(CmdGetSystemFlag(c.flag), c.after_flag_reset);
  }
}

TEST_F(SystemFlagsTest, NumbersOutsideTheTableAndTheReadOnlyFlagsChangeNothing) {
  for (int flag : {-1, 26, 1000}) {
    EXPECT_FALSE(CmdSetSystemFlag(flag, true));
    EXPECT_FALSE(CmdGetSystemFlag(flag));
    CmdResetSystemFlag(flag);
  }
  SetSetting("MsgSkipLowCancel", 1);
  EXPECT_TRUE(CmdGetSystemFlag(15));
  EXPECT_FALSE(CmdSetSystemFlag(15, false));  // a setting the flag only reads
  EXPECT_TRUE(CmdGetSystemFlag(15));
  CmdSetSystemFlag(7, true);
  EXPECT_FALSE(CmdGetSystemFlag(7));
}

TEST_F(SystemFlagsTest, SettingFlagsReadTheSettingAndCompareWithOne) {
  SetSetting("AdvEffectEnable", 1);
  EXPECT_TRUE(CmdGetSystemFlag(9));
  EXPECT_TRUE(CmdSetSystemFlag(9, false));
  EXPECT_EQ(sorvane::settings::MainSettingValues().Get("AdvEffectEnable"), 0u);
  CmdResetSystemFlag(9);  // settings are not reset
  EXPECT_FALSE(CmdGetSystemFlag(9));
  SetSetting("MovieSkip", 2);  // another number than 1 reads as off
  EXPECT_FALSE(CmdGetSystemFlag(10));
}

TEST_F(SystemFlagsTest, FlagSeventeenIsTheCurrentPageRecordAndTwentyTwoTheStrictWait) {
  EXPECT_FALSE(CmdSetSystemFlag(17, true));
  EXPECT_EQ(CurrentPageRecord, 1);
  CmdResetSystemFlag(17);
  EXPECT_EQ(CurrentPageRecord, 0);

  ScenarioPlay().timedWait = {0.0, 1};
  EXPECT_FALSE(CmdGetSystemFlag(22));
  ScenarioPlay().timedWait.Expire();
  EXPECT_TRUE(CmdGetSystemFlag(22));
  EXPECT_FALSE(CmdSetSystemFlag(22, false));
  EXPECT_TRUE(CmdGetSystemFlag(22));
  CmdResetSystemFlag(22);
  EXPECT_EQ(ScenarioPlay().timedWait.flag, 0);
}

// Flag 16 sets both frame marks; the frame function finds each once through the scenario's frame
// part (one more pass in the tick, a pass that draws nothing), and clearing the flag takes both back.
TEST_F(SystemFlagsTest, FlagSixteenGivesTheFrameItsTwoMarksOnce) {
  StartScenarioFrame();
  shell::FrameScenario& frame = *shell::FrameScenarioSlot();
  EXPECT_FALSE(CmdSetSystemFlag(16, true));
  EXPECT_TRUE(CmdGetSystemFlag(16));
  EXPECT_TRUE(frame.TakeExtraPass());
  EXPECT_FALSE(frame.TakeExtraPass());
  EXPECT_TRUE(frame.TakeDrawSkip());
  EXPECT_FALSE(frame.TakeDrawSkip());
  EXPECT_FALSE(CmdGetSystemFlag(16));  // the render mark was used up

  CmdSetSystemFlag(16, true);
  EXPECT_TRUE(CmdSetSystemFlag(16, false));  // the previous render mark
  EXPECT_FALSE(frame.TakeExtraPass());
  EXPECT_FALSE(frame.TakeDrawSkip());
  CmdSetSystemFlag(16, true);
  CmdResetSystemFlag(16);
  EXPECT_FALSE(frame.TakeExtraPass());
  EXPECT_FALSE(frame.TakeDrawSkip());
  StopScenarioFrame();
}

TEST_F(SystemFlagsTest, SkipFlagsToggleOnlyOnAChangeAndLocksClearTheModes) {
  SetSetting("MsgSkipUnseen", 1);
  EXPECT_FALSE(CmdSetSystemFlag(23, true));  // toggles: the request is on
  EXPECT_TRUE(CmdGetSystemFlag(23));
  EXPECT_TRUE(CmdGetSystemFlag(14));
  EXPECT_FALSE(CmdSetSystemFlag(14, true));  // already skipping: nothing
  EXPECT_TRUE(CmdGetSystemFlag(23));
  EXPECT_FALSE(CmdSetSystemFlag(14, false));  // toggles off
  EXPECT_FALSE(CmdGetSystemFlag(23));
  EXPECT_FALSE(CmdGetSystemFlag(14));

  CmdSetSystemFlag(23, true);
  CmdSetSystemFlag(4, true);  // skip forbidden clears the request
  EXPECT_FALSE(CmdGetSystemFlag(23));
  CmdResetSystemFlag(4);

  CmdSetSystemFlag(3, true);
  CmdSetSystemFlag(23, true);  // the toggle turns auto off
  EXPECT_FALSE(CmdGetSystemFlag(3));
  CmdSetSystemFlag(3, true);
  CmdSetSystemFlag(8, true);  // the interface lock clears auto and the request
  EXPECT_FALSE(CmdGetSystemFlag(3));
  EXPECT_FALSE(CmdGetSystemFlag(23));
}

TEST_F(SystemFlagsTest, TwoWindowModeClearsBothRecordsOnlyWhenItChanges) {
  for (PageRecord& r : PageRecords()) {
    r.textLines = {"line"};
    r.lineCount = 1;
  }
  CmdSetSystemFlag(19, false);  // no change
  EXPECT_EQ(PageRecords()[1].lineCount, 1);
  CmdSetSystemFlag(19, true);
  for (PageRecord& r : PageRecords()) {
    EXPECT_EQ(r.lineCount, -1);
    EXPECT_TRUE(r.textLines.empty());
  }
}

TEST_F(SystemFlagsTest, EffectsAreSkippedWhileSkippingOrWithEffectsOff) {
  SetSetting("AdvEffectEnable", 1);
  EXPECT_FALSE(IsEffectSkip());
  SetSetting("AdvEffectEnable", 0);
  EXPECT_TRUE(IsEffectSkip());
  SetSetting("AdvEffectEnable", 1);
  SetSetting("MsgSkipUnseen", 1);
  modes.ToggleSkipMode();
  EXPECT_TRUE(IsEffectSkip());
}

}  // namespace
