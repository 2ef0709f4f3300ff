// The system flows: the "system_voice" hook's truth rules over a real Lua state, quick save that
// never asks, the overwrite question, one quit question only, the load failure's restart, over the
// save files of a temporary user folder; and the system menu's entries, F6 over a save screen and
// the toggle.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adv/process/system_flags.h"
#include "app/shell/application_identity.h"
#include "app/shell/messages.h"
#include "app/shell/screen_mode.h"
#include "app/shell/shell_services.h"
#include "core/scene/core.h"
#include "core/scene/core_stack.h"
#include "core/scene/message_hooks.h"
#include "save/save_file_ops.h"
#include "save/save_game.h"
#include "save/save_image_support.h"
#include "save/save_test_support.h"
#include "script/lua_state.h"
#include "script/script_watchdog.h"
#include "system/display_menu.h"
#include "system/message_box.h"
#include "system/system_flows.h"
#include "system/system_menu.h"
#include "system/system_screens_start.h"
#include "system_fixture.h"
#include "vlib/test_support.h"

namespace {

class FlowsTest : public system_test::SystemEnv {
 protected:
  void SetUp() override {
    SystemEnv::SetUp();
    ASSERT_TRUE(lua_.Open());
    SetScriptEngineHost(&lua_);
    // The save files of the temporary user folder, the current save point titled "now".
    std::filesystem::create_directories(base_ / "user" / "save");
    ResetSaveSlotList();
    SetSaveFileFault(nullptr);
    SetScenarioPort(&scenario_);
    CurrentSavePoint() = savetest::FilledSaveImage("now");
    // The window commands reach the flows as in the game.
    StartSystemScreens();
  }
  void TearDown() override {
    StopSystemScreens();
    ShellDisguiseSlot().Use(nullptr);
    SetScriptEngineHost(nullptr);
    SetScenarioPort(nullptr);
    SetSaveFileFault(nullptr);
    CurrentSavePoint() = save_image_t{};
    ResetSaveSlotList();
    SystemEnv::TearDown();
  }
  // A save titled "slot<N>" in each slot.
  static void PutSaves(std::initializer_list<int> slots) {
    for (int slot : slots)
      ASSERT_TRUE(WriteSaveImage(SlotFilePath(slot), savetest::FilledSaveImage("slot" + std::to_string(slot)), true));
    RefreshSaveSlotList(true);
  }
  static std::string TitleOf(int slot) { return savetest::SlotFileTitle(slot); }
  void Run(const char* chunk) { ASSERT_TRUE(lua_.DoBuffer(chunk, std::strlen(chunk), "test")); }
  // The texts of the open boxes, newest first.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& m : ToplevelMenus()) {
      std::string text;
      for (const menu2::CMenu2Item& item : m->menu().Items()) text += item.caption + "/";
      out.push_back(text);
    }
    return out;
  }
  static void Answer(int answer) {
    auto box = std::dynamic_pointer_cast<messagebox_t>(ToplevelMenus().front());
    ASSERT_TRUE(box);
    box->Finish(answer);
  }

  LuaState lua_;
  savetest::FakeScenario scenario_;
};

