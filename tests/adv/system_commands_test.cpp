// The system commands of the scenario: the save snapshot and its hold flag, thumbnails of both
// sizes, the save and load command ids, random numbers and the lottery, file listing kept inside
// the game folder, text input taken once, the debug display, the variable list and the game reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "adv/choice/decision_history.h"
#include "adv/commands/page_commands.h"
#include "adv/engine/script_engine.h"
#include "adv/engine_fixture.h"
#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "adv/readtext/seen_records.h"
#include "adv/replay/replay_state.h"
#include "adv/reset/scenario_reset.h"
#include "adv/system/file_listing.h"
#include "adv/system/save_snapshot.h"
#include "adv/system/system_command_operations.h"
#include "adv/system/system_commands.h"
#include "adv/system/text_input_commands.h"
#include "adv/system/text_input_screen.h"
#include "adv/system/variable_viewer.h"
#include "adv/variables/script_variables.h"
#include "app/files/file_roots.h"
#include "app/settings/settings_store.h"
#include "app/shell/messages.h"
#include "app/shell/screen_geometry.h"
#include "app/shell/shell_services.h"
#include "app/shell/typed_word.h"
#include "core/log.h"
#include "data/state/game_state.h"
#include "device/d3d/d3d_application.h"
#include "device/object/object_workers.h"
#include "platform/d3d9/null_backend.h"
#include "script/bindings/register_script_functions.h"
#include "script/bindings/script_operations.h"

namespace {

namespace fs = std::filesystem;

class SnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSystemFlags();
    Snapshot() = SaveSnapshot{};
    ResetReplayState();
  }
  void TearDown() override {
    Snapshot() = SaveSnapshot{};
    SlotThumbnailsSlot().Use(nullptr);
    app_.reset();
  }
  // The slots' thumbnail files: what was saved (and deleted), and the answer to a save.
  struct thumbnails_t : SlotThumbnails {
    int Save(int slot, D3DTexture* t, bool small, const std::string& text) override {
      if (on_save) on_save(t);
      saved.push_back(std::to_string(slot) + ":" +
                      (t ? std::to_string(t->width) + "x" + std::to_string(t->height) : "none") +
                      (small ? ":small:" : ":large:") + text);
      return 0;
    }
    void Delete(int slot) override { deleted.push_back(slot); }
    std::vector<std::string> saved;
    std::vector<int> deleted;
    std::function<void(D3DTexture*)> on_save;
  };
  thumbnails_t& UseThumbnails() {
    SlotThumbnailsSlot().Use(&thumbnails_);
    return thumbnails_;
  }
  void MakeDevice() {
    app_ = std::make_unique<D3DApplication>();
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 1280;
    pp.BackBufferHeight = 720;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    ASSERT_EQ(app_->CreateDevice(d3d9::MakeNullBackend(), pp), D3D_OK);
    SetClientSize(1280, 720);
  }
  std::unique_ptr<D3DApplication> app_;
  thumbnails_t thumbnails_;
  ScenarioScope scenario;
};

TEST_F(SnapshotTest, UnderTheHoldOnlyTheFirstRequestGoesThrough) {
  SetSystemFlag(kFlagSnapshotHold, true);
  RequestSaveSnapshot();
  EXPECT_TRUE(Snapshot().requested);
  Snapshot().requested = 0;
  for (int i = 0; i < 3; ++i) {
    CmdRequestSnapshotForSave(false);
    EXPECT_FALSE(Snapshot().requested) << i;
  }
  // A screen at rest does not ask either while the hold stands.
  Snapshot().textRestart = 0;
  UpdateSnapshotState();
  EXPECT_TRUE(Snapshot().stable);
  EXPECT_FALSE(Snapshot().requested);
  CmdRequestSnapshotForSave(true);
  EXPECT_TRUE(Snapshot().requested);
  Snapshot().requested = 0;
  // Once the hold is cleared every request goes through again.
  SetSystemFlag(kFlagSnapshotHold, false);
  RequestSaveSnapshot();
  RequestSaveSnapshot();
  EXPECT_TRUE(Snapshot().requested);
  EXPECT_TRUE(Snapshot().armed);
}

