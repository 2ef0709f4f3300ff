// Choices: link groups focused and decided together, a cancel by name, arrow-cone navigation over
// link rectangles, select menus built with `_select` and `_param` (and their marks), and the
// decision history, which a replay answers from without lengthening it.
#include <gtest/gtest.h>
#include <algorithm>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adv/backlog/backlog_screen.h"
#include "adv/choice/choice_start.h"
#include "adv/choice/decision_history.h"
#include "adv/choice/link_choice.h"
#include "adv/choice/select_menu.h"
#include "adv/engine/lua_script.h"
#include "adv/menus/script_menu.h"
#include "adv/menus/script_menu_service.h"
#include "adv/message/message_sizes.h"
#include "adv/message/message_text_state.h"
#include "adv/process/scenario_play_state.h"
#include "adv/process/scenario_services.h"
#include "adv/variables/script_variables.h"
#include "app/shell/screen_geometry.h"
#include "core/log.h"
#include "input_test_support.h"
#include "script/bindings/script_operations.h"

namespace {

class ReplaySwitch final : public NullSaveRecords {
 public:
  bool Replaying() override { return replaying; }
  void RecordChoice(const std::string& path, int choice, std::int32_t key) override {
    choices.push_back(path + " " + std::to_string(choice) + " " + std::to_string(key));
  }
  bool replaying = false;
  std::vector<std::string> choices;  // "path choice key" as recorded
};

// Links over rectangles given by the test; what the choice does to them is recorded.
class FakeLayers final : public LinkLayers {
 public:
  bool Find(const std::string& name, LinkTarget* out) override {
    auto it = targets.find(name);
    if (it == targets.end()) return false;
    *out = it->second;
    return true;
  }
  void PlayMotion(const std::string& layer, const std::string& motion, bool loop, std::function<void()> end) override {
    played.push_back(layer + ":" + motion + (loop ? "" : "!"));
    if (end) ends[layer] = std::move(end);
  }
  void ClearEndCallbacks(const std::string& layer) override { ends.erase(layer); }
  void SetShake(const std::string& layer, float a) override { shakes[layer] = a; }
  void ShowHint(const std::string& link, bool focused) override { hints.push_back(link + (focused ? ":1" : ":0")); }
  void PlaySound(const char* cue) override { sounds.push_back(cue); }
  void WarpPointer(int x, int y) override { warps.push_back(POINT{x, y}); }
  void PostPointerMove() override { ++pointerMoves; }

  void Sprite(const std::string& name, int x, int y) {
    LinkTarget t;
    t.sprite = true;
    t.x = static_cast<float>(x);
    t.y = static_cast<float>(y);
    t.hasHit = true;
    t.hit = RECT{x - 20, y - 20, x + 20, y + 20};
    targets[name] = t;
  }
  std::map<std::string, LinkTarget> targets;
  std::vector<std::string> played, sounds, hints;
  std::map<std::string, std::function<void()>> ends;
  std::map<std::string, float> shakes;
  std::vector<POINT> warps;
  int pointerMoves = 0;
};

class ChoicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScenarioServices().saveRecords.Use(&replay_);
    Decisions().Clear();
    // A question still typing holds its choice back: start from a page with nothing left to type.
    MessageText().glyphs.clear();
    ScenarioPlay().advHoldCount = 0;
    ScreenWidth = 1280;
    ScreenHeight = 720;
    GameRect = RECT{0, 0, 1280, 720};
    ScriptMenus().metricsRead = true;
    PointerAt(0, 0);
    listener_ = sorvane::AddLogListener([this](std::string_view text) { log_.append(text); });
  }
  void TearDown() override {
    ScenarioServices().backlog.Use(nullptr);
    ScenarioServices().menus.Use(nullptr);
    ScenarioServices().windowFrame.Use(nullptr);
    ScenarioPlay().advance.inputLockTime = 0.0;
    sorvane::RemoveLogListener(listener_);
    ResetSelectMenus();
    script_menus::DestroyAll();
    Decisions().Clear();
    ScenarioPlay().advHoldCount = 0;
    ScenarioServices().saveRecords.Use(nullptr);
  }
  // The pointer as the platform reports it.
  static void PointerAt(int x, int y) {
    input_test::Feed(sorvane::platform::InputEventKind::MouseMove, 0, 0, x, y);
    DIApplication::Instance().Poll();
  }
  // Links a (code 1) and b (code 1) on the left, c (code 2) on the right, d (code 3) below.
  LinkChoice& Links() {
    layers_.Sprite("a", 100, 100);
    layers_.Sprite("b", 100, 300);
    layers_.Sprite("c", 400, 100);
    layers_.Sprite("d", 120, 500);
    links_.SetLink("a", 1, {"idle", "lit", "chosen"});
    links_.SetLink("b", 1, {"idle", "lit", "chosen"});
    links_.SetLink("c", 2, {"idle", "lit"});
    links_.SetLink("d", 3, {"idle"});
    return links_;
  }

  // The backlog and the script menus of the game, for what choices hand them.
  BacklogScreen& UseBacklog() {
    ScenarioServices().backlog.Use(&backlog_);
    ScenarioServices().menus.Use(&menus_);
    return backlog_;
  }

  ReplaySwitch replay_;
  BacklogScreen backlog_;
  ScriptMenuService menus_;
  FakeLayers layers_;
  LinkChoice links_{&layers_};
  std::string log_;
  int listener_ = 0;
};