TEST_F(FlowsTest, SystemVoiceAnswersByTheTruthOfTheLastValueReturned) {
  struct row_t {
    const char* hook;
    bool handled;
    const char* error = nullptr;  // the script error the call reports, naming the chunk and line
  };
  const row_t rows[] = {
      {"system_voice = nil", false},
      {"system_voice = {}", false},
      {"system_voice = { post_save = 1 }", false},
      {"system_voice = { post_save = function() end }", true},  // nothing returned: the table counts
      {"system_voice = { post_save = function() return false end }", false},
      {"system_voice = { post_save = function() return nil end }", false},
      {"system_voice = { post_save = function() return false, true end }", true},
      {"system_voice = { post_save = function() return true, false end }", false},
      {"system_voice = { post_save = function() error('x') end }", false,
       "calling function<system_voice.post_save> : SCRIPT RUNTIME ERROR : [string \"test\"]:1: x"},
      {"system_voice = { post_save = function() local t = nil; return t.x end }", false,
       "SCRIPT RUNTIME ERROR : [string \"test\"]:1: attempt to index local 't'"},
  };
  for (const row_t& r : rows) {
    Run(r.hook);
    sounds.clear();
    const int top = lua_gettop(lua_.state);
    vlib_test::log_capture_t log;
    EXPECT_EQ(CallSystemVoice("post_save", "se001"), r.handled) << r.hook;
    if (r.error) {
      EXPECT_NE(log.text().find(r.error), std::string::npos) << r.hook << "\n" << log.text();
      EXPECT_EQ(ScriptErrorCount, 1) << r.hook;
    } else {
      EXPECT_EQ(log.text(), "") << r.hook;
      EXPECT_EQ(ScriptErrorCount, 0) << r.hook;
    }
    EXPECT_EQ(sounds, r.handled ? std::vector<std::string>{} : std::vector<std::string>{"se001"}) << r.hook;
    EXPECT_EQ(lua_gettop(lua_.state), top) << r.hook;
  }
}

TEST_F(FlowsTest, ASystemVoiceHookThatRunsOnIsEndedByTheScriptWatchdog) {
  Run("system_voice = { post_save = function() for i = 1, 1000000 do end end }");
  // A test clock that moves one second per look, and a limit of three seconds.
  double seconds = 0.0;
  sorvane::script::SetScriptClock([&seconds] { return seconds += 1.0; });
  sorvane::script::SetScriptTimeLimit(3);
  sounds.clear();
  const int top = lua_gettop(lua_.state);
  vlib_test::log_capture_t log;
  EXPECT_FALSE(CallSystemVoice("post_save", "se001"));
  EXPECT_EQ(sounds, std::vector<std::string>{"se001"});
  EXPECT_EQ(lua_gettop(lua_.state), top);
  // Said as the script error it is, at the hook's line.
  EXPECT_NE(log.text().find("calling function<system_voice.post_save> : SCRIPT RUNTIME ERROR : test:1: "
                            "script call ended: it ran for more than"),
            std::string::npos)
      << log.text();
  EXPECT_EQ(ScriptErrorCount, 1);
  sorvane::script::SetScriptTimeLimit(0);
  sorvane::script::SetScriptClock(nullptr);
}

TEST_F(FlowsTest, QuickSaveNeverAsksAndShowsNoNotice) {
  PutSaves({0});
  Run("asked = 0 system_voice = { pre_save_no_ask = function() asked = asked + 1 return false end }");
  RunSaveLoadCommand(40400, -1, -1);
  EXPECT_EQ(TitleOf(0), "now");
  std::filesystem::remove(SlotFilePath(0));
  RunSaveLoadCommand(40400, -1, -1);
  EXPECT_EQ(TitleOf(0), "now");
  EXPECT_TRUE(ToplevelMenus().empty());
  EXPECT_EQ(sounds, (std::vector<std::string>{"se001", "se001"}));
  lua_getfield(lua_.state, LUA_GLOBALSINDEX, "asked");
  EXPECT_EQ(lua_tointeger(lua_.state, -1), 2);
  lua_pop(lua_.state, 1);
}

TEST_F(FlowsTest, SavingOverAValidSlotAsksAndANoAnswerSavesNothing) {
  PutSaves({2});
  int result = 99;
  SaveAndNotify(2, 0, false, 0, 0, true, [&](int r) { result = r; });
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find(GameText("上書き保存します。よろしいですか？")), std::string::npos);
  // The slot is named by its file number (slot 2 is save003.dat) and its save's title.
  EXPECT_NE(Boxes()[0].find(GameText("003『slot2』に")), std::string::npos);
  Answer(kAnswerNo);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(TitleOf(2), "slot2");
  // An empty slot is saved at once, with the success notice.
  SaveAndNotify(5, 0, false, 0, 0, true, [&](int r) { result = r; });
  EXPECT_EQ(TitleOf(5), "now");
  EXPECT_EQ(result, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], GameText("ゲームデータを保存しました。/"));
}