TEST_F(SnapshotTest, RestAsksForACaptureUnlessANewTextBeganOrSomethingMoves) {
  struct Moving : NullLayers {
    bool moving = true;
    bool ActionsRunning() override { return moving; }
  } layers;
  bool& moving = layers.moving;
  ScenarioServices().layers.Use(&layers);
  UpdateSnapshotState();  // the text restart of the start
  EXPECT_FALSE(Snapshot().stable);
  UpdateSnapshotState();
  EXPECT_FALSE(Snapshot().stable);  // a layer action runs
  moving = false;
  UpdateSnapshotState();
  EXPECT_TRUE(Snapshot().stable);
  EXPECT_TRUE(Snapshot().requested);
  RestartSnapshotText();
  UpdateSnapshotState();
  EXPECT_FALSE(Snapshot().stable);
  ScenarioServices().layers.Use(nullptr);
}

TEST_F(SnapshotTest, ThumbnailsComeInBothSizesAndQueuedSlotsGetThemAtRest) {
  MakeDevice();
  const std::vector<std::string>& saved = UseThumbnails().saved;
  AppendSnapshotText("first line");
  AppendSnapshotText(" and more");
  QueueSlotThumbnail(104);
  CaptureSaveThumbnail();  // not at rest: the queue waits
  ASSERT_TRUE(Snapshot().thumbnail);
  EXPECT_EQ(Snapshot().thumbnail->width, 256);
  EXPECT_EQ(Snapshot().thumbnail->height, 144);
  EXPECT_EQ(Snapshot().snapshotText, "first line and more");
  EXPECT_TRUE(saved.empty());

  SetSystemFlag(kFlagSmallThumbnails, true);
  Snapshot().stable = 1;
  AppendSnapshotText("next page");  // the capture emptied the pending text first
  CaptureSaveThumbnail();
  ASSERT_TRUE(Snapshot().thumbnail);
  EXPECT_EQ(Snapshot().thumbnail->width, 32);
  EXPECT_EQ(Snapshot().thumbnail->height, 18);
  EXPECT_TRUE(Snapshot().smallAtCapture);
  EXPECT_EQ(saved, (std::vector<std::string>{"104:32x18:small:next page"}));
  // The old picture goes when the slot is queued, and again before the new one is written.
  EXPECT_EQ(thumbnails_.deleted, (std::vector<int>{104, 104}));
  EXPECT_TRUE(SaveCurrentThumbnail(3));
  EXPECT_EQ(saved.back(), "3:32x18:small:next page");

  SetSystemFlag(kFlagSmallThumbnails, false);
  CmdSnapshotForSave(true);
  ASSERT_TRUE(Snapshot().thumbnail);
  EXPECT_EQ(Snapshot().thumbnail->width, 256);
  EXPECT_FALSE(Snapshot().smallAtCapture);

  // Automatic slots queued during a replay wait for no capture.
  ReplayStatus().replaying = 1;
  QueueSlotThumbnail(105);
  EXPECT_TRUE(Snapshot().slotQueue.empty());
  ReplayStatus().replaying = 0;
  ResetSaveSnapshot();
  EXPECT_FALSE(Snapshot().thumbnail);
  EXPECT_TRUE(Snapshot().snapshotText.empty());
}

TEST_F(SnapshotTest, WithoutADeviceTheSnapshotHasNoThumbnail) {
  thumbnails_t& thumbnails = UseThumbnails();
  thumbnails.on_save = [](D3DTexture* t) { EXPECT_EQ(t, nullptr); };
  Snapshot().requested = 1;
  CaptureSaveThumbnail();
  EXPECT_FALSE(Snapshot().requested);
  EXPECT_FALSE(Snapshot().thumbnail);
  EXPECT_TRUE(SaveCurrentThumbnail(1));
  EXPECT_EQ(thumbnails.saved.size(), 1u);
}

