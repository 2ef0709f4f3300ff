// The notice and query boxes over a hand-stepped battle core: the notice's lines (line ends, the
// plus-sign lines), the empty notice, the shift, the btText makers, the query's rows and cursor,
// decide and cancel with their cues and callbacks, the Y and N keys only while the box is in front,
// the quarter-second resume delay, and the silent teardown.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "battle/interface/msgbox.h"
#include "battle/puppet/events.h"
#include "device/input/di_application.h"
#include "hud_fixture.h"
#include "menu2/grid/grid_item.h"
#include "widget/menu/menu.h"

namespace {

using namespace sorvane;
using Interface::notice_msgbox_t;
using Interface::query_msgbox_t;

class msgbox_test_t : public hud_test::hud_test_t {
 protected:
  msgbox_test_t() {
    put("btText", vdlc::compile(R"(document { "0": { "15": "Yes", "16": "No", "20": "The door is locked.",
                                   "21": ["a", "b", "c", "Rest here?"] } })"));
    battle::bt_text_reset();
    // The player captures this fixture and records cue names in the order played, so it must be
    // removed before the fixture goes away.
    puppet::set_cue_player([this](const std::string& cue, float) { cues.push_back(cue); });
  }
  // Boxes still open are closed first, while the cue player and its vector exist; then the player
  // that points at this fixture is removed. The last step reads the devices again, since a key set
  // by press() lives in a shared instance and would otherwise reach the next test.
  ~msgbox_test_t() override {
    core.suicides().clear();
    puppet::set_cue_player(nullptr);
    DIApplication::Instance().Refresh();
  }

  // The window's first prepare puts the cursor on its pending row.
  static void prepare(widget::menu::menu_t& menu) {
    draw::context_t context;
    menu.prepare(context);
  }
  // Input steps of the window until the posted event has been performed.
  static void run_input(widget::menu::menu_t& menu, bool active = false) {
    for (int i = 0; i < 4; ++i) {
      inputter::state_t state;
      state.fresh = 1;
      state.active = active;
      menu.input(state);
    }
  }
  static std::string caption(widget::menu::menu_t& menu, int row) {
    const menu2::CMenu2Item* item = menu.item_at(row);
    return item ? item->caption : std::string("<none>");
  }
  // Presses a key for one poll.
  static void press(int code) {
    // The refresh comes before the key is set, because reading the devices afterwards would wipe
    // the simulated press.
    DIApplication& input = DIApplication::Instance();
    input.Refresh();
    input.keyState[code] = DIApplication::kDown;
  }

  std::vector<std::string> cues;
};

TEST_F(msgbox_test_t, NoticeLinesDropLineEndsAndPlusLinesLoseTheirSign) {
  struct row_t {
    const char* text;
    std::vector<std::string> lines;
    std::vector<std::uint32_t> flags;
  };
  // A line end closes a line instead of separating two, so the final one in "Second\n" adds no
  // row, while the empty line in "One\n\nThree" keeps its own. The plus sign counts as the line's
  // first character alone: "+Bonus" loses it and gains bit 0x400 (0x1A becomes 0x41A), but " +Not
  // a bonus" starts with a space and keeps it.
  const row_t rows[] = {
      {"First\r\nSecond\n", {"First", "Second"}, {0x1A, 0x1A}},
      {"+Bonus\n +Not a bonus", {"Bonus", "+Not a bonus"}, {0x41A, 0x1A}},
      {"One\n\nThree", {"One", "", "Three"}, {0x1A, 0x1A, 0x1A}},
      {"Only", {"Only"}, {0x1A}},
  };
  for (const row_t& row : rows) {
    SCOPED_TRACE(row.text);
    // The maker returns a weak handle; the core's suicides list is what keeps the box alive, so
    // clearing that list is how the tests tear a box down.
    auto box = Interface::notice(core, row.text, nullptr).lock();
    ASSERT_TRUE(box && box->menu);
    widget::menu::menu_t& menu = *box->menu;
    for (std::size_t i = 0; i < row.lines.size(); ++i) {
      const menu2::CMenu2Item* item = menu.item_at(static_cast<int>(i));
      ASSERT_NE(item, nullptr);
      EXPECT_NE(item->caption.find(row.lines[i]), std::string::npos) << item->caption;
      EXPECT_EQ(item->caption.find('\r'), std::string::npos);
      // Just the low twelve bits are compared; higher flag bits are left out of the check.
      EXPECT_EQ(item->flags & 0xFFFu, row.flags[i]);
    }
    // The row after the last must not exist: for "First\r\nSecond\n" that is row 2.
    EXPECT_EQ(menu.item_at(static_cast<int>(row.lines.size())), nullptr);
    EXPECT_TRUE(menu.grid().decideAnywhere);
    core.suicides().clear();
  }
}