TEST_F(FlowsTest, AFailedSaveAlwaysWarnsAndAFailedLoadRestartsOnDismissalOnlyAfterTheReset) {
  SetSaveFileFault([](const char* operation, const std::string&) { return std::strcmp(operation, "write") == 0; });
  RunSaveLoadCommand(40401, -1, -1);
  EXPECT_EQ(TitleOf(1), "<none>");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], GameText("ゲームデータの保存に失敗しました。/"));
  Answer(kAnswerOk);
  SetSaveFileFault(nullptr);
  struct restart_t : NullShellSystemCommands {
    void RestartGame() override { ++restarts; }
    int restarts = 0;
  } restart;
  ShellSystemCommandsSlot().Use(&restart);
  // Slot 4's script block is none the scenario reads; slot 5's label is none a save point has.
  PutSaves({4});
  save_image_t refused = savetest::FilledSaveImage("refused");
  SetHeaderText(refused.header.label, "two\nlines");
  ASSERT_TRUE(WriteSaveImage(SlotFilePath(5), refused, true));
  // Slot 6 holds a save of a format this program does not know.
  save_image_t later = savetest::FilledSaveImage("later");
  later.header.version = kSaveFormatVersion + 1;
  ASSERT_TRUE(WriteSaveImage(SlotFilePath(6), later, true));
  const struct {
    const char* what;
    int command;
    int restarts;  // resets of the game by the load, and restarts after the notice
  } cases[] = {
      // Refused before the game was reset: the player stays where they were.
      {"no save in the slot", 40203, 0},
      {"a label no save point has", 40205, 0},
      {"a format this program does not know", 40206, 0},
      // Failed after the reset: the game starts again.
      {"a script state that does not restore", 40204, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restart.restarts = 0;
    const int resets = scenario_.resets;
    EXPECT_TRUE(RunSaveLoadCommand(c.command, -1, 0));
    EXPECT_EQ(scenario_.resets - resets, c.restarts);
    // One notice: the load flow's own, none of the load's.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], GameText("ゲームデータのロードに失敗しました。/"));
    EXPECT_TRUE(scenario_.notices.empty());
    Answer(kAnswerOk);
    DispatchPendingMessages();
    EXPECT_EQ(restart.restarts, c.restarts);
  }
  // A command without a slot is refused.
  sounds.clear();
  EXPECT_FALSE(RunSaveLoadCommand(41999, 0, 0));
  EXPECT_EQ(sounds, (std::vector<std::string>{"se003"}));
}

// The return-to-title question is captioned with the description of the program's version block,
// as the system dialog a playing movie sends it to shows.
TEST_F(FlowsTest, TheReturnToTitleQuestionIsCaptionedWithTheProgramsDescription) {
  struct window_t : SystemWindow {
    int ShowDialog(const std::string& text, const std::string& caption, unsigned) override {
      asked.push_back(text + "|" + caption);
      return kAnswerNo;
    }
    void Hide() override {}
    std::vector<std::string> asked;
  } window;
  SystemWindowSlot().Use(&window);
  recorded_.movie_playing = true;
  RunRestartFlow();
  DispatchPendingMessages();
  EXPECT_EQ(window.asked, std::vector<std::string>{GameText("タイトルに戻ってもよろしいですか？") + "|" +
                                                   GetVersionFileDescription()});
  EXPECT_TRUE(ToplevelMenus().empty());
}

