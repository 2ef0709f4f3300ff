// Saving and loading the sample game through the save wiring: played to its third page, saved to
// the quick slot by its window command, started afresh and loaded by the load command; the third
// page's text is on screen again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "adv/engine/lua_script.h"
#include "adv/engine/script_engine.h"
#include "adv/engine/script_path.h"
#include "adv/replay/save_state_dump.h"
#include "adv/replay/saved_game_header.h"
#include "adv/reset/scenario_reset.h"
#include "adv/sample_game_fixture.h"
#include "adv/system/system_commands.h"
#include "adv/variables/script_variables.h"
#include "save/save_game.h"
#include "save/save_image.h"
#include "save/save_paths.h"
#include "save/scenario_port.h"
#include "save/slot_table.h"
#include "script/lua_api.h"
#include "system/message_box.h"
#include "system/scenario_save_port.h"
#include "system/scenario_system_screens.h"
#include "system/system_flows.h"
#include "system/system_services.h"
#include "system/toplevel_menu.h"

namespace {

namespace fs = std::filesystem;

class SaveLoadGameTest : public advtest::SampleGameTest {
 protected:
  void SetUp() override {
    SampleGameTest::SetUp();
    ResetSaveSlotList();
    CurrentSavePoint() = save_image_t{};
    StartScenarioSavePort();
    StartScenarioSystemScreens();
  }
  void TearDown() override {
    StopScenarioSystemScreens();
    SetScenarioPort(nullptr);
    SampleGameTest::TearDown();
    ResetSaveSlotList();
    LastSavedGameHeader() = SavedGameHeader{};
  }
};

TEST_F(SaveLoadGameTest, TheThirdPageComesBackFromTheQuickSlot) {
  ASSERT_TRUE(StartStory()) << log_;
  for (int page = 1; page < 3; ++page) ASSERT_TRUE(RunScript()) << log_;
  const std::string third_page = "The board shows a station nobody remembers.";
  ASSERT_NE(PageText().find(third_page), std::string::npos);

  // No save point (the story's own, made at its start, forgotten): the save command writes nothing.
  CurrentSavePoint() = save_image_t{};
  RunSaveLoadCommand(kSaveCommandBase, -1, -1);
  EXPECT_FALSE(fs::exists(SlotFilePath(0)));
  CloseAllToplevelMenus();  // its failure notice (the game closes the menus before a reset itself)
  // The save point of the scene's start, saved to the quick slot by its command.
  ASSERT_EQ(PushGameData("Platform", kStoryLabel, false, true, false, kSaveTargetCurrent, nullptr), 0) << log_;
  RunSaveLoadCommand(kSaveCommandBase, -1, -1);
  ASSERT_TRUE(fs::exists(SlotFilePath(0))) << log_;
  EXPECT_TRUE(SlotRecord(0).valid);

  // A fresh start, then the load command of the quick slot.
  ResetGameState();
  ResetSaveSlotList();
  backend.draws.clear();
  RunSaveLoadCommand(kLoadCommandBase, -1, -1);
  EXPECT_EQ(ScriptErrorCount, 0) << log_;
  EXPECT_EQ(ScenarioPlay().page.pageCounter, 3);
  const std::string drawn = PageText();
  EXPECT_NE(drawn.find(third_page), std::string::npos) << drawn;
  EXPECT_EQ(drawn.find("Keep the ticket"), std::string::npos);  // page four is not reached
  EXPECT_EQ(AutoSlotState().last_loaded, 0);
}

// A script that loads a game: the load resets the game and its Lua state, which must not happen
// under the script still running in it. The script's call ends first; the load follows at the
// frame boundary, and the loaded game runs on.
TEST_F(SaveLoadGameTest, AScriptLoadsAGameWithoutLosingTheStateUnderItself) {
  ASSERT_TRUE(StartStory()) << log_;
  for (int page = 1; page < 3; ++page) ASSERT_TRUE(RunScript()) << log_;
  ASSERT_EQ(PushGameData("Platform", kStoryLabel, false, true, false, kSaveTargetCurrent, nullptr), 0) << log_;
  RunSaveLoadCommand(kSaveCommandBase, -1, -1);
  ASSERT_TRUE(fs::exists(SlotFilePath(0))) << log_;
  ResetGameState();
  ResetSaveSlotList();

  LuaScript* engine = GetLuaScript();
  ASSERT_NE(engine, nullptr);
  const char* code = "_LoadGameData(0, false)\nloaded_after = 'the script ran on'\n";
  ASSERT_TRUE(engine->lua.DoBuffer(code, std::strlen(code), "=loader")) << log_;
  EXPECT_EQ(GetLuaScript(), engine);  // nothing was reset under the script
  EXPECT_EQ(ScenarioPlay().page.pageCounter, 0);
  EXPECT_TRUE(RunPendingLoadGameData());
  EXPECT_FALSE(RunPendingLoadGameData());
  EXPECT_EQ(ScriptErrorCount, 0) << log_;
  EXPECT_EQ(ScenarioPlay().page.pageCounter, 3);
  EXPECT_NE(PageText().find("The board shows a station nobody remembers."), std::string::npos);
  EXPECT_EQ(AutoSlotState().last_loaded, 0);
}

// The label `_saved_label` gives a script: the save point of the game saved or loaded last, also
// after saving another one, as the script reads it with tostring (a reference kept from before reads
// the new label); the save-state dump (Shift + Print Screen) prints that game's header.
TEST_F(SaveLoadGameTest, SavedLabelAndDumpFollowTheLastSaveOrLoad) {
  ASSERT_TRUE(StartStory()) << log_;
  const auto saved_label = [] {
    lua_State* state = GetLuaScript()->lua.state;
    constexpr char kRead[] =
        "kept_label = kept_label or _saved_label()\n"
        "return tostring(_saved_label()), tostring(kept_label)";
    EXPECT_EQ(luaL_loadbuffer(state, kRead, sizeof(kRead) - 1, "=read"), 0);
    lua_call(state, 0, 2);
    std::string label = lua_tostring(state, -2);
    EXPECT_EQ(label, lua_tostring(state, -1)) << "a reference kept reads the label as it is now";
    lua_pop(state, 2);
    lua_getglobal(state, "_saved_label");
    lua_call(state, 0, 1);
    const auto* text = static_cast<const char*>(tolua_tousertype(state, -1, nullptr));
    EXPECT_EQ(label, text != nullptr ? text : "(null)");
    lua_pop(state, 1);
    return label;
  };
  struct step_t {
    const char* title;
    const char* label;
    int slot;
  } const saves[] = {{"Platform", kStoryLabel, 1}, {"Tunnel", "tunnel", 2}};
  for (const step_t& save : saves) {
    ASSERT_EQ(PushGameData(save.title, save.label, false, true, false, kSaveTargetCurrent, nullptr), 0) << log_;
    ASSERT_EQ(SaveGameData(kSaveCommandBase + save.slot, false, true), 0) << log_;
    EXPECT_EQ(saved_label(), save.label);
  }
  ResetGameState();
  ASSERT_EQ(LoadGameData(kLoadCommandBase + 1, false), 0) << log_;
  EXPECT_EQ(saved_label(), kStoryLabel);

  log_.clear();
  DumpSaveState();
  for (const char* line : {"AutoSave   : Platform", "version    : 5", "ProductName: ombrel_11", "filename   : trial",
                           "label      : story"})
    EXPECT_NE(log_.find(line), std::string::npos) << line << "\n" << log_;
}

// Saving over a used player slot with the question on asks through the window's system dialog: the
// overwrite text, caption 確認, OK and Cancel with Cancel the default. Cancel leaves the file alone
// and answers 5; OK writes.
TEST_F(SaveLoadGameTest, SavingOverAPlayersSaveAsksOkOrCancelAndCancelKeepsTheFile) {
  struct window_t : SystemWindow {
    int ShowDialog(const std::string& text, const std::string& caption, unsigned style) override {
      asked.push_back({text, caption, style});
      return answer;
    }
    void Hide() override {}
    struct asked_t {
      std::string text, caption;
      unsigned style;
    };
    std::vector<asked_t> asked;
    int answer = kAnswerCancel;
  } window;
  SystemWindowSlot().Use(&window);
  ASSERT_TRUE(StartStory()) << log_;
  ASSERT_EQ(PushGameData("Old", kStoryLabel, false, true, false, kSaveTargetCurrent, nullptr), 0) << log_;
  ASSERT_EQ(SaveGameData(kSaveCommandBase + 3, false, true), 0) << log_;
  EXPECT_TRUE(window.asked.empty());  // forced: no question
  ASSERT_EQ(PushGameData("New", kStoryLabel, false, true, false, kSaveTargetCurrent, nullptr), 0) << log_;

  EXPECT_EQ(SaveGameData(kSaveCommandBase + 3, true, false), 5);
  ASSERT_EQ(window.asked.size(), 1u);
  char number[8];
  std::snprintf(number, sizeof number, "%03d", SlotFileNumber(3));
  const std::string question =
      GameText((std::string("   『New』を\r\n") + number + "『Old』に\r\n上書き保存します。よろしいですか？").c_str());
  EXPECT_EQ(window.asked[0].text, question);
  EXPECT_EQ(window.asked[0].caption, GameText("確認"));
  EXPECT_EQ(window.asked[0].style & 0xFu, kMessageBoxOkCancel);
  EXPECT_EQ(window.asked[0].style & kMessageBoxDefaultButtonMask, 0x100u);  // Cancel, the second button
  save_image_t kept;
  ASSERT_TRUE(ReadSaveImage(SlotFilePath(3), kept));
  EXPECT_EQ(HeaderText(kept.header.title), "Old");

  window.answer = kAnswerOk;
  EXPECT_EQ(SaveGameData(kSaveCommandBase + 3, true, false), 0);
  ASSERT_TRUE(ReadSaveImage(SlotFilePath(3), kept));
  EXPECT_EQ(HeaderText(kept.header.title), "New");
  CloseAllToplevelMenus();  // the saved notice
  SystemWindowSlot().Use(nullptr);
}

// A load asked to show its error, of a slot that holds nothing, warns in the game's own box.
TEST_F(SaveLoadGameTest, AFailedLoadShowingItsErrorOpensAWarningBox) {
  EXPECT_EQ(LoadGameData(kLoadCommandBase + 5, true), 1);
  EXPECT_TRUE(IsMessageBoxOpen());
  CloseAllToplevelMenus();
}

// `_RedefinitionMemoryVar` as scripts call it: the named memory variable's value goes into the
// system save; "*" or nil writes every listed one.
TEST_F(SaveLoadGameTest, ScriptsRewriteMemoryVariablesInTheSystemSave) {
  ASSERT_TRUE(StartStory()) << log_;
  auto run = [](const char* code) { return GetLuaScript()->lua.DoBuffer(code, std::strlen(code), "=test"); };
  ASSERT_TRUE(run("_AddMemoryVerName('seen') _AddMemoryVerName('count') SetVar('seen', 1) SetVar('count', 2)"));
  // An automatic save writes the system save.
  ASSERT_EQ(PushGameData("Platform", kStoryLabel, true, true, false, kSaveTargetCurrent, nullptr), 0) << log_;
  ASSERT_TRUE(fs::exists(SystemSaveFilePath()));
  auto remembered = [](const char* name) {
    SetVar(name, -1);
    EXPECT_TRUE(LoadSystemSaveData());
    return GetVar(name);
  };

  ASSERT_TRUE(run("SetVar('seen', 7) SetVar('count', 8) _RedefinitionMemoryVar('seen')"));
  EXPECT_EQ(remembered("seen"), 7);
  EXPECT_EQ(remembered("count"), 2);  // not named: as it was
  ASSERT_TRUE(run("SetVar('seen', 9) SetVar('count', 10) _RedefinitionMemoryVar('*')"));
  EXPECT_EQ(remembered("seen"), 9);
  EXPECT_EQ(remembered("count"), 10);
  ASSERT_TRUE(run("SetVar('seen', 11) _RedefinitionMemoryVar(nil)"));
  EXPECT_EQ(remembered("seen"), 11);
  // The title's functions are not wired in this fixture; this one is.
  EXPECT_EQ(log_.find("'_RedefinitionMemoryVar' has no operation"), std::string::npos) << log_;
}

// A save point is saved with its script name and label in 32-byte fields: one that fits loads back
// at its label; a longer one is refused where the script gives it, with a script error naming it,
// so no save is made that would not load.
TEST_F(SaveLoadGameTest, ASavePointWhoseNameTheSaveCannotHoldIsRefusedAndNoUnloadableSaveIsMade) {
  struct Case {
    std::string script;
    std::string label;
    const char* refused;  // what the error names; null: the save loads
  } const cases[] = {
      {"story", std::string(31, 'l'), nullptr},     {"story", std::string(32, 'l'), "the label"},
      {"story", std::string(63, 'l'), "the label"}, {std::string(32, 's'), "top", "the script name"},
      {std::string(31, 's'), "top", nullptr},
  };
  // The sample's scripts with a first script that goes on at once to the case's script and label.
  const fs::path game = base_ / "game";
  fs::copy(fs::path(SORVANE_SOURCE_DIR) / "content", game, fs::copy_options::recursive);
  sorvane::files::SetFileRoots({game, base_ / "user", base_ / "config"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script + " at " + c.label);
    std::ofstream(game / "script" / "trial.lua", std::ios::trunc)
        << "scenario('trial', { top = function() exec('" << c.script << "', '" << c.label << "') end })\n";
    std::ofstream(game / "script" / (c.script + ".lua"), std::ios::trunc)
        << "scenario('" << c.script << "', { ['" << c.label << "'] = function()\n"
        << "  _save('" << c.label << "', '', false)\n"
        << "  say('Ari', 'At the saved place.') page(1)\n"
        << "  say('Ari', 'One page on.') page(2)\n"
        << "end })\n";
    CurrentSavePoint() = save_image_t{};
    ResetSaveSlotList();
    fs::remove(SlotFilePath(1));
    log_.clear();
    if (&c == &cases[0]) {
      ASSERT_TRUE(StartScenario()) << log_;
      SetMessageBackend(&backend);
    } else {
      ResetGameState();
      ASSERT_EQ(ExecScript(ScriptPath("trial").c_str(), "top"), 1) << log_;
    }
    const bool ran = RunScript();
    if (c.refused) {
      EXPECT_FALSE(ran);
      EXPECT_TRUE(ScenarioStoppedOnError());
      const std::string said =
          std::string("_save: ") + c.refused + " \"" + (c.script.size() > 31 ? c.script : c.label) + "\" is";
      EXPECT_NE(log_.find(said), std::string::npos) << said << "\n" << log_;
      EXPECT_EQ(SaveCurrentGame(kSaveCommandBase + 1), 4);  // no save point to save
      EXPECT_FALSE(fs::exists(SlotFilePath(1)));
      continue;
    }
    ASSERT_TRUE(ran) << log_;
    ASSERT_EQ(SaveCurrentGame(kSaveCommandBase + 1), 0) << log_;
    ResetGameState();
    backend.draws.clear();
    EXPECT_EQ(LoadGameData(kLoadCommandBase + 1, false), 0) << log_;
    EXPECT_EQ(ScriptErrorCount, 0) << log_;
    EXPECT_EQ(Frames(), c.script + ":" + c.label);
    EXPECT_NE(PageText().find("At the saved place."), std::string::npos) << PageText();
    // The loaded game goes on from there.
    ASSERT_TRUE(RunScript()) << log_;
    EXPECT_NE(PageText().find("One page on."), std::string::npos) << PageText();
  }
}

}  // namespace
