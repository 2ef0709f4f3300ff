// The page-state block of a save and the replay that brings a loaded game back to its page: the
// block's bounds, three pages replayed with a decision and music, and a replay that ends when the
// script stops early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adv/choice/decision_history.h"
#include "adv/commands/page_commands.h"
#include "adv/engine/script_engine.h"
#include "adv/engine_fixture.h"
#include "adv/layers/layer_action.h"
#include "adv/page_test_support.h"
#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "adv/replay/page_state_block.h"
#include "adv/replay/replay_state.h"
#include "adv/replay/save_state_dump.h"
#include "adv/replay/saved_game_header.h"
#include "adv/replay/scenario_replay.h"
#include "adv/replay/scenario_save_records.h"
#include "adv/reset/scenario_reset.h"
#include "adv/sound/scenario_sounds.h"
#include "adv/sound_test_fixture.h"
#include "adv/variables/script_var_block.h"
#include "adv/variables/script_variables.h"
#include "app/settings/main_settings.h"
#include "device/sound/direct_sound.h"
#include "device/sound/music_player.h"
#include "script/script_watchdog.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class PageStateBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScenarioServices().saveRecords.Use(&records);
    ClearDecisions();
    ResetReplayState();
    ScenarioPlay().page.savePointMark = 1;
  }
  void TearDown() override { ClearDecisions(); }
  ScenarioScope scenario;
  ScenarioSaveRecords records;
};