TEST_F(FlowsTest, ClosingTwiceShowsOneQuitQuestionAndNoReturnsToTheGame) {
  SendMessage(MainWindow(), WM_CLOSE, 0, 0);
  SendMessage(MainWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(ToplevelMenus().size(), 1u);
  EXPECT_TRUE(IsQuitBoxOpen());
  Answer(kAnswerNo);
  DispatchPendingMessages();
  EXPECT_FALSE(QuitRequested());
  EXPECT_TRUE(ToplevelMenus().empty());
  SendMessage(MainWindow(), WM_CLOSE, 0, 0);
  Answer(kAnswerYes);
  DispatchPendingMessages();
  EXPECT_TRUE(QuitRequested());
}

// A farewell voice that speaks after "Yes": the program waits for the rest of that voice (the window
// gone in window mode) before it ends; without a voice it ends at once.
TEST_F(FlowsTest, TheQuitWaitsForTheFarewellVoiceToEnd) {
  struct row_t {
    const char* hook;
    bool full_screen;
    std::vector<WPARAM> waits;
    int hidden;
  };
  struct voice_t : NullVoices {
    double VoiceTimeLeft() override { return 1.2504; }
  } voice;
  struct window_t : NullSystemWindow {
    void Hide() override { ++hidden; }
    int hidden = 0;
  } window;
  ScenarioServices().voices.Use(&voice);
  SystemWindowSlot().Use(&window);
  SetScreenModeSwitcher([](int) { return true; });
  // The waits are seen, first of all messages, and kept from sleeping.
  struct wait_watch_t : NullShellDisguise {
    int Message(HWND, UINT message, WPARAM wparam, LPARAM lparam) override {
      if (message != kMsgWait) return 1;
      if (lparam == 1) waits.push_back(wparam);
      return 0;
    }
    std::vector<WPARAM> waits;
  } watch;
  ShellDisguiseSlot().Use(&watch);
  const row_t rows[] = {
      {"system_voice = { post_quit = function() end }", false, {1250}, 1},
      {"system_voice = { post_quit = function() end }", true, {1250}, 0},
      {"system_voice = { post_quit = function() return false end }", false, {}, 0},
  };
  for (const row_t& r : rows) {
    Run(r.hook);
    ResetQuitState();
    window.hidden = 0;
    watch.waits.clear();
    ASSERT_TRUE(ChangeScreenMode(r.full_screen ? 1 : 0));
    RunPostQuit(kAnswerYes);
    DispatchPendingMessages();
    EXPECT_TRUE(QuitRequested()) << r.hook;
    EXPECT_EQ(watch.waits, r.waits) << r.hook;
    EXPECT_EQ(window.hidden, r.hidden) << r.hook;
  }
  ChangeScreenMode(0);
  SetScreenModeSwitcher(nullptr);
  ScenarioServices().voices.Use(nullptr);
}

TEST_F(FlowsTest, SystemMenuEntriesFollowTheSystemFlags) {
  SetSystemFlag(kSystemFlagSaveAllowed, true);
  SetSystemFlag(kSystemFlagLoadAllowed, false);
  SetSystemFlag(kSystemFlagTitleAllowed, true);
  ASSERT_TRUE(ToggleSystemMenu());
  auto& items = ToplevelMenus().front()->menu().Items();
  std::vector<int> ids;
  for (const menu2::CMenu2Item& item : items) {
    ids.push_back(item.Id());
    EXPECT_EQ(item.userValue, 0) << "an id is no outline colour";
  }
  EXPECT_EQ(ids, (std::vector<int>{1, 0, 4, 5, 6, 7, 3}));
  EXPECT_TRUE(items[1].value.is_empty());  // a disabled entry carries no id
  EXPECT_EQ(items[1].colour, kSystemMenuDisabled);
  EXPECT_EQ(items[2].caption, GameText("フルスクリーンにする"));
  // Deciding the disabled "ロード" is refused and keeps the menu.
  sounds.clear();
  menu2::Cell load{0, 1};
  ToplevelMenus().front()->OnDecide(ToplevelMenus().front()->menu(), true, &load);
  EXPECT_EQ(sounds, (std::vector<std::string>{"se003"}));
  EXPECT_EQ(ToplevelMenus().size(), 1u);
  // "ゲーム終了" asks through WM_CLOSE, with the menu's flag on the question.
  menu2::Cell quit{0, 5};
  ToplevelMenus().front()->OnDecide(ToplevelMenus().front()->menu(), true, &quit);
  DispatchPendingMessages();
  ASSERT_EQ(ToplevelMenus().size(), 2u);
  EXPECT_TRUE(IsQuitBoxOpen());
  EXPECT_TRUE(ToplevelMenus().front()->system_menu());
  Answer(kAnswerNo);
  EXPECT_EQ(ToplevelMenus().size(), 1u);
  EXPECT_TRUE(ToggleSystemMenu());  // F6 with only the system menu open closes it
  EXPECT_TRUE(ToplevelMenus().empty());
}

class probe_screen_t : public save_load_menu_t {
 public:
  explicit probe_screen_t(bool flag) : save_load_menu_t(flag) {}
  void OnDecide(menu2::CMenu2&, bool, const menu2::Cell*) override {}
};

TEST_F(FlowsTest, F6IsRefusedOverASaveScreenOpenedFromTheSystemMenu) {
  SetSystemFlag(kSystemFlagSaveAllowed, true);
  struct maker_t : NullSaveLoadScreenMaker {
    std::shared_ptr<save_load_menu_t> MakeSaveMenu(bool flag, bool) override {
      return std::make_shared<probe_screen_t>(flag);
    }
  } maker;
  SaveLoadScreensSlot().Use(&maker);
  SendMessage(MainWindow(), WM_COMMAND, kCmdSystemMenu, 0);
  menu2::Cell save{0, 0};
  ToplevelMenus().front()->OnDecide(ToplevelMenus().front()->menu(), true, &save);
  ASSERT_EQ(ToplevelMenus().size(), 2u);
  EXPECT_TRUE(IsSaveLoadMenuOpen());
  EXPECT_FALSE(IsSystemMenuAvailable());
  sounds.clear();
  SendMessage(MainWindow(), WM_COMMAND, kCmdSystemMenu, 0);
  EXPECT_EQ(sounds, (std::vector<std::string>{"se003"}));
  EXPECT_EQ(ToplevelMenus().size(), 2u);
  // A second save screen is not opened over the first.
  EXPECT_FALSE(OpenSaveMenu(true, false));
  SaveLoadScreensSlot().Use(nullptr);
}

// The quick save and quick load commands (F7, F8) act only as their window-menu entries would be
// enabled: by the story's flags, with no save or load screen and no message box open, and the quick
// load with a save in slot 0. Otherwise they only sound refused: no question, no file written.
TEST_F(FlowsTest, QuickSaveAndQuickLoadActOnlyAsTheirMenuEntriesWouldBeEnabled) {
  enum open_t { kNothing, kSaveScreen, kQuestion };
  const struct {
    const char* what;
    bool load_allowed, save_allowed, quick_save;
    open_t open;
    bool saves, asks;
  } rows[] = {
      {"both allowed, a quick save", true, true, true, kNothing, true, true},
      {"no quick save yet", true, true, false, kNothing, true, false},
      {"loading forbidden", false, true, true, kNothing, true, false},
      {"saving forbidden", true, false, true, kNothing, false, true},
      {"a save screen open", true, true, true, kSaveScreen, false, false},
      {"a question open", true, true, true, kQuestion, false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    CloseAllToplevelMenus();
    std::filesystem::remove(SlotFilePath(0));
    RefreshSaveSlotList(true);
    if (r.quick_save) PutSaves({0});
    SetSystemFlag(kSystemFlagLoadAllowed, r.load_allowed);
    SetSystemFlag(kSystemFlagSaveAllowed, r.save_allowed);
    if (r.open == kSaveScreen) PushToplevelMenu(std::make_shared<probe_screen_t>(false));
    if (r.open == kQuestion)
      PushToplevelMenu(std::make_shared<messagebox_t>(false, "?", "?", kMessageBoxYesNo, nullptr));
    const std::size_t open = ToplevelMenus().size();
    const std::string before = TitleOf(0);

    sounds.clear();
    SendMessage(MainWindow(), WM_COMMAND, kCmdQuickLoad, 0);
    EXPECT_EQ(sounds, std::vector<std::string>{r.asks ? "se001" : "se003"});
    ASSERT_EQ(ToplevelMenus().size(), open + (r.asks ? 1 : 0));
    if (r.asks) {
      EXPECT_NE(Boxes()[0].find(GameText("ロードします。よろしいですか？")), std::string::npos);
      Answer(kAnswerNo);
    }

    sounds.clear();
    SendMessage(MainWindow(), WM_COMMAND, kCmdQuickSave, 0);
    EXPECT_EQ(TitleOf(0), r.saves ? "now" : before);
    EXPECT_EQ(sounds, std::vector<std::string>{r.saves ? "se001" : "se003"});
    EXPECT_EQ(ToplevelMenus().size(), open);
  }
  CloseAllToplevelMenus();
}

}  // namespace

namespace {

TEST_F(FlowsTest, TheSettingsEntryClosesEveryMenuAndOpensTheDisplayMenuWhichSwitchesTheMode) {
  std::vector<int> modes;
  SetScreenModeSwitcher([&](int mode) {
    modes.push_back(mode);
    return true;
  });
  ASSERT_TRUE(OpenSystemMenu());
  menu2::Cell settings{0, 3};
  ToplevelMenus().front()->OnDecide(ToplevelMenus().front()->menu(), true, &settings);
  EXPECT_TRUE(ToplevelMenus().empty());
  DispatchPendingMessages();
  ASSERT_EQ(ToplevelMenus().size(), 1u);
  toplevel_menu_t& menu = *ToplevelMenus().front();
  EXPECT_EQ(menu.menu().GetCursorItem()->Id(), 1);  // the current mode, window, under the cursor
  menu2::Cell full_screen{0, 1};
  menu.OnDecide(menu.menu(), true, &full_screen);
  EXPECT_TRUE(modes.empty());  // the switch waits for the next tick
  Tick();
  EXPECT_EQ(modes, (std::vector<int>{1}));
  EXPECT_EQ(ToplevelMenus().size(), 1u);  // the menu stays for the next choice
  menu.OnDecide(menu.menu(), false, nullptr);
  EXPECT_TRUE(ToplevelMenus().empty());
  ChangeScreenMode(0);
  SetScreenModeSwitcher(nullptr);
}

// A changed display setting is told to the scene in front: its settings hooks run (once per change),
// whether the display menu or the window command changed it.
TEST_F(FlowsTest, AChangedDisplaySettingRunsTheSettingsHooksOfTheSceneInFront) {
  SetScreenModeSwitcher([](int) { return true; });
  const auto scene = std::make_shared<sorvane::core::core_t>();
  sorvane::core::core_stack().push(scene);
  int heard = 0;
  const std::shared_ptr<void> hook = sorvane::core::hook_message(*scene, kMsgSettingsChanged, [&] { ++heard; });
  ASSERT_TRUE(OpenDisplayMenu(CurrentScreenMode()));
  toplevel_menu_t& menu = *ToplevelMenus().front();
  for (int row : {1, 1, 0}) {  // full screen, full screen again (no change), a window
    menu2::Cell cell{0, row};
    menu.OnDecide(menu.menu(), true, &cell);
    Tick();
    DispatchPendingMessages();
  }
  EXPECT_EQ(heard, 2);
  menu.OnDecide(menu.menu(), false, nullptr);
  SendMessage(MainWindow(), WM_COMMAND, kCmdToggleFullScreen, 0);
  DispatchPendingMessages();
  EXPECT_EQ(heard, 3);
  ChangeScreenMode(0);
  sorvane::core::core_stack().remove(*scene);
  SetScreenModeSwitcher(nullptr);
}

}  // namespace
