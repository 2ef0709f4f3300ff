// The top-level menu stack: the open-menus token and the cores' pause and 0.25 s resume, the
// handler walk (newest first, stopped by a false answer, new menus left for the next frame) and
// Close on a menu that has left the stack.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/shell/process.h"
#include "core/scene/core.h"
#include "system/core_hooks.h"
#include "system/core_link.h"
#include "system_fixture.h"

namespace {

// A menu whose tick answer and reaction the test sets.
class probe_menu_t : public toplevel_menu_ex {
 public:
  probe_menu_t(std::vector<int>* log, int name) : toplevel_menu_ex(false), log_(log), name_(name) {}
  void OnDecide(menu2::CMenu2&, bool, const menu2::Cell*) override {}
  bool WindowMessage(HWND, UINT message, WPARAM, LPARAM) override {
    if (message != kMsgToplevelTick) return true;
    log_->push_back(name_);
    if (on_tick) on_tick();
    return answer;
  }
  bool answer = true;
  std::function<void()> on_tick;

 private:
  std::vector<int>* log_;
  int name_;
};

class ToplevelTest : public system_test::SystemEnv {
 protected:
  void SetUp() override {
    SystemEnv::SetUp();
    sorvane::core::set_host(&host_);
    InstallCoreNotification();
  }
  void TearDown() override {
    SystemEnv::TearDown();
    sorvane::core::set_host(nullptr);
  }
  std::shared_ptr<probe_menu_t> Open(int name) {
    auto m = std::make_shared<probe_menu_t>(&log, name);
    PushToplevelMenu(m);
    return m;
  }
  menu_core_host_t host_;
  std::vector<int> log;
};

TEST_F(ToplevelTest, TokenPausesTheCoresWhileAMenuIsOpenAndTheyResumeAfterAQuarterSecond) {
  sorvane::core::core_t core;
  EXPECT_TRUE(core.runs_now());
  auto older = Open(1);
  auto newer = Open(2);
  ASSERT_TRUE(FindProcess("SystemMenu"));
  EXPECT_FALSE(core.runs_now());
  std::weak_ptr<toplevel_menu_t::caller_t> token = CurrentToplevelToken();
  newer->Close(false);
  newer.reset();
  EXPECT_FALSE(token.expired());  // the older menu still holds the token and the process
  EXPECT_TRUE(FindProcess("SystemMenu"));
  EXPECT_FALSE(core.runs_now());
  older->Close(false);
  older.reset();
  EXPECT_TRUE(token.expired());
  EXPECT_FALSE(FindProcess("SystemMenu"));
  // Fixed steps of 1/30 s: seven leave 0.25 s not yet spent, the eighth resumes the core.
  for (int i = 0; i < 7; ++i) core.advance(1.0 / 30.0);
  EXPECT_FALSE(core.runs_now());
  core.advance(1.0 / 30.0);
  EXPECT_TRUE(core.runs_now());
}

TEST_F(ToplevelTest, CloseAllMarksTheGameReplacedAndACoreMadeDuringTheOpeningWalkIsToldAtTheClose) {
  std::vector<std::pair<bool, int>> told;
  std::unique_ptr<int> late;
  int first = 0;
  SetCoreNotification([&](bool opening, std::uint8_t mark, void* core) {
    told.emplace_back(opening, mark);
    if (opening && !late) {
      late = std::make_unique<int>(0);
      AddSystemMenuCoreHook(late.get());
    }
    (void)core;
  });
  AddSystemMenuCoreHook(&first);
  Open(1);
  Open(2);
  ASSERT_EQ(told.size(), 1u);  // the late core is not told in the walk that listed it
  CloseAllToplevelMenus();
  EXPECT_TRUE(ToplevelMenus().empty());
  ASSERT_EQ(told.size(), 3u);  // both told of the close, with the mark
  EXPECT_EQ(told[1], (std::pair<bool, int>{false, 1}));
  EXPECT_EQ(told[2], (std::pair<bool, int>{false, 1}));
  RemoveSystemMenuCoreHook(&first);
  RemoveSystemMenuCoreHook(late.get());
  EXPECT_FALSE(RemoveSystemMenuCoreHook(&first));
}

TEST_F(ToplevelTest, HandlersRunNewestFirstAndAFalseAnswerStopsOlderMenusAndTheScene) {
  auto a = Open(1);
  auto b = Open(2);
  EXPECT_TRUE(Tick());
  EXPECT_EQ(log, (std::vector<int>{2, 1}));
  log.clear();
  b->answer = false;
  EXPECT_FALSE(Tick());
  EXPECT_EQ(log, (std::vector<int>{2}));
  // A menu opened during the walk gets its first tick next frame; one closed during it is skipped.
  log.clear();
  b->answer = true;
  std::shared_ptr<probe_menu_t> c;
  b->on_tick = [&] {
    c = Open(3);
    a->Close(false);
    a.reset();  // the last reference: the menu's handler is emptied
  };
  EXPECT_TRUE(Tick());
  EXPECT_EQ(log, (std::vector<int>{2}));
  log.clear();
  b->on_tick = nullptr;
  EXPECT_TRUE(Tick());
  EXPECT_EQ(log, (std::vector<int>{3, 2}));
}

TEST_F(ToplevelTest, CloseOnAMenuOffTheStackOnlyStoresTheResult) {
  auto a = Open(1);
  auto b = Open(2);
  EXPECT_TRUE(b->Close(false));
  EXPECT_FALSE(b->Close(true));
  EXPECT_EQ(ToplevelMenus().size(), 1u);
  // The stored result marks the token when the menu goes.
  std::shared_ptr<toplevel_menu_t::caller_t> token = CurrentToplevelToken();
  EXPECT_EQ(token->mark, 0);
  b.reset();
  EXPECT_EQ(token->mark, 1);
}

}  // namespace