TEST_F(PageStateBlockTest, TheBlockHoldsThePagesAndDecisionsSinceTheSavePoint) {
  ScenarioPlay().page.pageCounter = 3;
  RecordDecision({2, 20});
  RecordDecision({-1, 0});
  Bytes image = {0xAA};
  EXPECT_EQ(SaveAdvPageState(image), 28u);
  const Bytes expected = {0xAA, 1, 0,  0, 0, 3, 0,    0,    0,    2,    0, 0, 0, 2, 0,
                          0,    0, 20, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  EXPECT_EQ(image, expected);

  ScenarioPlay().page.pageCounter = 0;
  ClearDecisions();
  const auto used = LoadAdvPageState(std::span(image).subspan(1));
  ASSERT_TRUE(used);
  EXPECT_EQ(*used, 28u);
  EXPECT_EQ(ScenarioPlay().page.pageCounter, 3);
  EXPECT_EQ(Decisions().Entries(), (std::vector<Decision>{{2, 20}, {-1, 0}}));

  // A save point given a label, or the snapshot hold, saves page count 0.
  for (int hold = 0; hold < 2; ++hold) {
    ScenarioPlay().page.savePointMark = hold;
    SetSystemFlag(kFlagSnapshotHold, hold == 1);
    Bytes again;
    SaveAdvPageState(again);
    EXPECT_EQ(again[4], 0) << hold;
  }
}

TEST_F(PageStateBlockTest, ABlockShorterThanItsDecisionsIsNotReplayed) {
  const Bytes blocks[] = {
      {1, 0, 0, 0, 5, 0, 0, 0},                                      // no decision count
      {1, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0},                          // one decision missing
      {1, 0, 0, 0, 5, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},  // the second missing
      {1, 0, 0, 0, 5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x1F, 1, 0, 0, 0},  // 8n wraps in 32 bits
  };
  for (const Bytes& block : blocks) {
    ScenarioPlay().page.pageCounter = 9;
    RecordDecision({7, 7});
    EXPECT_FALSE(LoadAdvPageState(block));
    EXPECT_EQ(ScenarioPlay().page.pageCounter, 0);
    EXPECT_TRUE(Decisions().Entries().empty());
  }
  const Bytes fits = {1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0xEE};
  EXPECT_EQ(LoadAdvPageState(fits), 12u);
  EXPECT_EQ(ScenarioPlay().page.pageCounter, 5);
}

TEST_F(PageStateBlockTest, DecisionsAreNotRecordedDuringAReplayButTakenInOrder) {
  RecordDecision({1, 10});
  RecordDecision({2, 20});
  ReplayStatus().replaying = 1;
  RecordDecision({3, 30});
  EXPECT_EQ(NextReplayDecision(), (Decision{1, 10}));
  EXPECT_EQ(NextReplayDecision(), (Decision{2, 20}));
  EXPECT_FALSE(NextReplayDecision());
  // `_abort_save_point` ends the replay at this page.
  ReplayStatus().target = 10;
  ScenarioPlay().page.pageCounter = 3;
  AbortSavePoint();
  EXPECT_EQ(ScenarioPlay().page.pageCounter, 10);
  ReplayStatus().replaying = 0;
  ScenarioPlay().page.pageCounter = 3;
  AbortSavePoint();
  EXPECT_EQ(ScenarioPlay().page.pageCounter, 3);
}

// What the replay commits to the backlog: each page's line, and whether recording was off then.
struct CommitLog : NullBacklog {
  std::vector<std::string> lines;
  std::vector<std::pair<std::string, bool>> commits;
  void AddPage(const std::string&, const std::string& text) override { lines.push_back(text); }
  void Commit() override {
    commits.emplace_back(lines.empty() ? "" : lines.back(), GetSystemFlag(kFlagBacklogRecordingOff));
  }
  void Dump() override { DebugPrintf("backlog: %d pages", static_cast<int>(lines.size())); }
};
// A select menu open with two items.
struct SelectShown : NullMenus {
  std::vector<std::string> SelectItems() override { return {"Stay", "Go"}; }
};
// Counts the layers' updates and runs the clock of one layer move by them.
struct LayerSteps : NullLayers {
  int updates = 0;
  LayerAction move;
  void UpdateLayers(double dt) override {
    ++updates;
    if (move.flags & LayerAction::kActive) StepActionClock(move, dt, false);
  }
};
LayerSteps* g_layers = nullptr;

// The script functions a replayed story needs, over the scenario commands.
int LuaText(lua_State* L) {
  CmdText(lua_tostring(L, 1));
  return 0;
}
int LuaPage(lua_State* L) {
  CmdPage(static_cast<std::int32_t>(lua_tonumber(L, 1)), 0.0, false);
  return 0;
}
// A layer move of the given seconds, made as the layer commands make their actions.
int LuaMove(lua_State* L) {
  MakeLayerAction(1, 0, lua_tonumber(L, 1), g_layers->move, 0, 0);
  return 0;
}
int LuaWait(lua_State* L) {
  CmdWait("", lua_tonumber(L, 1), false);
  return 0;
}
int LuaPlaymusic(lua_State* L) {
  CmdPlaymusic(static_cast<int>(lua_tonumber(L, 1)), 0, 100);
  return 0;
}
// A choice as the choice commands make it: the player's answer ("answer" in Lua) is recorded, a
// replay takes the saved one instead. Gives "Result".
int LuaChoose(lua_State* L) {
  if (ReplayStatus().replaying) {
    if (const auto d = NextReplayDecision()) {
      SetVar("Result", d->result);
      SetVar("Code", d->code);
    } else {
      DebugPrintf("Script Loading Error. select(%d)", 1);
    }
  } else {
    lua_getglobal(L, "answer");
    const auto result = static_cast<std::int32_t>(lua_tonumber(L, -1));
    SetVar("Result", result);
    SetVar("Code", result * 10);
    RecordDecision({result, result * 10});
  }
  lua_pushnumber(L, GetVar("Result"));
  return 1;
}
void RegisterStoryFunctions(lua_State* L) {
  advtest::RegisterTestFunctions(L);
  lua_register(L, "_text", LuaText);
  lua_register(L, "_page", LuaPage);
  lua_register(L, "_playmusic", LuaPlaymusic);
  lua_register(L, "choose", LuaChoose);
  lua_register(L, "move", LuaMove);
  lua_register(L, "_wait", LuaWait);
}

class ReplayTest : public advtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetScriptFunctionRegistrar(RegisterStoryFunctions);
    std::filesystem::create_directories(content_ / "music");
    for (const char* name : {"bgm03a.wav", "bgm05a.wav"})
      std::ofstream(content_ / "music" / name, std::ios::binary) << sound_cmd_test::Wave(44100);
    ASSERT_NE(DirectSound::Create(DirectSound::Output::kNone), nullptr);
    SetClientSize(1280, 720);
    SetMessageBackend(&backend);
    ScenarioServices().saveRecords.Use(&records);
    ScenarioServices().backlog.Use(&backlog);
    ScenarioServices().layers.Use(&layers);
    g_layers = &layers;
    ClearDecisions();
    ResetReplayState();
    ScenarioPlay().page.savePointMark = 1;
    // Four pages; the second asks a choice; pages one and three start music.
    WritePlanScript("story", "story", R"({ top = {
      function() _playmusic(3) _text("page one") _page(1) return nil, nil, nil end,
      function() _text("page two chose " .. choose()) _page(2) return nil, nil, nil end,
      function() _playmusic(5) _text("page three") _page(3) return nil, nil, nil end,
      function() _text("page four") _page(4) return nil, nil, nil end,
    } })");
  }
  void TearDown() override {
    SetMessageBackend(nullptr);
    ResetScenarioSounds();
    DirectSound::Destroy();
    ClearDecisions();
    ResetReplayState();
    EngineTest::TearDown();
  }

  // Plays `pages` pages from the top with the player answering `answer`; the save image of that
  // moment: the script variables, then the page-state block.
  Bytes PlayAndSave(int pages, int answer) {
    EXPECT_EQ(ExecScript(Path("story").c_str(), "top"), 1) << log;
    SetGlobal("answer", answer);
    for (int i = 0; i < pages; ++i) EXPECT_TRUE(RunScript()) << log;
    Bytes image;
    WriteScriptVarBlock(ScriptVariables(), image);
    SaveAdvPageState(image);
    return image;
  }
  // What loading does: a fresh game, the variables, the script at its label, the block, the replay.
  void Load(const Bytes& image) {
    ResetGameState();
    const auto vars = LoadScriptData(image, true);
    ASSERT_TRUE(vars) << log;
    ASSERT_EQ(ExecScript(Path("story").c_str(), "top"), 1) << log;
    SetGlobal("answer", 99);  // a replay must not ask the player
    ASSERT_TRUE(LoadAdvPageState(std::span(image).subspan(*vars)));
    ASSERT_TRUE(ReplayToSavedPage());
  }
  static void SetGlobal(const char* name, int value) {
    lua_pushnumber(GetLuaScript()->lua.state, value);
    lua_setglobal(GetLuaScript()->lua.state, name);
  }
  static MusicPlayer& Music() { return *DirectSound::Get()->Music(); }
  // The text laid out into the windows since the draws were last cleared: drawn at once, or queued
  // to be revealed glyph by glyph.
  std::string LaidOut() const {
    std::string out = backend.DrawnText();
    for (const GlyphEntry& g : MessageText().glyphs) out += g.text;
    return out;
  }

  RecordingBackend backend;
  ScenarioSaveRecords records;
  CommitLog backlog;
  LayerSteps layers;
  ScenarioScope scope;
};