TEST_F(msgbox_test_t, AnEmptyNoticeMakesNoWindowAndNeverCallsBack) {
  int closed = 0;
  // The handle is expired from the start, and the callback is not used to report that nothing was
  // shown. A caller that waits for it has to check the handle.
  const std::weak_ptr<notice_msgbox_t> box = Interface::notice(core, "", [&] { ++closed; });
  EXPECT_TRUE(box.expired());
  EXPECT_TRUE(core.suicides().empty());
  EXPECT_EQ(closed, 0);
}

TEST_F(msgbox_test_t, WindowSettingsAndTheShift) {
  auto plain = Interface::notice(core, "Hello", nullptr).lock();
  auto shifted = Interface::notice_msgbox_text(core, 0.5f, "Hello", nullptr).lock();
  ASSERT_TRUE(plain && shifted);
  // A shift of 0.5 moves the window from 640 to 960, which is 320 or 0.5 x 640, and leaves the
  // height alone.
  EXPECT_EQ(plain->menu->position.x, 640.0f);
  EXPECT_EQ(shifted->menu->position.x, 960.0f);
  EXPECT_EQ(shifted->menu->position.y, plain->menu->position.y);
  // The cast is needed because 0x80000003 doesn't fit a signed 32-bit value; as the priority it is
  // negative, unlike the order's priority checked next.
  EXPECT_EQ(plain->menu->priority(), static_cast<std::int32_t>(0x80000003u));
  EXPECT_EQ(plain->menu->order().priority(), 0x7fffff83);
  EXPECT_EQ(plain->menu->order().sub_order(), 1.0f);
}

TEST_F(msgbox_test_t, TheTextMakersReadBattleTexts) {
  auto by_id = Interface::notice_text_id(core, 20, nullptr).lock();
  // Entry 21 is a list of four texts, with indices 0 to 3. The index 99 lies past its end and
  // gives the last one, "Rest here?".
  auto by_element = Interface::notice_text_id_args(core, 21, 99, nullptr).lock();
  ASSERT_TRUE(by_id && by_element);
  EXPECT_NE(caption(*by_id->menu, 0).find("The door is locked."), std::string::npos);
  EXPECT_NE(caption(*by_element->menu, 0).find("Rest here?"), std::string::npos);
  // A missing entry is the empty text: no window.
  EXPECT_TRUE(Interface::notice_text_id(core, 77, nullptr).expired());
}

TEST_F(msgbox_test_t, DecidingOrCancellingANoticePlaysItsCueAndClosesOnce) {
  for (const bool decide : {true, false}) {
    SCOPED_TRACE(decide);
    cues.clear();
    int closed = 0;
    std::weak_ptr<notice_msgbox_t> box = Interface::notice(core, "Saved.", [&] { ++closed; });
    // The window's handle is taken before the box closes, so that run_input still has a window to
    // step once the box is gone.
    auto menu = box.lock()->menu;
    prepare(*menu);
    if (decide)
      menu->post_decide(widget::menu::kNoRow);
    else
      menu->post_cancel();
    run_input(*menu);
    EXPECT_TRUE(box.expired());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(cues, (std::vector<std::string>{decide ? "se001" : "se002"}));
  }
}

TEST_F(msgbox_test_t, OnlyTheYesRowAnswersYes) {
  struct row_t {
    bool default_yes;
    const char* action;  // "decide" on the cursor's row, or "cancel"
    bool answer;
    const char* cue;
  };
  // The cue follows the answer, not the way it was given: deciding on the no row plays se002, the
  // same as a cancel. The default moves the cursor, while yes stays on row 0 and no on row 1.
  const row_t rows[] = {
      {true, "decide", true, "se001"},
      {false, "decide", false, "se002"},
      {true, "cancel", false, "se002"},
  };
  for (const row_t& row : rows) {
    SCOPED_TRACE(testing::Message() << row.default_yes << " " << row.action);
    cues.clear();
    // Collecting the answers in a list checks their number too, so a second callback would fail
    // the comparison.
    std::vector<bool> answers;
    auto box = Interface::query_text(
        core, "Leave the floor?", [&](bool yes) { answers.push_back(yes); }, row.default_yes);
    auto menu = box.lock()->menu;
    EXPECT_NE(caption(*menu, 0).find("Yes"), std::string::npos);
    EXPECT_NE(caption(*menu, 1).find("No"), std::string::npos);
    prepare(*menu);
    if (std::string(row.action) == "decide")
      menu->post_decide(widget::menu::kNoRow);
    else
      menu->post_cancel();
    run_input(*menu);
    EXPECT_TRUE(box.expired());
    EXPECT_EQ(answers, std::vector<bool>{row.answer});
    EXPECT_EQ(cues, std::vector<std::string>{row.cue});
  }
}