TEST(SaveLoadCommands, SlotsBecomeWindowMenuCommandsWithTheModeInTheHighWord) {
  struct Case {
    int slot;
    int save, load;
  };
  for (const Case c : {Case{0, 40400, 40200}, Case{99, 40499, 40299}, Case{100, 40500, 40300}, Case{110, 40510, 40310},
                       Case{111, 0, 0}, Case{-2, 0, 0}}) {
    EXPECT_EQ(SaveCommandId(c.slot), c.save) << c.slot;
    EXPECT_EQ(LoadCommandId(c.slot), c.load) << c.slot;
  }
  EXPECT_EQ(ModeCode(5), 0x7F00);
  EXPECT_EQ(ModeCode(-5), 0x7F01);
  EXPECT_EQ(ModeCode(0), 0);

  ResetQuitState();
  struct commands_t : NullShellSystemCommands {
    void RunSaveLoadCommand(int id, int mode, int) override {
      runs.push_back(std::to_string(id) + "/" + std::to_string(mode));
    }
    std::vector<std::string> runs;
  } commands;
  ShellSystemCommandsSlot().Use(&commands);
  std::vector<std::string>& runs = commands.runs;
  struct screens_t : NullScenarioSystemScreens {
    int LastUsedSlot() override { return last_used; }
    void SelectLatestAutoSlot() override { last_used = 107; }
    void LoadGameData(int id, bool, int slot) override { loads.push_back(id * 1000 + slot); }
    int last_used = -1;
    std::vector<int> loads;
  } screens;
  SystemScreensSlot().Use(&screens);
  std::vector<int>& loads = screens.loads;

  CmdSaveGameFile(4, 1);
  CmdSaveGameFile(110, -3);
  CmdLoadGameFile(-1, 0);  // no slot used yet: the newest automatic one
  CmdLoadGameFile(200, 1);
  DispatchPendingMessages();
  EXPECT_EQ(runs, (std::vector<std::string>{"40404/1", "40510/-1", "40307/0"}));  // command 0 runs nothing
  CmdLoadGameData(-5, true);
  CmdLoadGameData(111, true);
  CmdLoadGameData(2, false);
  EXPECT_EQ(loads, (std::vector<int>{40307 * 1000 + 107, 40202 * 1000 + 2}));

  ShellSystemCommandsSlot().Use(nullptr);
  SystemScreensSlot().Use(nullptr);
  ResetQuitState();
}

TEST(RandomCommand, BoundsInEitherOrderAndWideSpans) {
  struct Case {
    std::int32_t a, b, low, high;
  };
  const Case cases[] = {
      {3, 1, 1, 3},
      {1, 3, 1, 3},
      {6, 6, 0, 5},
      {-6, -6, 0, 5},
      {0, 0, 0, 0},
      {-2000000000, 2000000000, -2000000000, 2000000000},  // the span overflows 32 bits
      {INT_MAX, INT_MIN + 1, INT_MIN + 1, INT_MAX},
  };
  const std::int32_t draws[] = {0, 1, 2, 5, 1234567, 2147483646, 2147483647};
  for (const Case& c : cases)
    for (std::int32_t r : draws) {
      const std::int32_t v = CmdRandomWith(c.a, c.b, r);
      EXPECT_GE(v, c.low) << c.a << "," << c.b << " r=" << r;
      EXPECT_LE(v, c.high) << c.a << "," << c.b << " r=" << r;
    }
  EXPECT_EQ(CmdRandomWith(-2000000000, 2000000000, 2147483647), -2000000000 + 2147483647);
  EXPECT_EQ(CmdRandomWith(3, 1, 5), 3);  // 1 + 5 mod 3
  // The span of the widest bounds wraps to 0: the lower bound.
  EXPECT_EQ(CmdRandomWith(INT_MIN, INT_MAX, 12345), INT_MIN);
  for (int i = 0; i < 50; ++i) {
    const std::int32_t v = CmdRandom(-5, 5);
    EXPECT_TRUE(v >= -5 && v <= 5) << v;
  }
}

TEST(LotteryCommand, WeightsPickTheirIds) {
  CmdClearlot();
  EXPECT_EQ(CmdGetlot(), -1);
  CmdSetlot(5, 0);
  EXPECT_EQ(CmdGetlot(), -1);  // every weight 0
  CmdSetlot(7, 2);
  EXPECT_EQ(CmdTotallot(), 2);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(CmdGetlot(), 7);
  CmdSetlot(9, 3);
  EXPECT_EQ(CmdGetlotWith(1), 7);
  EXPECT_EQ(CmdGetlotWith(2), 9);
  EXPECT_EQ(CmdGetlotWith(5 + 4), 9);  // taken modulo the total
  CmdClearlot();
  CmdSetlot(1, -4);
  CmdSetlot(2, 6);
  EXPECT_EQ(CmdGetlotWith(1), 2);  // a negative weight lowers the running sum
  CmdClearlot();
}

class FileListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/sorvane_list_XXXXXX";
    base_ = mkdtemp(pattern);
    for (const char* dir : {"game/bmp", "game/Sound", "game/.cache", "user/save"}) fs::create_directories(base_ / dir);
    for (const char* file : {"game/a.txt", "game/B.TXT", "game/.secret", "game/bmp/one.png", "game/bmp/two.PNG",
                             "user/save/save001.dat", "outside.txt"})
      std::ofstream(base_ / file) << "x";
    sorvane::files::SetFileRoots({base_ / "game", base_ / "user", base_ / "config"});
  }
  void TearDown() override {
    sorvane::files::SetFileRoots({});
    fs::remove_all(base_);
  }
  fs::path base_;
};

TEST_F(FileListingTest, NamesComeFromInsideTheGameFolderOnly) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(FindFiles("*", true), (Names{"Sound", "bmp"}));
  EXPECT_EQ(FindFiles("*", false), (Names{"B.TXT", "a.txt"}));
  EXPECT_EQ(FindFiles("*.txt", false), (Names{"B.TXT", "a.txt"}));
  EXPECT_EQ(FindFiles("BMP\\*.png", false), (Names{"one.png", "two.PNG"}));
  EXPECT_EQ(FindFiles("bmp/t?o.*", false), (Names{"two.PNG"}));
  const std::string refused[] = {
      "..\\*", "../*", "bmp\\..\\..\\*", "/etc/*", (base_ / "user" / "save" / "*").string(), "C:\\*",
      "*\\*",  ".*",   "bmp\\"};
  for (const std::string& p : refused) {
    EXPECT_TRUE(FindFiles(p, false).empty()) << p;
    EXPECT_TRUE(FindFiles(p, true).empty()) << p;
  }
  // Through Lua: the last argument is the pattern, one table comes back.
  lua_State* L = luaL_newstate();
  lua_pushnumber(L, 1);
  lua_pushstring(L, "*");
  ASSERT_EQ(LuaFindDir(L), 1);
  ASSERT_EQ(lua_gettop(L), 1);
  lua_rawgeti(L, 1, 1);
  EXPECT_STREQ(lua_tostring(L, -1), "Sound");
  lua_pop(L, 1);
  EXPECT_EQ(lua_objlen(L, 1), 2u);
  lua_settop(L, 0);
  ASSERT_EQ(LuaFindFile(L), 1);  // no argument: "*"
  EXPECT_EQ(lua_objlen(L, 1), 2u);
  lua_close(L);
}

TEST(TextInputCommand, TheAnswerIsTakenOnceThenMinusTwo) {
  std::shared_ptr<INPUTTEXTINFO> shown;
  SetTextInputScreen([&](std::shared_ptr<INPUTTEXTINFO> r) { shown = std::move(r); });
  ResetQuitState();
  lua_State* L = luaL_newstate();
  lua_pushstring(L, "Your name?");
  lua_pushstring(L, "Ilse");
  EXPECT_EQ(LuaInputText(L), 0);
  EXPECT_EQ(lua_gettop(L), 0);
  DispatchPendingMessages();  // message 1047 shows it
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->prompt, "Your name?");
  EXPECT_EQ(shown->text, "Ilse");
  shown->text = "Mara";
  shown->accepted = 1;
  shown->state = INPUTTEXTINFO::kDone;

  ASSERT_EQ(LuaInputedText(L), 2);
  EXPECT_EQ(lua_tonumber(L, 1), 1);
  EXPECT_STREQ(lua_tostring(L, 2), "Mara");
  ASSERT_EQ(LuaInputedText(L), 1);
  EXPECT_EQ(lua_tonumber(L, 1), -2);
  lua_close(L);
  SetTextInputScreen(nullptr);
  ResetQuitState();
}