TEST_F(ReplayTest, ThreePagesReplayWithTheirDecisionAndMusic) {
  const Bytes image = PlayAndSave(3, 2);
  EXPECT_EQ(GetVar("Result"), 2);
  EXPECT_EQ(Decisions().Entries(), (std::vector<Decision>{{2, 20}}));
  backlog.lines.clear();
  backlog.commits.clear();

  DirectSound::SetVolumeLimit(-300);
  backend.draws.clear();
  MessageText().glyphs.clear();
  Load(image);
  EXPECT_EQ(ScenarioPlay().page.pageCounter, 3);
  // Only the saved page, the one the player sees, is laid out and drawn.
  EXPECT_NE(LaidOut().find("three"), std::string::npos) << LaidOut();
  EXPECT_EQ(LaidOut().find("one"), std::string::npos) << LaidOut();
  EXPECT_EQ(LaidOut().find("two"), std::string::npos) << LaidOut();
  EXPECT_FALSE(ReplayStatus().replaying);
  EXPECT_EQ(GetVar("Result"), 2);  // from the history, not the player's 99
  EXPECT_EQ(GetVar("Code"), 20);
  EXPECT_EQ(backlog.lines, (std::vector<std::string>{"page one", "page two chose 2", "page three"}));
  // Pages before the saved one go to the backlog with recording off; the saved one is shown.
  ASSERT_EQ(backlog.commits.size(), 3u);
  EXPECT_TRUE(backlog.commits[0].second);
  EXPECT_TRUE(backlog.commits[1].second);
  EXPECT_EQ(backlog.commits[2], (std::pair<std::string, bool>{"page three", false}));
  EXPECT_EQ(CurrentPage().state, kWindowShown);
  // The music of page three plays, and the sound comes back at its old limit.
  ASSERT_TRUE(Music().IsPlaying());
  EXPECT_EQ(Music().GetIndex(), 4);
  EXPECT_EQ(GetVar("MusicNo"), 5);
  EXPECT_EQ(DirectSound::GetVolumeLimit(), -300);
  // Each replayed step let the layers catch up once.
  EXPECT_GE(layers.updates, 3);
  DirectSound::SetVolumeLimit(0);
}