TEST_F(msgbox_test_t, AGivenYesTextReplacesTheDefault) {
  // The third argument is the yes row's text; query_text has no such argument and shows "Yes".
  auto box = Interface::query(core, "Use it?", "Use", nullptr, true).lock();
  EXPECT_NE(caption(*box->menu, 0).find("Use"), std::string::npos);
  EXPECT_EQ(caption(*box->menu, 0).find("Yes"), std::string::npos);
}

TEST_F(msgbox_test_t, YAnswersTheCursorsRowAndNCancelsOnlyWhileTheBoxIsInFront) {
  struct row_t {
    bool default_yes;
    int key;
    std::vector<bool> answers;
  };
  const row_t rows[] = {
      {true, Interface::msgbox::key_yes, {true}},
      {false, Interface::msgbox::key_yes, {false}},  // Y on the no row answers no
      {true, Interface::msgbox::key_no, {false}},
  };
  for (const row_t& row : rows) {
    SCOPED_TRACE(testing::Message() << row.default_yes << " key " << row.key);
    std::vector<bool> answers;
    std::weak_ptr<query_msgbox_t> box = Interface::query_text(
        core, "Sure?", [&](bool yes) { answers.push_back(yes); }, row.default_yes);
    auto menu = box.lock()->menu;
    prepare(*menu);
    press(row.key);
    // The test calls the key check itself, then steps the window so that the decide or cancel can
    // take effect.
    box.lock()->check_keys();
    EXPECT_FALSE(DIApplication::Instance().KeyTrigger(row.key));  // the devices were read again
    run_input(*menu);
    EXPECT_TRUE(box.expired());
    EXPECT_EQ(answers, row.answers);
  }

  // Another menu in front: Y does nothing.
  std::vector<bool> answers;
  // This box is still open when the test ends, so the fixture's destructor closes it after the
  // local answers list is gone. That relies on a teardown not calling back.
  std::weak_ptr<query_msgbox_t> box = Interface::query_text(
      core, "Sure?", [&](bool yes) { answers.push_back(yes); }, true);
  auto menu = box.lock()->menu;
  prepare(*menu);
  auto front = std::make_shared<widget::menu::menu_t>(0, 20, false, D3DXVECTOR2{100.0f, 100.0f});
  front->add_item("Other", any::CAny(), 0xFFFFFFFF);
  front->activate();
  // The precondition of this part: if the box were still in front, Y would rightly answer it and
  // the checks below would mean nothing.
  ASSERT_FALSE(menu->is_front());
  press(Interface::msgbox::key_yes);
  box.lock()->check_keys();
  run_input(*menu);
  EXPECT_FALSE(box.expired());
  EXPECT_TRUE(answers.empty());
}

TEST_F(msgbox_test_t, ClosingWithTheWindowActiveHoldsTheScreenBelowAQuarterSecond) {
  for (const bool active : {false, true}) {
    SCOPED_TRACE(active);
    // Each case gets its own core, because the hold left by an active window would carry over into
    // the next case.
    core::core_t below;
    auto box = Interface::notice(below, "Done.", nullptr);
    auto menu = box.lock()->menu;
    prepare(*menu);
    menu->post_decide(widget::menu::kNoRow);
    inputter::state_t stored;
    stored.fresh = 1;
    // Stands in for the input the core is handing round while the box closes; run_input passes the
    // window separate states. The pointer is cleared again below because the stored state is
    // destroyed before the core.
    below.state().current_input = &stored;
    run_input(*menu, active);
    below.state().current_input = nullptr;
    EXPECT_TRUE(box.expired());
    EXPECT_EQ(stored.fresh, 0);  // no node after the box sees the closing input
    // An active window leaves the core held right after the close, an inactive one lets it run on
    // at once. The test checks that the hold starts, not how long it lasts.
    EXPECT_EQ(below.runs_now(), !active);
  }
}

TEST_F(msgbox_test_t, TeardownClosesSilently) {
  int closed = 0;
  std::vector<bool> answers;
  auto notice = Interface::notice(core, "Wait.", [&] { ++closed; });
  auto question = Interface::query_text(
      core, "Sure?", [&](bool yes) { answers.push_back(yes); }, true);
  ASSERT_FALSE(notice.expired());
  ASSERT_FALSE(question.expired());
  // Dropping the boxes from the core destroys both without going through decide or cancel, so
  // neither a callback nor a cue may follow. A query torn down this way gives no answer at all,
  // not even no.
  core.suicides().clear();
  EXPECT_TRUE(notice.expired());
  EXPECT_TRUE(question.expired());
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(cues.empty());
}

}  // namespace