// Keys pressed before the request are not typed into it: the keyboard's messages still queued go,
// from WM_KEYDOWN to WM_UNICHAR; the messages beside that range stay.
TEST(TextInputCommand, KeyboardMessagesQueuedBeforeTheRequestAreDropped) {
  int shown = 0;
  SetTextInputScreen([&](std::shared_ptr<INPUTTEXTINFO>) { ++shown; });
  ResetQuitState();
  MatchTypedWord(nullptr, false);           // an empty typed-word buffer
  PostMessage(MainWindow(), 0x00FF, 0, 0);  // just below the keyboard's messages
  PostMessage(MainWindow(), WM_KEYDOWN, 'Q', 0);
  PostMessage(MainWindow(), WM_CHAR, 'q', 0);
  PostMessage(MainWindow(), WM_KEYUP, 'Q', 0);
  PostMessage(MainWindow(), WM_UNICHAR, 0x3042, 0);
  PostMessage(MainWindow(), 0x010A, 0, 0);  // just above
  lua_State* L = luaL_newstate();
  lua_pushstring(L, "Your name?");
  lua_pushstring(L, "");
  EXPECT_EQ(LuaInputText(L), 0);
  EXPECT_EQ(DispatchPendingMessages(), 3);  // the two beside the range, and message 1047
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(TypedChars(), "");  // the character never reached the typed-word buffer
  lua_close(L);
  KeptTextInput().reset();
  SetTextInputScreen(nullptr);
  ResetQuitState();
}

TEST(TextInputScreen, TypedLinesAreTakenWithEnterAndDroppedWithEscape) {
  ResetQuitState();
  UseTextInputScreen();
  std::shared_ptr<INPUTTEXTINFO> request = RequestTextInput("Name?", "Il");
  DispatchPendingMessages();
  auto* screen = dynamic_cast<TextInputScreen*>(GetTopProcess());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(request->state, INPUTTEXTINFO::kDialogOpen);
  for (const char* c = "se\x01x"; *c; ++c) SendMessage(MainWindow(), WM_CHAR, static_cast<unsigned char>(*c), 0);
  screen->WindowMessage(nullptr, WM_CHAR, 0x82, 0);  // the two bytes of a double-byte character
  screen->WindowMessage(nullptr, WM_CHAR, 0xA0, 0);
  EXPECT_EQ(screen->text(), "Ilsex\x82\xa0");
  screen->Key(TextInputScreen::kKeyBackspace);  // the double-byte character goes whole
  screen->Key(TextInputScreen::kKeyBackspace);
  EXPECT_EQ(screen->text(), "Ilse");
  EXPECT_FALSE(MatchTypedWord("se", false));  // what is typed here is not a typed word
  screen->Key(TextInputScreen::kKeyEnter);
  EXPECT_EQ(GetTopProcess(), nullptr);
  EXPECT_EQ(request->state, INPUTTEXTINFO::kDone);
  EXPECT_TRUE(request->accepted);
  EXPECT_EQ(request->text, "Ilse");

  request = RequestTextInput("Again?", "keep");
  DispatchPendingMessages();
  screen = dynamic_cast<TextInputScreen*>(GetTopProcess());
  ASSERT_NE(screen, nullptr);
  screen->WindowMessage(nullptr, WM_CHAR, 'x', 0);
  screen->Key(TextInputScreen::kKeyEscape);
  EXPECT_EQ(GetTopProcess(), nullptr);
  EXPECT_EQ(request->state, INPUTTEXTINFO::kCancelled);
  EXPECT_FALSE(request->accepted);
  EXPECT_EQ(request->text, "keep");

  // A request cancelled elsewhere ends its screen at the next update.
  request = RequestTextInput("One", "");
  DispatchPendingMessages();
  ASSERT_NE(dynamic_cast<TextInputScreen*>(GetTopProcess()), nullptr);
  request->state = INPUTTEXTINFO::kCancelled;
  GetTopProcess()->Update(0.0);
  EXPECT_EQ(GetTopProcess(), nullptr);
  SetTextInputScreen(nullptr);
  ResetQuitState();
}

TEST(DebugMessageCommand, LongTextsAreCutToTheLine) {
  std::string logged;
  const int listener = sorvane::AddLogListener([&](std::string_view t) { logged.append(t); });
  CmdDispDebugMsg("hello");
  EXPECT_EQ(logged, "hello\r\n");
  logged.clear();
  CmdDispDebugMsg(std::string(40000, 'x').c_str());
  EXPECT_EQ(logged.size(), kDebugMessageCapacity - 1);
  EXPECT_EQ(logged.substr(logged.size() - 3), "x\r\n");
  logged.clear();
  CmdDispDebugMsg(nullptr);
  EXPECT_EQ(logged, "\r\n");
  sorvane::RemoveLogListener(listener);
}