// The layer actions a replayed page starts are caught up with: a 1 s move made on the saved page
// stands at its end once the replay is through, not 0.1 s into it.
TEST_F(ReplayTest, ALayerMoveOfAReplayedPageStandsAtItsEnd) {
  WritePlanScript("story", "story", R"({ top = {
      function() _text("one") _page(1) return nil, nil, nil end,
      function() move(1.0) _text("two") _page(2) return nil, nil, nil end,
      function() _text("three") _page(3) return nil, nil, nil end,
    } })");
  const Bytes image = PlayAndSave(2, 1);
  layers.move = LayerAction{};
  layers.updates = 0;
  Load(image);
  EXPECT_EQ(ScenarioPlay().page.pageCounter, 2);
  ASSERT_TRUE(layers.move.flags & LayerAction::kActive);
  EXPECT_NEAR(layers.move.elapsed, 1.0, 1e-9);
  EXPECT_NEAR(StepActionClock(layers.move, 0.0, false).p, 1.0, 1e-9);
  // Page one started nothing: one step; page two: 1 s in steps of 0.1 s, and the first.
  EXPECT_EQ(layers.updates, 1 + 11);
  EXPECT_EQ(AccumulatedActionTime(), 1.0);
}

// A replay does not wait, but the layers catch up with the seconds a wait of a replayed page stands
// for, as with its actions; ten minutes at most, however long the wait.
TEST_F(ReplayTest, TheLayersCatchUpWithTheWaitsOfAReplayedPage) {
  struct Case {
    const char* wait;
    int updates;  // of the second page: one more than its steps of 0.1 s
  } const cases[] = {{"1.5", 16}, {"1e300", 6001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait);
    ResetGameState();
    WritePlanScript("story", "story", std::string(R"({ top = {
        function() _text("one") _page(1) return nil, nil, nil end,
        function() _wait(")") + c.wait + R"(") _text("two") _page(2) return nil, nil, nil end,
        function() _text("three") _page(3) return nil, nil, nil end,
      } })");
    const Bytes image = PlayAndSave(2, 1);
    layers.updates = 0;
    Load(image);
    EXPECT_EQ(ScenarioPlay().page.pageCounter, 2);
    EXPECT_EQ(layers.updates, 1 + c.updates);
  }
}

// A load's replay is the load's time, not the script's: with a script time limit of 2 s, a story
// whose pages each wait 1 s replays whole. The test clock is the layers' catch-up (0.1 s a step),
// and each page runs long enough for the watchdog to look at it.
TEST_F(ReplayTest, ALongReplayIsNotCutByTheScriptTimeLimit) {
  constexpr int kPages = 6;
  std::string plan = "{ top = {\n";
  for (int page = 1; page <= kPages; ++page)
    plan += "function() for i = 1, 30000 do end _wait(\"1\") _text(\"page " + std::to_string(page) + "\") _page(" +
            std::to_string(page) + ") return nil, nil, nil end,\n";
  WritePlanScript("story", "story", plan + "} }");
  const Bytes image = PlayAndSave(kPages - 1, 1);
  ASSERT_EQ(ScenarioPlay().page.pageCounter, kPages - 1);

  // The limit, the clock and a frame (the load runs within one, as in the game) while it lives.
  struct watched_frame_t {
    explicit watched_frame_t(const LayerSteps& layers) {
      sorvane::settings::MainSettingValues().Set("ScriptTimeLimit", 2);
      sorvane::script::SetScriptTimeLimit(2);
      sorvane::script::SetScriptClock([&layers] { return layers.updates * 0.1; });
      sorvane::script::StartScriptFrame();
    }
    ~watched_frame_t() {
      sorvane::script::EndScriptFrames();
      sorvane::script::SetScriptClock(nullptr);
      sorvane::script::SetScriptTimeLimit(0);
      sorvane::settings::MainSettingValues().Set("ScriptTimeLimit",
                                                 sorvane::settings::MainSettingDefault("ScriptTimeLimit"));
    }
    watched_frame_t(const watched_frame_t&) = delete;
    watched_frame_t& operator=(const watched_frame_t&) = delete;
  };
  layers.updates = 0;
  {
    const watched_frame_t frame(layers);
    Load(image);
  }
  EXPECT_FALSE(Logged("script call ended")) << log;
  EXPECT_EQ(ScenarioPlay().page.pageCounter, kPages - 1);
  EXPECT_GT(layers.updates * 0.1, 2.0 * 2);  // the replay took longer than the limit, twice over
}