TEST_F(ChoicesTest, ArrowsChooseTheCheapestLinkInsideTheCone) {
  const std::vector<POINT> at = {{100, 100}, {300, 110}, {300, 250}, {100, 400}, {90, 300}};
  struct Case {
    const char* name;
    int focused;
    POINT origin;
    LinkDirection direction;
    int expected;
  } const cases[] = {
      {"right: the nearer in the cone", 0, {100, 100}, LinkDirection::kRight, 1},
      {"right: outside the cone is skipped", 1, {300, 110}, LinkDirection::kRight, -1},
      {"down: along 200 and beside 10 beats along 300", 0, {100, 100}, LinkDirection::kDown, 4},
      {"left: nothing there with a focus", 0, {100, 100}, LinkDirection::kLeft, -1},
      {"no focus: the nearest when none lies that way", -1, {50, 90}, LinkDirection::kLeft, 0},
      {"no focus: the cone from the pointer", -1, {100, 380}, LinkDirection::kUp, 4},
      {"down: the cheapest of three in the cone", -1, {200, 105}, LinkDirection::kDown, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseLinkInDirection(at, c.focused, c.origin, c.direction), c.expected);
  }
}

TEST_F(ChoicesTest, LinksWithOneCodeAreFocusedAndDecidedTogether) {
  LinkChoice& links = Links();
  links.StartLink(false, "");
  EXPECT_EQ(ScenarioPlay().advHoldCount, 1);
  layers_.played.clear();
  links.LinkHover(100, 300);  // over b
  EXPECT_EQ(links.focused, 1);
  EXPECT_EQ(layers_.played, (std::vector<std::string>{"a:lit", "b:lit"}));
  // Moving within the group changes nothing; the arrow to the right moves to c.
  layers_.played.clear();
  links.LinkHover(100, 100);
  EXPECT_TRUE(layers_.played.empty());
  links.LinkKey(0x27);
  EXPECT_EQ(links.focused, 2);
  ASSERT_EQ(layers_.warps.size(), 1u);
  EXPECT_EQ(layers_.warps[0].x, 400);
  EXPECT_EQ(layers_.played, (std::vector<std::string>{"a:idle", "b:idle", "c:lit"}));
  // Deciding a of group 1: both play their decided motion once, each holding the scenario until
  // it ends; the choice itself lets go.
  links.LinkKey(0x25);
  layers_.played.clear();
  links.DecideFocusedLink();
  EXPECT_EQ(GetVar("Code"), 1);
  EXPECT_EQ(layers_.played, (std::vector<std::string>{"a:chosen!", "b:chosen!"}));
  EXPECT_EQ(ScenarioPlay().advHoldCount, 2);
  layers_.ends["a"]();
  layers_.ends["b"]();
  EXPECT_EQ(ScenarioPlay().advHoldCount, 0);
  EXPECT_FALSE(links.LinksExist());
  EXPECT_FALSE(links.LinkChoiceOpen());
  EXPECT_EQ(Decisions().Entries(), (std::vector<Decision>{{0, 1}}));
  EXPECT_EQ(layers_.sounds, (std::vector<std::string>{"se001"}));
}

