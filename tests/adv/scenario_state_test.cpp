// The scenario's one place for its state and services: a fresh scenario per scope, and services
// that say once that their part is not in this run instead of answering as if it were.
#include "adv/process/scenario_state.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "adv/system/save_snapshot.h"
#include "core/log.h"

namespace {

class ScenarioStateTest : public ::testing::Test {
 protected:
  ScenarioStateTest() {
    listener_ = sorvane::AddLogListener([this](std::string_view line) { log_.emplace_back(line); });
  }
  ~ScenarioStateTest() override { sorvane::RemoveLogListener(listener_); }
  int Count(const std::string& text) const {
    int n = 0;
    for (const std::string& line : log_) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

  ScenarioScope scope_;
  std::vector<std::string> log_;
  int listener_ = 0;
};

TEST_F(ScenarioStateTest, NullServicesGiveTheNeutralAnswerAndSayOnceTheirPartIsNotInThisRun) {
  scenario_services_t& sc = ScenarioServices();
  EXPECT_FALSE(sc.skipAuto->IsSkipping());
  EXPECT_FALSE(sc.skipAuto->IsAutoMode());
  EXPECT_FALSE(sc.backlog->IsOpen());
  EXPECT_FALSE(sc.voices->IsAnyVoicePlaying());
  EXPECT_FALSE(sc.links->LinksExist());
  EXPECT_TRUE(sc.menus->ScriptMenusClosed());
  EXPECT_FALSE(sc.movieSound->MoviePlaying());
  EXPECT_TRUE(sc.saveRecords->PageUnread());  // no read-text table: every page is unread
  EXPECT_EQ(sc.inputConfig->CancelPadButton(), 1);
  EXPECT_EQ(sc.inputConfig->SkipPadButton(), -1);
  EXPECT_FALSE(sc.layers->DrawScenarioScreen());
  EXPECT_FALSE(sc.windowFrame->ButtonBarInput(0.0, false));
  for (int i = 0; i < 3; ++i) sc.skipAuto->SkipAutoOff();
  EXPECT_EQ(Count("no skip and auto modes in this run"), 1);
  EXPECT_EQ(Count("no backlog in this run"), 1);
  EXPECT_EQ(Count("no links in this run"), 1);
  // One line for each of the eight parts used above that are not in this run (movies and sounds
  // are, and the pad buttons come from the settings).
  EXPECT_EQ(Count(" in this run"), 8);
  EXPECT_EQ(Count("pad button"), 0);
  EXPECT_FALSE(sc.skipAuto.built());
}

TEST_F(ScenarioStateTest, APartReplacesItsNullObject) {
  struct : NullSkipAuto {
    bool IsSkipping() override { return true; }
  } skipping;
  ScenarioServices().skipAuto.Use(&skipping);
  EXPECT_TRUE(ScenarioServices().skipAuto.built());
  EXPECT_TRUE(ScenarioServices().skipAuto->IsSkipping());
  EXPECT_EQ(Count(" in this run"), 0);
  ScenarioServices().skipAuto.Use(nullptr);
  EXPECT_FALSE(ScenarioServices().skipAuto->IsSkipping());
}

TEST_F(ScenarioStateTest, AScopeGivesAFreshScenarioAndPutsTheOldOneBack) {
  ScenarioPlay().page.pageWait = 1;
  ScenarioPlay().advHoldCount = 2;
  ScenarioPlay().timedWait = {5.0, 1};
  {
    ScenarioScope inner;
    EXPECT_EQ(&Scenario(), &inner.scenario());
    EXPECT_EQ(ScenarioPlay().page.pageWait, 0);
    EXPECT_EQ(ScenarioPlay().advHoldCount, 0);
    EXPECT_FALSE(ScenarioPlay().timedWait.Running());
    ScenarioPlay().page.pageCounter = 9;
  }
  EXPECT_EQ(&Scenario(), &scope_.scenario());
  EXPECT_EQ(ScenarioPlay().page.pageWait, 1);
  EXPECT_EQ(ScenarioPlay().page.pageCounter, 0);
  ScenarioPlay().timedWait.Expire();
  EXPECT_EQ(ScenarioPlay().timedWait.flag, -1);
  EXPECT_FALSE(ScenarioPlay().timedWait.Running());
}

// The snapshot request rule's memory is the save snapshot's, which the play state's reset leaves.
TEST_F(ScenarioStateTest, TheResetKeepsTheSnapshotFlagMemory) {
  Snapshot().armed = 0;
  ScenarioPlay().curtainTime = 2.0;
  ResetScenarioPlayState();
  EXPECT_EQ(ScenarioPlay().curtainTime, 0.0);
  EXPECT_EQ(Snapshot().armed, 0);
  Snapshot().armed = 1;
}

}  // namespace