TEST(VariableViewer, TheListStartsAfterItsHeadingAndEndsAtEnd) {
  const std::string text =
      "ignored words\r\n"
      "\x83\x4f\x83\x8d\x81\x5b\x83\x6f\x83\x8b\x95\xcf\x90\x94\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4e\x83\x58\r\n"
      "// a heading comment\r\n"
      "Money\t// how much\r\n"
      "_flag2\r\n"
      "Rank / / top  rank\r\n"
      "end\r\n"
      "After\r\n";
  const std::vector<VariableListEntry> list = ParseVariableList(text);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "Money");
  EXPECT_EQ(list[0].comment, "how much");
  EXPECT_EQ(list[1].name, "_flag2");
  EXPECT_EQ(list[1].comment, "");
  EXPECT_EQ(list[2].comment, "top  rank");
  EXPECT_TRUE(ParseVariableList("Money end").empty());  // no heading
}

// The list steps whole CP932 characters: a half-width kana is one byte, so the name after it keeps
// its first letter, as after a double-byte character.
TEST(VariableViewer, ANameRightAfterJapaneseTextKeepsItsFirstLetter) {
  const std::string heading =
      "\x83\x4f\x83\x8d\x81\x5b\x83\x6f\x83\x8b\x95\xcf\x90\x94\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4e\x83\x58\r\n";
  const struct {
    const char* line;
    const char* name;
  } cases[] = {
      {"\xb1Gold / kana before", "Gold"},
      {"\x8b\xe0"
       "Coin / kanji before",
       "Coin"},
      {"\xb1\xb2_x9", "_x9"},
  };
  for (const auto& c : cases) {
    const std::vector<VariableListEntry> list = ParseVariableList(heading + c.line + "\r\n");
    ASSERT_EQ(list.size(), 1u) << c.line;
    EXPECT_EQ(list[0].name, c.name);
  }
  EXPECT_TRUE(ParseVariableList(heading + "\x83").empty());  // a lead byte at the end
}

TEST(VariableViewer, TheWordThatOpensItIsASetting) {
  sorvane::settings::SettingsStore& store = sorvane::settings::Settings();
  const auto saved = store.ReadBinary("main", "VariableViewerWord");
  EXPECT_EQ(VariableViewerWord(), saved ? VariableViewerWord() : "plimsoda");
  store.WriteBinary("main", "VariableViewerWord", "showvars", 8);
  EXPECT_EQ(VariableViewerWord(), "showvars");
  store.WriteBinary("main", "VariableViewerWord", "", 0);
  EXPECT_EQ(VariableViewerWord(), "");  // switched off
  if (saved) store.WriteBinary("main", "VariableViewerWord", saved->data(), saved->size());
}

// The game reset runs its parts in order and keeps what outlives games.
class GameResetTest : public advtest::EngineTest {};