// An arrow moves the focus and the hints with it, and warps the pointer: the move of that warp is
// not a hover, even where it hits no link (c's hit lies away from its position); the next move is.
TEST_F(ChoicesTest, AnArrowsWarpIsNoHoverAndItsFocusMovesTheHints) {
  LinkChoice& links = Links();
  layers_.targets["c"].hit = RECT{500, 200, 540, 240};
  links.StartLink(false, "");
  links.LinkHover(100, 300);  // over b
  layers_.hints.clear();
  links.LinkKey(0x27);
  ASSERT_EQ(links.focused, 2);
  EXPECT_EQ(layers_.hints, (std::vector<std::string>{"a:0", "b:0", "c:1", "d:0"}));
  links.LinkHover(400, 100);
  EXPECT_EQ(links.focused, 2) << "the warp's own move";
  links.LinkHover(400, 100);
  EXPECT_EQ(links.focused, -1);
  // A link set while one is focused starts the focus afresh.
  links.LinkHover(100, 300);
  ASSERT_EQ(links.focused, 1);
  links.SetLink("e", 4, {"idle"});
  EXPECT_EQ(links.focused, -1);
}

TEST_F(ChoicesTest, ACancelByNameDecidesThatLink) {
  LinkChoice& links = Links();
  links.StartLink(true, "c");
  links.LinkKey(0x1B);
  EXPECT_EQ(GetVar("Code"), 2);
  EXPECT_EQ(Decisions().Entries(), (std::vector<Decision>{{2, 2}}));
  EXPECT_EQ(ScenarioPlay().advHoldCount, 0);
  // A plain cancel: "Code" is the negative index, the history says so.
  Links();
  links.StartLink(true, "");
  links.LinkKey(0x20);
  EXPECT_EQ(GetVar("Code"), -1);
  EXPECT_EQ(Decisions().Entries().back(), (Decision{-1, -1}));
  EXPECT_EQ(ScenarioPlay().advHoldCount, 0);
  EXPECT_EQ(layers_.sounds.back(), "se002");
  // Without permission Escape does nothing.
  Links();
  links.StartLink(false, "");
  links.LinkKey(0x1B);
  EXPECT_TRUE(links.LinkChoiceOpen());
}

// With nothing focused an arrow starts from the pointer, and from nowhere while the pointer lies off
// the window: nothing is focused then and the pointer stays.
TEST_F(ChoicesTest, AnArrowWithNothingFocusedStartsOnlyFromAPointerOnTheWindow) {
  struct Case {
    const char* name;
    POINT pointer;
    int focused;
  } const cases[] = {
      {"on the window", {100, 110}, 1},
      {"left of the window", {-40, 110}, -1},
      {"below the window", {100, 720}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkChoice& links = Links();
    links.StartLink(false, "");
    layers_.warps.clear();
    PointerAt(c.pointer.x, c.pointer.y);
    links.LinkKey(0x28);  // Down
    EXPECT_EQ(links.focused, c.focused);
    EXPECT_EQ(layers_.warps.size(), c.focused < 0 ? 0u : 1u);
    links.ClearLinks();
    links.open = false;
    ScenarioPlay().advHoldCount = 0;
  }
}

TEST_F(ChoicesTest, TheWheelMovesTheFocusAsTheArrowsDo) {
  LinkChoice& links = Links();
  links.StartLink(false, "");
  PointerAt(100, 110);
  links.LinkWheel(-60);
  EXPECT_EQ(links.focused, -1);
  links.LinkWheel(-60);  // a notch down: the Down arrow from the pointer
  EXPECT_EQ(links.focused, 1);
}

TEST_F(ChoicesTest, AReplayAnswersFromTheHistoryWithoutLengtheningIt) {
  Decisions().Record({1, 7});
  Decisions().Record({0, 3});
  replay_.replaying = true;
  const char* const options[16] = {"Yes", "No"};
  CmdSelect(4, false, 0, options);
  EXPECT_EQ(GetVar("Result"), 1);
  EXPECT_EQ(GetVar("Code"), 7);
  EXPECT_TRUE(script_menus::AreAllClosed());  // nothing shown
  LinkChoice& links = Links();
  links.StartLink(false, "");
  EXPECT_EQ(GetVar("Code"), 3);
  EXPECT_EQ(GetVar("Result"), 1);  // a link choice writes "Code" alone, replayed as played
  EXPECT_FALSE(links.LinkChoiceOpen());
  // A decision made while replaying is not recorded.
  links.DecideLink(2);
  EXPECT_EQ(Decisions().Entries().size(), 2u);
  // Exhausted: logged, the script goes on.
  CmdSelect(5, false, 0, options);
  EXPECT_NE(log_.find("Script Loading Error. select(5)"), std::string::npos);
  links.StartLink(false, "");
  EXPECT_NE(log_.find("Script Loading Error. startlink"), std::string::npos);
  // `_param` adds nothing during a replay.
  CmdParam("Maybe", 1, "");
  EXPECT_EQ(SelectMenus().pending, nullptr);
}

// A replayed link choice takes its links away as a decision would (a cancel of a choice that may be
// cancelled leaves them to the script), and leaves nothing focused.
TEST_F(ChoicesTest, AReplayedLinkChoiceTakesItsLinksAway) {
  struct Case {
    bool may_cancel;
    Decision answer;
    bool kept;
  };
  const Case cases[] = {
      {false, {1, 7}, false}, {true, {1, 7}, false}, {true, {-1, -1}, true}, {false, {-1, -1}, false}};
  replay_.replaying = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.may_cancel << " " << c.answer.result);
    Decisions().Clear();
    Decisions().Record(c.answer);
    LinkChoice& links = Links();
    links.focused = 2;
    links.StartLink(c.may_cancel, "");
    EXPECT_EQ(links.LinksExist(), c.kept);
    EXPECT_EQ(links.focused, -1);
    links.ClearLinks();
  }
}