// A choice the script waits on by itself, as a select menu does: the step that asks it ends no page,
// and the replay answers it and goes on to the saved page.
TEST_F(ReplayTest, AChoiceOnAStepOfItsOwnIsAnsweredAndTheReplayGoesOnToTheSavedPage) {
  WritePlanScript("story", "story", R"({ top = {
      function() _text("page one") _page(1) return nil, nil, nil end,
      function() chosen = choose() return nil, nil, nil end,
      function() _text("page two after " .. chosen) _page(2) return nil, nil, nil end,
      function() _text("page three") _page(3) return nil, nil, nil end,
      function() _text("page four") _page(4) return nil, nil, nil end,
    } })");
  for (const int answer : {0, 1}) {
    SCOPED_TRACE(answer);
    ResetGameState();
    ScenarioPlay().page.savePointMark = 1;
    const Bytes image = PlayAndSave(4, answer);
    ASSERT_EQ(ScenarioPlay().page.pageCounter, 3);
    backlog.lines.clear();
    Load(image);
    EXPECT_EQ(ScenarioPlay().page.pageCounter, 3);
    EXPECT_FALSE(Logged("the script stopped")) << log;
    EXPECT_EQ(GetVar("Result"), answer);
    EXPECT_EQ(GetVar("Code"), answer * 10);
    EXPECT_EQ(backlog.lines,
              (std::vector<std::string>{"page one", "page two after " + std::to_string(answer), "page three"}));
    EXPECT_EQ(CurrentPage().state, kWindowShown);
    log.clear();
  }
}

TEST_F(ReplayTest, ASavedPageCountOfZeroReplaysNothing) {
  const Bytes image = PlayAndSave(0, 1);
  backlog.lines.clear();
  Load(image);
  EXPECT_EQ(ScenarioPlay().page.pageCounter, 0);
  EXPECT_TRUE(backlog.lines.empty());
}

TEST_F(ReplayTest, AReplayEndsWhenTheScriptStopsEarly) {
  // A save that claims more pages than the script has.
  Bytes image = PlayAndSave(2, 1);
  const std::size_t block = image.size() - 20;  // one decision: 12 + 8 bytes
  image[block + 4] = 40;
  backlog.lines.clear();
  backend.draws.clear();
  MessageText().glyphs.clear();
  Load(image);
  EXPECT_EQ(ScenarioPlay().page.pageCounter, 4);
  // The page it stopped on has its text laid out, though it lay before the target.
  EXPECT_NE(LaidOut().find("four"), std::string::npos) << LaidOut();
  EXPECT_EQ(LaidOut().find("three"), std::string::npos) << LaidOut();
  EXPECT_FALSE(ReplayStatus().replaying);
  EXPECT_TRUE(Logged("ReplayToSavedPage: the script stopped at page 4 of 40")) << log;
  EXPECT_EQ(backlog.lines.size(), 4u);
  // The decision missing from the history of a second choice would be logged, not asked.
  EXPECT_FALSE(Logged("Script Loading Error"));
}

TEST_F(ReplayTest, AStopRequestEndsTheReplay) {
  WritePlanScript("story", "story", R"({ top = {
      function() _text("one") _page(1) return nil, nil, nil end,
      function() stop_replay() _text("two") _page(2) return nil, nil, nil end,
      function() _text("three") _page(3) return nil, nil, nil end,
    } })");
  const Bytes image = PlayAndSave(0, 1);
  Bytes block = image;
  block[block.size() - 8] = 3;
  ResetGameState();
  ASSERT_TRUE(LoadScriptData(block, true));
  ASSERT_EQ(ExecScript(Path("story").c_str(), "top"), 1);
  lua_register(GetLuaScript()->lua.state, "stop_replay", [](lua_State*) {
    ReplayStatus().stop = 1;
    return 0;
  });
  ASSERT_TRUE(LoadAdvPageState(std::span(block).subspan(block.size() - 12)));
  backend.draws.clear();
  MessageText().glyphs.clear();
  ASSERT_TRUE(ReplayToSavedPage());
  EXPECT_EQ(ScenarioPlay().page.pageCounter, 2);
  EXPECT_FALSE(ReplayStatus().replaying);
  EXPECT_NE(LaidOut().find("two"), std::string::npos) << LaidOut();
  EXPECT_EQ(LaidOut().find("one"), std::string::npos) << LaidOut();
}