TEST_F(GameResetTest, PartsResetInOrderAndTheSeenTablesStay) {
  WriteScript("_global",
              "_include(\"proto\")\nfunction reload() end\nfunction init() end\n"
              "function initialized(keep) trace[#trace + 1] = 'initialized:' .. tostring(keep) end\n");
  ScenarioScope scope;
  std::vector<std::string> order;
  struct screens_t : NullScenarioSystemScreens {
    void CloseToplevelMenus() override { order->push_back(GetLuaScript() ? "menus+engine" : "menus"); }
    void LoadSystemSaveData() override { order->push_back(GetLuaScript() ? "globals+engine" : "globals"); }
    std::vector<std::string>* order = nullptr;
  } screens;
  screens.order = &order;
  SystemScreensSlot().Use(&screens);
  // The game data's reset seen by its last step (added once: the hooks live for the process).
  static std::vector<std::string>* data_reset_seen = nullptr;
  static const bool data_hook = (sorvane::data::add_reset_hook(sorvane::data::reset_step::drop_caches,
                                                               [] {
                                                                 if (data_reset_seen)
                                                                   data_reset_seen->push_back("game data");
                                                               }),
                                 true);
  (void)data_hook;
  data_reset_seen = &order;

  WritePlanScript("story", "story", "{ top = {} }");
  ASSERT_EQ(ExecScript(Path("story").c_str(), "top"), 1);
  ClearTrace();
  SetVar("Money", 5);
  ReadText().table.Mark("trial", 1);
  RecordDecision({1, 1});
  ReplayStatus().target = 4;
  ScenarioPlay().page.savePointMark = 0;
  SetSystemFlag(kFlagSavingEnabled, false);
  ScenarioPlay().restartRequested = 1;

  ResetGameState();
  EXPECT_EQ(order, (std::vector<std::string>{"menus+engine", "game data", "globals+engine"}));
  std::vector<std::string> steps;
  for (const game_reset_step_t& step : GameResetSteps()) steps.push_back(step.name);
  EXPECT_EQ(steps, (std::vector<std::string>{"object workers", "top-level menus", "script engine", "scenario screen",
                                             "snapshot, backlog window and enter cursor", "processes", "text input",
                                             "effects", "game data", "script menus", "choices", "backlog",
                                             "reading modes", "page play", "layers", "movie, music, voices and sounds",
                                             "variables", "page records and replay"}));
  EXPECT_EQ(Trace(), "initialized:true");  // a new engine, with the data kept from a reset
  EXPECT_FALSE(HasVar("Money"));
  EXPECT_TRUE(ReadText().table.IsRead("trial", 1));
  EXPECT_TRUE(Decisions().Entries().empty());
  EXPECT_EQ(ReplayStatus().target, 0);
  EXPECT_EQ(ScenarioPlay().page.savePointMark, 1);
  EXPECT_FALSE(ScenarioPlay().restartRequested);

  // `_InitVar` outside a reset resets the game data when it keeps data.
  order.clear();
  InitVar(true, false);
  EXPECT_EQ(order, (std::vector<std::string>{"globals+engine", "game data"}));
  order.clear();
  InitVar(false, false);
  EXPECT_EQ(order, (std::vector<std::string>{"globals+engine"}));
  EXPECT_EQ(Trace(), "initialized:true initialized:true initialized:false");

  SystemScreensSlot().Use(nullptr);
  data_reset_seen = nullptr;
  ReadText() = ReadTextState{};
}

// A step that throws ends the reset with the error, and the reset is over: the next one is not
// taken for a reset run from inside a reset (where a restart is refused).
TEST_F(GameResetTest, AStepThatThrowsLeavesNoResetRunning) {
  WriteScript("_global", "function reload() end\nfunction init() end\nfunction initialized(keep) end\n");
  ScenarioScope scope;
  struct screens_t : NullScenarioSystemScreens {
    void CloseToplevelMenus() override {
      if (fail) throw std::runtime_error("menus broken");
    }
    bool fail = true;
  } screens;
  SystemScreensSlot().Use(&screens);
  EXPECT_THROW(ResetGameState(), std::runtime_error);
  EXPECT_FALSE(GameResetRunning());
  screens.fail = false;
  ResetGameState();
  EXPECT_FALSE(GameResetRunning());
  SystemScreensSlot().Use(nullptr);
}

// What the reset runs of "_global" (the file itself, reload, init, initialized) may not ask for a
// restart: that restart would run the reset again without end. The request is refused with a script
// error; that error, like any other there, stops the scenario until the next reset.
TEST_F(GameResetTest, ARestartOrAnErrorInsideTheResetStopsTheScenario) {
  UseScriptFunctionSet();
  const std::vector<std::string> before = sorvane::script::FilledScriptOperations();
  FillSystemCommandOperations();
  ScenarioScope scope;
  // A story that queues a page at once.
  WriteScript("story", "function _story_jump_(label) end\nfunction _story_loop_(label) return nil, nil, nil end\n");
  struct Case {
    const char* global;  // added to "_global"
    const char* said;    // in the log; null: the scenario runs
  } const cases[] = {
      {"function initialized(keep) _FromStartScript() end",
       "_FromStartScript: a restart cannot be asked for while the game is reset"},
      {"function reload() _FromStartScript() end", "_FromStartScript: a restart cannot be asked for"},
      {"function initialized(keep) error('broken reset') end", "broken reset"},
      {"error('broken global')", "broken global"},
      {"function initialized(keep) end", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.global);
    WriteScript("_global", std::string("function reload() end\nfunction init() end\n") + c.global + "\n");
    log.clear();
    ResetGameState();
    EXPECT_FALSE(ScenarioPlay().restartRequested);
    ASSERT_EQ(ExecScript(Path("story").c_str(), "top"), 1) << log;
    EXPECT_EQ(RunScript(), c.said == nullptr) << log;
    EXPECT_EQ(ScenarioStoppedOnError(), c.said != nullptr);
    if (c.said) {
      EXPECT_NE(log.find(c.said), std::string::npos) << log;
    }
  }
  // Asked for by a running script, the restart is taken.
  ASSERT_TRUE(GetLuaScript()->lua.DoBuffer("_FromStartScript()", 18, "=story"));
  EXPECT_TRUE(ScenarioPlay().restartRequested);
  ScenarioPlay().restartRequested = 0;
  for (const std::string& name : sorvane::script::FilledScriptOperations())
    if (std::find(before.begin(), before.end(), name) == before.end()) sorvane::script::ClearScriptOperation(name);
}