// Asked to take the pointer again, only an open choice with nothing focused posts a pointer move.
TEST_F(ChoicesTest, OnlyAnOpenChoiceWithNothingFocusedTakesThePointerAgain) {
  LinkChoice& links = Links();
  const struct {
    bool open;
    int focused;
    int moves;
  } cases[] = {{true, -1, 1}, {true, 0, 0}, {false, -1, 0}};
  for (const auto& c : cases) {
    links.open = c.open;
    links.focused = c.focused;
    layers_.pointerMoves = 0;
    links.HoverAgain();
    EXPECT_EQ(layers_.pointerMoves, c.moves) << c.open << " " << c.focused;
  }
  links.open = false;
}

// The option decided and a message box's lines are backlog entries of their own; the page being
// prepared keeps its lines for itself.
TEST_F(ChoicesTest, ADecidedOptionAndAMessageBoxAreBacklogEntriesOfTheirOwn) {
  BacklogScreen& backlog = UseBacklog();
  backlog.AddPage("Ilse", "Which train?");
  const char* const options[16] = {"Board", "Wait"};
  CmdSelect(1, false, 0, options);
  ScriptMenus().active->CallOwner(kMenuDecide, 0);
  CmdMessage("The doors close./Mind the gap.", false, 0);
  ASSERT_EQ(backlog.store.entries().size(), 2u);
  EXPECT_EQ(backlog.store.entries()[0].lines, std::vector<std::string>{" Board "});
  EXPECT_EQ(backlog.store.entries()[1].lines, std::vector<std::string>{"The doors close.\nMind the gap."});
  backlog.Commit();
  ASSERT_EQ(backlog.store.entries().size(), 3u);
  EXPECT_EQ(backlog.store.entries()[2].lines, std::vector<std::string>{"Which train?"});
}

// `_Message` places its box at the game rectangle's top plus the height times the position, the
// product cut toward zero before the top is added.
TEST_F(ChoicesTest, AMessageBoxsPlaceIsCutBeforeTheTopIsAdded) {
  const std::vector<std::string> before = sorvane::script::FilledScriptOperations();
  FillChoiceOperations();
  GameRect = RECT{0, 100, 1280, 820};
  const struct {
    float at;
    int y;
  } cases[] = {{-0.01f, 93}, {0.5f, 460}, {-0.5f, -260}, {0.0101f, 107}};
  for (const auto& c : cases) {
    const sorvane::script::ArgValue args[] = {"Mind the gap.", false, c.at};
    sorvane::script::ResultValue result;
    ASSERT_TRUE(sorvane::script::CallScriptOperation("_Message", args, result));
    ASSERT_FALSE(ScriptMenus().list.empty());
    EXPECT_EQ(ScriptMenus().list.back()->reqY, c.y) << c.at;
    script_menus::DestroyAll();
  }
  for (const std::string& name : sorvane::script::FilledScriptOperations())
    if (std::find(before.begin(), before.end(), name) == before.end()) sorvane::script::ClearScriptOperation(name);
}

