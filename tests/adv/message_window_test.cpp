// Showing and hiding the two message windows, and their fade.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "adv/message/enter_cursor.h"
#include "adv/message/window_state.h"
#include "adv/page/sprite_handle.h"
#include "adv/process/scenario_state.h"
#include "adv/system/save_snapshot.h"
#include "app/files/file_roots.h"
#include "app/files/path_table.h"
#include "core/log.h"
#include "device/plane/d3d_plane.h"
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

// The battle's steps and the scenario commands share one request rule and one memory: under flag 11
// only the first request after it was set goes through, whichever of them makes it.
TEST_F(MessageWindowTest, SnapshotIsAskedForWhileFlagElevenIsClearOrJustSet) {
  struct : NullSaveRecords {
    void RequestSaveSnapshot() override { ::RequestSaveSnapshot(); }
  } records;
  ScenarioServices().saveRecords.Use(&records);
  Snapshot() = SaveSnapshot{};
  const struct {
    bool hold;
    bool from_battle;  // else a scenario command
    bool requested;
  } steps[] = {
      {false, true, true},  {true, true, true},
      {true, true, false},  {false, false, true},  // cleared: a scenario command's request
      {true, true, true},                          // set again: the battle's request is the first after it
      {true, false, false}, {false, true, true},
  };
  int n = 0;
  for (const auto& step : steps) {
    SetSystemFlag(kFlagSnapshotHold, step.hold);
    Snapshot().requested = 0;
    if (step.from_battle)
      RefreshAdvReadyFlag();
    else
      ScenarioServices().saveRecords->RequestSaveSnapshot();
    EXPECT_EQ(Snapshot().requested != 0, step.requested) << "step " << n;
    ++n;
  }
  SetSystemFlag(kFlagSnapshotHold, false);
}

// A message plane whose fade step fails is named in the log with the step's error.
TEST_F(MessageWindowTest, AFailingPlaneStepIsLoggedWithItsError) {
  std::string logged;
  const int listener = sorvane::AddLogListener([&](std::string_view text) { logged.append(text); });
  D3DPlaneRef plane = D3DPlaneRef::Adopt(new D3DPlane());
  plane->name = "MSG WORD";
  plane->update = [](D3DPlane*, void*) -> HRESULT { return E_OUTOFMEMORY; };
  UpdatePlaneLogged(plane.get());
  plane->name.clear();
  UpdatePlaneLogged(plane.get());
  sorvane::RemoveLogListener(listener);
  EXPECT_NE(logged.find("D3DPlane::Update: E_OUTOFMEMORY \"MSG WORD\""), std::string::npos) << logged;
  EXPECT_NE(logged.find("D3DPlane::Update: E_OUTOFMEMORY \"no name\""), std::string::npos) << logged;
}

// The enter cursor's sprite keeps its pixels on a screen of the layout's size and is filtered on a
// scaled one.
TEST_F(MessageWindowTest, TheEnterCursorSpriteIsFilteredOnlyOnAScaledScreen) {
  struct FilterSprite : MessageSprite {
    explicit FilterSprite(int* f) : filter(f) {}
    void SetPosition(float, float) override {}
    void SetScale(float) override {}
    void SetAlpha(float) override {}
    void SetVisible(bool) override {}
    bool Play(const char*, int) override { return true; }
    void Draw() override {}
    void SetFilter(int f) override { *filter = f; }
    int* filter;
  };
  char pattern[] = "/tmp/sorvane_enter_cursor_XXXXXX";
  const std::filesystem::path base = mkdtemp(pattern);
  for (const char* sub : {"game", "user", "config"}) std::filesystem::create_directories(base / sub);
  sorvane::files::SetFileRoots({base / "game", base / "user", base / "config"});
  const std::filesystem::path file = MakeFilePath(6, "%s", "dibo");
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file).put('\n');
  int filter = 0;
  MessageSpriteFactory() = [&filter](const char*) -> std::unique_ptr<MessageSprite> {
    return std::make_unique<FilterSprite>(&filter);
  };
  const struct { int width, height, filter; } cases[] = {{1280, 720, 1}, {1920, 1080, 2}, {640, 360, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    SetClientSize(c.width, c.height);
    MessageText().cursorSprite.reset();
    MessageText().cursorSpriteMissing = false;
    filter = 0;
    CreateEnterCursorSprite();
    ASSERT_NE(MessageText().cursorSprite, nullptr);
    EXPECT_EQ(filter, c.filter);
  }
  MessageText().cursorSprite.reset();
  MessageSpriteFactory() = nullptr;
  SetClientSize(1280, 720);
  sorvane::files::SetFileRoots({});
  std::filesystem::remove_all(base);
}

// The click mark fades in with its window: a window shown again starts clear and so does its mark.
TEST_F(MessageWindowTest, TheEnterCursorFadesWithItsWindow) {
  struct AlphaSprite : MessageSprite {
    explicit AlphaSprite(float* a) : alpha(a) {}
    void SetPosition(float, float) override {}
    void SetScale(float) override {}
    void SetAlpha(float a) override { *alpha = a; }
    void SetVisible(bool) override {}
    bool Play(const char*, int) override { return true; }
    void Draw() override {}
    float* alpha;
  };
  float alpha = -1.0f;
  MessageTextState& m = MessageText();
  m.cursorShow = true;
  m.cursorNoSprite = false;
  m.cursorSprite = std::make_unique<AlphaSprite>(&alpha);
  PageRecords()[CurrentPageRecord].state = kWindowShown;
  const struct { float clock, alpha; } cases[] = {{0.2f, 0.0f}, {0.1f, 128.0f / 255.0f}, {0.0f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clock);
    m.fadeClock = c.clock;
    DrawEnterCursor();
    EXPECT_NEAR(alpha, c.alpha, 1.0 / 255.0);
  }
  m.fadeClock = 0.0f;
  m.cursorSprite.reset();
}

}  // namespace