// A text input the old game had open when the game is reset (a load, the restart to the title)
// ends with it: cancelled, its screen gone with the other processes, and no longer kept for a
// `_inputed_text` of the game that follows, so the keys are the scene's again. A request still
// waiting for its screen never gets one.
TEST_F(GameResetTest, AnOpenTextInputEndsWithTheReset) {
  WritePlanScript("trial", "trial", "{top = {}, restart = {}}");
  ScenarioScope scope;
  ResetQuitState();
  UseTextInputScreen();
  struct Case {
    const char* name;
    bool shown;  // the main window showed it before the reset
    void (*reset)();
  } const cases[] = {
      {"shown, game reset", true, ResetGameState},
      {"waiting, game reset", false, ResetGameState},
      {"shown, restart", true, RestartGame},
      {"waiting, restart", false, RestartGame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(ExecScript(Path("trial").c_str(), "top"), 1);
    lua_State* L = GetLuaScript()->lua.state;
    lua_settop(L, 0);
    lua_pushstring(L, "Your name?");
    lua_pushstring(L, "Ilse");
    ASSERT_EQ(LuaInputText(L), 0);
    const std::shared_ptr<INPUTTEXTINFO> request = KeptTextInput();
    ASSERT_TRUE(request);
    if (c.shown) {
      DispatchPendingMessages();
      ASSERT_NE(FindProcess(TextInputScreen::kName), nullptr);
    }
    ASSERT_TRUE(IsTextInputOpen());

    c.reset();
    EXPECT_FALSE(IsTextInputOpen());
    EXPECT_EQ(request->state, INPUTTEXTINFO::kCancelled);
    EXPECT_FALSE(request->accepted);
    EXPECT_FALSE(KeptTextInput());
    DispatchPendingMessages();  // a 1047 still queued shows nothing
    EXPECT_EQ(FindProcess(TextInputScreen::kName), nullptr);
    EXPECT_FALSE(IsTextInputOpen());
    L = GetLuaScript()->lua.state;
    lua_settop(L, 0);
    EXPECT_EQ(LuaInputedText(L), 1);  // the game after the reset asked for nothing
    EXPECT_EQ(lua_tonumber(L, 1), -2);
    lua_settop(L, 0);
  }
  SetTextInputScreen(nullptr);
  ResetQuitState();
}

// Skinning jobs still queued when the game resets run to their end first: the models they skin are
// let go of by the reset.
TEST_F(GameResetTest, QueuedSkinningJobsRunToTheirEndFirst) {
  WriteScript("_global", "function reload() end\nfunction init() end\nfunction initialized(keep) end\n");
  ScenarioScope scope;
  const bool workers = ObjectWorkersEnabled();
  SetObjectWorkersEnabled(true);
  ++SkinningDeferralDepth;
  int owner = 0;
  std::atomic<int> done{0};
  for (int i = 0; i < 3; ++i) d3dobject::SubmitJob(&owner, [&done] { ++done; });
  ASSERT_TRUE(SkinningJobsQueued());
  ResetGameState();
  EXPECT_EQ(done.load(), 3);
  EXPECT_FALSE(SkinningJobsQueued());
  --SkinningDeferralDepth;
  SetObjectWorkersEnabled(workers);
}

}  // namespace