// Up from a message box's first line, Page Up or the wheel turned up opens the backlog over the box,
// which it hides until it closes. While it is open, and while the press that closed it still
// counts, the box is neither decided nor cancelled.
TEST_F(ChoicesTest, AMessageBoxOpensTheBacklogOverItself) {
  BacklogScreen& backlog = UseBacklog();
  backlog.AddPage("", "Earlier");
  backlog.Commit();
  const struct {
    const char* name;
    int event, param;
    bool opens;
  } cases[] = {
      {"up on the first line", kMenuUp, 0, true},
      {"page up", kMenuPageUp, 0, true},
      {"the wheel turned up", kMenuWheel, -1, true},
      {"up below the first line", kMenuUp, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CmdMessage("Mind the gap./Stand back.", true, 0);
    CMenu* box = ScriptMenus().active;
    ASSERT_NE(box, nullptr);
    box->CallOwner(c.event, c.param);
    EXPECT_EQ(backlog.IsOpen(), c.opens);
    EXPECT_EQ(box->Has(kMenuClosed), c.opens);
    backlog.Close();
    EXPECT_FALSE(box->Has(kMenuClosed));
    EXPECT_EQ(ScriptMenus().active, box);
    delete box;
    ScenarioPlay().advance.inputLockTime = 0.0;
  }
  CmdMessage("Mind the gap.", false, 0);
  CMenu* box = ScriptMenus().active;
  ASSERT_NE(box, nullptr);
  box->CallOwner(kMenuUp, 0);
  ASSERT_TRUE(backlog.IsOpen());
  box->CallOwner(kMenuDecide, 0);
  box->CallOwner(kMenuCancel, 0);
  EXPECT_TRUE(script_menus::IsListed(box));
  backlog.Close();
  box->CallOwner(kMenuCancel, 0);
  EXPECT_TRUE(script_menus::IsListed(box));
  ScenarioPlay().advance.inputLockTime = 0.0;
  box->CallOwner(kMenuCancel, 0);
  EXPECT_FALSE(script_menus::IsListed(box));
}

// A select menu is as tall as its options, in whole rows, but stays above the line the window
// frame gives (four rows short of it).
TEST_F(ChoicesTest, ASelectMenuStaysAboveTheFramesLimitLine) {
  struct frame_t : NullWindowFrame {
    int SelectLimitLine() override { return line; }
    int line = 720;
  } frame;
  ScenarioServices().windowFrame.Use(&frame);
  const char* const options[16] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p"};
  const int L = static_cast<int>(1.2 * CurrentMessageSizes().F);
  ASSERT_GT(L, 0);
  for (const int line : {720, 396}) {
    frame.line = line;
    CmdSelect(1, false, 0, options);
    CMenu* menu = ScriptMenus().active;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->reqHeight, L * std::min(16, line / L - 4)) << line;
    delete menu;
  }
}

TEST_F(ChoicesTest, ASelectMenuDecisionGoesToTheVariablesAndTheHistory) {
  struct ScriptInPlay {  // the script the choice is made in, while the test runs
    ScriptInPlay() {
      engine.frames.push_back(ScriptFrame::Make("script\\station.lua", "top"));
      SetLuaScript(&engine);
    }
    ~ScriptInPlay() { SetLuaScript(nullptr); }
    LuaScript engine;
  } script;
  const char* const options[16] = {"Board", "Wait", "", "Never shown"};
  CmdSelect(1, true, 2, options);
  CMenu* menu = ScriptMenus().active;
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->ItemCount(), 2);
  EXPECT_EQ(menu->items[0].text, " Board ");
  EXPECT_EQ(menu->current, 1);  // the cursor counts the options from 1
  EXPECT_FALSE(script_menus::AreAllClosed());
  menu->CallOwner(kMenuDecide, 1);
  EXPECT_EQ(GetVar("Result"), 1);
  EXPECT_EQ(GetVar("Code"), 1);
  EXPECT_EQ(Decisions().Entries(), (std::vector<Decision>{{1, 1}}));
  EXPECT_TRUE(script_menus::AreAllClosed());
  // A cancel, allowed: -1 and -1.
  CmdSelect(2, true, 0, options);
  ScriptMenus().active->CallOwner(kMenuCancel, 0);
  EXPECT_EQ(GetVar("Result"), -1);
  EXPECT_EQ(Decisions().Entries().back(), (Decision{-1, -1}));
  // Not allowed: the menu stays.
  CmdSelect(3, false, 0, options);
  EXPECT_EQ(ScriptMenus().active->CallOwner(kMenuCancel, 0), 0);
  EXPECT_FALSE(script_menus::AreAllClosed());
  // The decided option is taken in the choice history of the script, under the choice's number;
  // a cancel takes nothing.
  EXPECT_EQ(replay_.choices, std::vector<std::string>{"script\\station.lua 1 1"});
}