TEST_F(ReplayTest, TheSaveStateDumpShowsTheHeaderTheStacksAndTheScreen) {
  ASSERT_EQ(ExecScript(Path("story").c_str(), "top"), 1);
  LastSavedGameHeader().version = 2;
  LastSavedGameHeader().productBuild = 11;
  SetSavedLabel("after_the_" + std::string(100, 'x'));
  backlog.lines = {"page one", "page two"};
  SelectShown select;
  ScenarioServices().menus.Use(&select);
  log.clear();
  DumpSaveState();
  ScenarioServices().menus.Use(nullptr);
  for (const std::string& line :
       {std::string("version    : 2"), std::string("ProductVer : 0.0.11"),
        "label      : after_the_" + std::string(53, 'x') + "\r\n", std::string("ProcessStack: 1"),
        std::string("ScriptStack: 1"), std::string(44, '-'), std::string("|- Script \"story\" [top]"),
        std::string("ScreenInfo"), std::string("backlog: 2 pages"), std::string("<select>\r\nStay\r\nGo")})
    EXPECT_TRUE(Logged(line)) << line << "\n" << log;
  LastSavedGameHeader() = SavedGameHeader{};
}

TEST(SavedScenarioNames, OnlyPlainNamesAndLabelsAreEntered) {
  const std::string refused_names[] = {"",
                                       ".",
                                       "..",
                                       "../trial",
                                       "script\\trial",
                                       "/etc/passwd",
                                       "C:trial",
                                       "tri\nal",
                                       std::string(32, 'a'),
                                       std::string("tri\0al", 6)};
  for (const std::string& name : refused_names) {
    EXPECT_FALSE(IsPlainSavedScriptName(name)) << name;
    EXPECT_FALSE(EnterSavedScenario(name, "top", std::nullopt)) << name;
  }
  // A double-byte character whose second byte is a backslash is part of the name.
  for (const std::string& name :
       {std::string("trial"), std::string("\x95\x5c\x8e\xa6"), std::string(31, 'a'), std::string("a..b")})
    EXPECT_TRUE(IsPlainSavedScriptName(name)) << name;
  EXPECT_TRUE(IsPlainSavedLabel(""));
  // What a save's header holds whole: 31 bytes.
  EXPECT_TRUE(IsPlainSavedLabel(std::string(31, 'l')));
  EXPECT_FALSE(IsPlainSavedLabel(std::string(32, 'l')));
  EXPECT_FALSE(IsPlainSavedLabel("top\r"));
  EXPECT_FALSE(EnterSavedScenario("trial", std::string(32, 'l'), std::nullopt));
}

}  // namespace

namespace {

// Before a load resets the game, the running game is asked whether the saved script has the saved
// label: the script of a frame answers, one no frame holds is run to be asked, and a question that
// fails (no file, a broken file, no answer) leaves the running scenario able to run on.
TEST_F(ReplayTest, TheRunningGameSaysWhichSavedLabelsALoadCouldEnter) {
  EXPECT_EQ(SavedScenarioFault("story", "nowhere"), "");  // no engine up: nothing to ask
  ASSERT_EQ(ExecScript(Path("story").c_str(), "top"), 1) << log;
  WritePlanScript("other", "other", "{far = {}}");
  WriteScript("mute", "_mute_jump_ = function() end\n_mute_loop_ = function() end\n");
  WriteScript("broken", "this is no Lua\n");
  const struct {
    const char* script;
    const char* label;
    const char* fault;
  } cases[] = {
      {"story", "top", ""},
      {"story", "nowhere", "the script has no such label"},
      {"story", "", "the script has no such label"},
      {"other", "far", ""},
      {"other", "top", "the script has no such label"},
      {"missing", "top", "the script is not there or does not run"},
      {"broken", "top", "the script is not there or does not run"},
      {"mute", "top", "the script does not say whether it has the label (_mute_exist_ is missing or failed)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.script) + ":" + c.label);
    EXPECT_EQ(SavedScenarioFault(c.script, c.label), c.fault);
    EXPECT_EQ(ScriptErrorCount, 0);
    EXPECT_FALSE(ScenarioStoppedOnError());
  }
  EXPECT_EQ(Frames(), "story:top");
  EXPECT_TRUE(RunScript()) << log;
  EXPECT_NE(LaidOut().find("page one"), std::string::npos) << LaidOut();
}

}  // namespace
