// Message boxes: buttons and cancel answers per style, the starting button, the hot keys, the
// decide key counted only as a press and release on one row, the answer of a system dialog through
// message 1110, the cancel sound and its silent bit, and lines of any length.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "system/core_hooks.h"
#include "system/message_box.h"
#include "system_fixture.h"

namespace {

constexpr int kSpace = 57, kKeyA = 30, kKeyY = 21, kKeyN = 49, kDown = 0xD0;

// Collects every answer in order, so tests can check both which answer came and that none came
// twice.
class MessageBoxTest : public system_test::SystemEnv {
 protected:
  std::shared_ptr<messagebox_t> Open(unsigned style, const char* text = "question") {
    // The callback captures the fixture, so a box must not answer after the test object is gone.
    auto box = std::make_shared<messagebox_t>(false, text, "caption", style, [this](int a) { answers.push_back(a); });
    PushToplevelMenu(box);
    return box;
  }
  std::vector<int> answers;
};

TEST_F(MessageBoxTest, ButtonsAndCancelAnswersFollowTheStyle) {
  struct row_t {
    unsigned style;
    std::vector<int> ids;
    int cancel;
  };
  // The low bits choose the buttons: 0x34 is 0x30 with 4 and gives the same pair as 4. Styles 7
  // and 15 both give a single button. A cancel answer of 0 means that the box cannot be cancelled,
  // as the test of style 2 below shows.
  const row_t rows[] = {{0, {}, 1},     {1, {1, 2}, 2},      {2, {3, 4, 5}, 0}, {3, {6, 7, 2}, 7}, {4, {6, 7}, 7},
                        {5, {4, 2}, 2}, {6, {2, 10, 11}, 2}, {7, {1}, 0},       {15, {1}, 0},      {0x34, {6, 7}, 7}};
  for (const row_t& r : rows) {
    std::vector<int> ids;
    for (const message_box_button_t& b : MessageBoxButtons(r.style)) ids.push_back(b.id);
    EXPECT_EQ(ids, r.ids) << "style " << r.style;
    EXPECT_EQ(MessageBoxCancelAnswer(r.style), r.cancel) << "style " << r.style;
  }
}

TEST_F(MessageBoxTest, TheCursorStartsOnTheLastButtonOrTheDefaultButtonAtMostTheLast) {
  struct row_t {
    unsigned style;
    int answer_under_cursor;
  };
  // Bits 0x100 to 0x300 name the second to the fourth button. Style 3 has the ids 6, 7 and 2, so
  // 0x100 starts on 7 and 0x200 on 2, while 0x300 asks for a fourth button and is held to the
  // last, again 2.
  for (const row_t& r :
       {row_t{4, 7}, row_t{4 | 0x100, 7}, row_t{3 | 0x300, 2}, row_t{3 | 0x100, 7}, row_t{3 | 0x200, 2}, row_t{1, 2}}) {
    auto box = Open(r.style);
    ASSERT_TRUE(box->menu().GetCursorItem());
    EXPECT_EQ(box->menu().GetCursorItem()->Id(), r.answer_under_cursor) << "style " << r.style;
    for (const menu2::CMenu2Item& item : box->menu().Items())
      EXPECT_EQ(item.userValue, 0) << "no outline colour from an id, style " << r.style;
    // Closed before the next style, so that the boxes do not pile up.
    box->Close(false);
  }
}

TEST_F(MessageBoxTest, CancellingAYesNoBoxAnswersNoWithTheCancelSoundUnlessSilent) {
  auto box = Open(4);
  // Passing false is the cancel path; the 7 expected below is the cancel answer of style 4.
  box->OnDecide(box->menu(), false, nullptr);
  EXPECT_EQ(answers, (std::vector<int>{7}));
  EXPECT_EQ(sounds, (std::vector<std::string>{"se002"}));
  EXPECT_TRUE(ToplevelMenus().empty());
  // Only the sounds are cleared; the answers keep growing, hence the two 7s further down.
  sounds.clear();
  box = Open(4 | kMessageBoxSilent);
  box->OnDecide(box->menu(), false, nullptr);
  EXPECT_EQ(answers, (std::vector<int>{7, 7}));
  EXPECT_TRUE(sounds.empty());
  // Abort/Retry/Ignore cannot be cancelled.
  box = Open(2);
  // No third answer arrives and the box stays open.
  box->OnDecide(box->menu(), false, nullptr);
  EXPECT_EQ(answers.size(), 2u);
  EXPECT_EQ(ToplevelMenus().size(), 1u);
}

TEST_F(MessageBoxTest, HotKeysAnswerOnlyForButtonsOfTheBox) {
  Open(4);
  Tick();
  Key(kKeyA, true);  // no abort button
  EXPECT_TRUE(answers.empty());
  Key(kKeyA, false);
  // The press alone answers here, unlike the space key, which needs its release as well.
  Key(kKeyY, true);
  EXPECT_EQ(answers, (std::vector<int>{6}));
  EXPECT_TRUE(ToplevelMenus().empty());
}

TEST_F(MessageBoxTest, AKeyHeldWhenTheBoxOpensDoesNotCount) {
  // Both keys go down before the box exists, so it sees only their releases, and these must not
  // answer.
  Key(kKeyN, true);
  Key(kSpace, true);
  Open(4);
  Tick();
  Key(kKeyN, false);
  Key(kSpace, false);
  EXPECT_TRUE(answers.empty());
  Key(kSpace, true);
  Key(kSpace, false);
  EXPECT_EQ(answers, (std::vector<int>{7}));  // a full press and release on "いいえ"
}

TEST_F(MessageBoxTest, SpacePressedOnOneRowAndReleasedOnAnotherDecidesNothing) {
  auto box = Open(4);
  Tick();
  Key(kSpace, true);
  // Moves the cursor up from 7 to 6 while space is still down, so that the release falls on
  // another row than the press.
  box->menu().SetCursor(menu2::Cell{box->menu().GetCursor().column, box->menu().GetCursor().row - 1}, true);
  EXPECT_EQ(box->menu().GetCursorItem()->Id(), 6);
  Key(kSpace, false);
  EXPECT_TRUE(answers.empty());
  Key(kDown, false);
  // A complete press and release on the new row does answer, so the broken one left nothing
  // behind.
  Key(kSpace, true);
  Key(kSpace, false);
  EXPECT_EQ(answers, (std::vector<int>{6}));
}

// While a movie plays a box goes to the window's system dialog.
TEST_F(MessageBoxTest, ASystemDialogAnswersThroughMessage1110) {
  // Stands in for the real window: it answers 6 at once and records what it was asked to show.
  struct window_t : SystemWindow {
    int ShowDialog(const std::string& text, const std::string& caption, unsigned) override {
      shown = text + "|" + caption;
      return 6;
    }
    void Hide() override {}
    std::string shown;
  } window;
  SystemWindowSlot().Use(&window);
  recorded_.movie_playing = true;
  std::string& shown = window.shown;
  // The null caption makes the box use its default title, which the check of `shown` expects.
  auto box = std::make_shared<messagebox_t>(false, "quit?", nullptr, 4, [this](int a) { answers.push_back(a); });
  PushToplevelMenu(box);
  // Drops the test's own reference, so the answer has to arrive without the test keeping the box
  // alive.
  box.reset();
  EXPECT_EQ(shown, "quit?|" + GameText("お知らせ"));
  EXPECT_TRUE(answers.empty());
  Tick();  // the tick does not finish a fallback box
  EXPECT_TRUE(answers.empty());
  // The dialog has already returned 6, but the callback runs only when the queued message is
  // dispatched.
  DispatchPendingMessages();
  EXPECT_EQ(answers, (std::vector<int>{6}));
  EXPECT_TRUE(ToplevelMenus().empty());
}

TEST_F(MessageBoxTest, LinesSplitAtEveryBreakAndKeepAnyLength) {
  // The doubled break yields no empty line between the two, and the one at the end adds none.
  EXPECT_EQ(MessageBoxLines("one\r\n\r\ntwo\n"), (std::vector<std::string>{"one", "two"}));
  const std::string long_line(10000, 'x');
  EXPECT_EQ(MessageBoxLines(long_line + "\rend"), (std::vector<std::string>{long_line, "end"}));
  auto box = Open(0, (long_line + "\r\nend").c_str());
  // Style 0 has no buttons, so the two items are just the two lines.
  ASSERT_EQ(box->menu().Items().size(), 2u);
  EXPECT_EQ(box->menu().Items()[0].caption.size(), 10000u);
}

TEST_F(MessageBoxTest, ACallbackThatOpensTheNextBoxKeepsTheCoresPaused) {
  int opened = 0, closed = 0;
  // Counts the notifications by direction, so a short resume between the two boxes would show up
  // in `closed`.
  SetCoreNotification([&](bool opening, std::uint8_t, void*) { ++(opening ? opened : closed); });
  int dummy = 0;
  AddSystemMenuCoreHook(&dummy);
  auto first = std::make_shared<messagebox_t>(false, "a", nullptr, 0, [](int) {
    PushToplevelMenu(std::make_shared<messagebox_t>(false, "b", nullptr, 0, nullptr));
  });
  PushToplevelMenu(first);
  // Runs the callback, which opens the second box while the first is still finishing. One opening
  // and no closing must be seen.
  first->Finish(1);
  first.reset();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 0);
  // The remaining box is the second one; only its closing lets the cores go on.
  ToplevelMenus().front()->Close(false);
  EXPECT_EQ(closed, 1);
  RemoveSystemMenuCoreHook(&dummy);
  // The notification refers to local counters, so it must be removed before they go out of scope.
  SetCoreNotification(nullptr);
}

}  // namespace