// A question still typing when its choice opens: the first press shows the rest of the line and
// chooses nothing; the next press, once the line is whole, chooses.
TEST_F(ChoicesTest, APressWhileTheQuestionTypesShowsItWholeAndChoosesNothing) {
  GlyphEntry typing;
  typing.revealTime = 2.0;
  typing.text = "?";
  MessageText().glyphs.assign(1, typing);
  SetVar("Result", 7);
  const char* const options[16] = {"Walk on", "Go down"};
  CmdSelect(1, false, 0, options);
  CMenu* menu = ScriptMenus().active;
  ASSERT_NE(menu, nullptr);
  menu->CallOwner(kMenuDecide, 0);
  EXPECT_FALSE(script_menus::AreAllClosed());
  EXPECT_EQ(GetVar("Result"), 7);
  EXPECT_TRUE(Decisions().Entries().empty());
  EXPECT_EQ(MessageText().glyphs.back().revealTime, 0.0);  // due at the next reveal
  RevealDueGlyphs();
  ASSERT_TRUE(AllGlyphsRevealed());
  menu->CallOwner(kMenuDecide, 0);
  EXPECT_TRUE(script_menus::AreAllClosed());
  EXPECT_EQ(GetVar("Result"), 0);
  MessageText().glyphs.clear();
}

// The cursor argument counts the options from 1 whatever their number (0 keeps the first, past the
// last stays on the last), and the option under it is the one decided.
TEST_F(ChoicesTest, TheCursorArgumentPlacesTheCursorOnAnyOfFourOptions) {
  const char* const options[16] = {"Walk on", "Go down", "The peddler", "The barn"};
  const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {9, 3}};
  for (const auto& [cursor, row] : cases) {
    CmdSelect(2, false, cursor, options);
    CMenu* menu = ScriptMenus().active;
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->ItemCount(), 4);
    EXPECT_EQ(menu->current, row) << "cursor " << cursor;
    menu->CallOwner(kMenuDecide, menu->current);
    EXPECT_EQ(GetVar("Result"), row) << "cursor " << cursor;
    EXPECT_TRUE(script_menus::AreAllClosed());
  }
}

TEST_F(ChoicesTest, ParamMarksSetTheItemOptions) {
  CmdParam("Start", 10, "");
  CmdParam("!&+YYes", 20, "ignored");
  CmdParam("&-NNo", 30, "");
  CmdParam("*Heading", 40, "");
  CmdParam("@Locked", 50, "");
  CmdParam("+Centred", 60, "");
  CSelectMenu* menu = SelectMenus().pending;
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->ItemCount(), 6);
  EXPECT_EQ(menu->items[1].text, " Yes(Y) ");
  EXPECT_EQ(menu->items[1].value, 20);
  EXPECT_EQ(SelectMenus().pendingDefault, 1);
  EXPECT_EQ(menu->items[2].text, " No ");  // a hidden key
  EXPECT_EQ(menu->items[3].flags, kItemUnselectable);
  EXPECT_EQ(menu->items[3].colour, 0xFF0090FFu);
  EXPECT_EQ(menu->items[4].flags, kItemUndecidable);
  EXPECT_EQ(menu->items[5].flags, kItemCentred);
  ASSERT_EQ(menu->keys.size(), 2u);
  EXPECT_EQ(menu->keys[0].key, 'Y');
  EXPECT_EQ(menu->keys[0].item, 1);
  EXPECT_EQ(menu->keys[1].key, 'N');
  // `_select` takes the menu built so far, with the default item under the cursor.
  const char* const none[16] = {};
  CmdSelect(1, false, 0, none);
  EXPECT_EQ(ScriptMenus().active, menu);
  EXPECT_EQ(menu->current, 1);
  EXPECT_EQ(SelectMenus().pending, nullptr);
  // Marks alone close the menu being built.
  CmdParam("Other", 1, "");
  ASSERT_NE(SelectMenus().pending, nullptr);
  CmdParam("!*", 1, "");
  EXPECT_EQ(SelectMenus().pending, nullptr);
}

}  // namespace
