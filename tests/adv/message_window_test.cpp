// Showing and hiding the two message windows, and their fade.
#include <gtest/gtest.h>

#include "adv/message/window_state.h"
#include "adv/process/scenario_state.h"
#include "page_test_support.h"

namespace {

class MessageWindowTest : public PageFixture {
 protected:
  void States(int lower, int upper) {
    PageRecords()[0].state = lower;
    PageRecords()[1].state = upper;
  }
  std::pair<int, int> States() const { return {PageRecords()[0].state, PageRecords()[1].state}; }
};

TEST_F(MessageWindowTest, HideAndShowFollowTheTwoWindowMode) {
  struct Case {
    bool two_windows;
    int current;
    std::pair<int, int> before;
    bool hide;  // else show
    std::pair<int, int> after;
  } cases[] = {
      {false, 0, {2, 2}, true, {0, 0}},
      {true, 0, {2, 2}, true, {1, 1}},  // the current window shown: shown ones come back later
      {true, 0, {0, 2}, true, {0, 1}},  // the current one hidden: only shown ones wait
      {true, 1, {1, 0}, false, {2, 2}},
      {false, 1, {1, 0}, false, {0, 2}},
  };
  for (const Case& c : cases) {
    SetSystemFlag(kFlagTwoWindows, c.two_windows);
    CurrentPageRecord = c.current;
    States(c.before.first, c.before.second);
    if (c.hide)
      HideMessageWindow(false);
    else
      ShowMessageWindow(false);
    EXPECT_EQ(States(), c.after) << c.two_windows << c.current << c.hide;
  }
}

TEST_F(MessageWindowTest, FadeRunsOverAFifthOfASecondUnlessEffectsAreOff) {
  States(0, 0);
  ShowMessageWindow(false);
  EXPECT_FLOAT_EQ(MessageText().fadeClock, 0.2f);
  EXPECT_EQ(MessageFadeAlpha(0), 0);  // the fade in starts transparent
  MessageText().fadeClock = 0.1f;
  EXPECT_EQ(MessageFadeAlpha(0), 128);
  MessageText().fadeClock = 0.0f;
  EXPECT_EQ(MessageFadeAlpha(0), 255);
  HideMessageWindow(false);
  EXPECT_EQ(MessageFadeAlpha(0), 255);  // the fade out starts opaque
  SetSetting("AdvEffectEnable", 0);
  ShowMessageWindow(false);
  EXPECT_FLOAT_EQ(MessageText().fadeClock, 0.0f);
  ShowMessageWindowNow();
  EXPECT_EQ(CurrentPage().state, kWindowShown);
}

TEST_F(MessageWindowTest, SnapshotIsAskedForWhileFlagElevenIsClearOrJustCleared) {
  struct : NullSaveRecords {
    void RequestSaveSnapshot() override { ++requests; }
    int requests = 0;
  } records;
  ScenarioServices().saveRecords.Use(&records);
  const int& requests = records.requests;
  RefreshAdvReadyFlag();  // clear
  SetSystemFlag(kFlagSnapshotHold, true);
  RefreshAdvReadyFlag();  // set now, clear before
  RefreshAdvReadyFlag();  // set now and before
  SetSystemFlag(kFlagSnapshotHold, false);
  RefreshAdvReadyFlag();
  EXPECT_EQ(requests, 3);
}

}  // namespace
