// The widget root: groups and focus, the input table, clock-tied repeats, the wheel rule, tips,
// the cursor changer, stencil values of the group masks, and walks that survive list changes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/clock/clock.h"
#include "app/settings/main_settings.h"
#include "device/d3d/graphic_scopes.h"
#include "device/input/cursor_controller.h"
#include "device/input/di_application.h"
#include "menu2/widget/advancables.h"
#include "menu2/widget/widgets.h"
#include "menu2_fixture.h"

namespace {

using menu2::CWidget;
using menu2::CWidgets;
using menu2::SInputEvent;

// A clock that moves only when a test writes now, so repeat timing can be checked to the hundredth
// of a second without waiting.
class TreeClock : public sorvane::clock::ClockSource {
 public:
  double Seconds() override { return now; }
  double now = 0.0;
};

// One Draw call as the widget saw it: which pass it was, and the stencil reference and comparison
// in force on the device at that moment.
struct DrawSeen {
  int widget;
  bool mask;
  DWORD stencil_ref, stencil_func;
};

// Records what the root calls on it and replies with whatever the test puts in answer. With no
// draws list given, Draw records nothing.
class TestWidget : public menu2::CWidget {
 public:
  explicit TestWidget(int name, std::vector<DrawSeen>* draws = nullptr) : name(name), draws_(draws) {}
  void Draw(bool mask) override {
    if (!draws_) return;
    DWORD ref = 0, func = 0;
    // The states are read during the call because the root changes them between groups and passes;
    // afterwards they are gone. Without a device both stay 0.
    if (IDirect3DDevice9* d = sorvane::graphic::current_device()) {
      d->GetRenderState(D3DRS_STENCILREF, &ref);
      d->GetRenderState(D3DRS_STENCILFUNC, &func);
    }
    draws_->push_back(DrawSeen{name, mask, ref, func});
  }
  std::uint32_t Update(const SInputEvent& e, std::uint32_t state) override {
    // Pointer events are kept out of the list so that tests can compare presses and releases
    // exactly. They still reach on_update and still get the answer.
    if (e.id != menu2::kInputPointer) events.push_back(e);
    if (on_update) on_update(e);
    // The answer is added to the incoming state, so bits that are already set are passed on.
    return state | answer;
  }
  void Refresh(bool front) override { refreshes.push_back(front); }
  void SetActive(bool on) override { actives.push_back(on); }

  int name;
  std::uint32_t answer = 0;
  std::vector<SInputEvent> events;
  std::vector<bool> refreshes, actives;
  std::function<void(const SInputEvent&)> on_update;

 private:
  std::vector<DrawSeen>* draws_;
};

// The root, the input state and the settings are shared by the whole process, so SetUp puts them
// at known values instead of relying on the test that ran before.
class WidgetTreeTest : public menu2_test::Menu2Env {
 protected:
  void SetUp() override {
    Menu2Env::SetUp();
    sorvane::clock::SetClockSource(&clock_);
    auto& settings = sorvane::settings::MainSettingValues();
    // Set again for each test, since the tip test turns balloons off and leaves them so.
    settings.Set("BalloonEnable", 1);
    settings.Set("BalloonTime", 500);
    settings.Set("WheelEnable", 1);
    settings.Set("CursorAutoMove", 0);
    in().SetHasWheel(true);
    ClearInput();
    in().pointer = POINT{100, 100};
    root().inputUsed = true;
    root().ResetInput();
    // A run without stencil bits leaves -1 here in the shared root, which would carry over into
    // the next test.
    root().stencil = 0;
    WritePicture("bmp/balloon.png", 64, 64);
  }
  void TearDown() override {
    root().CancelTip(0);
    // Widgets are held by locals of the test body, which are gone by now. One still listed would
    // take part in the tests that follow.
    EXPECT_TRUE(root().Empty()) << "a test left widgets in the root";
    ClearInput();
    // The source points at a member of this fixture, so it must be unhooked before the fixture is
    // destroyed.
    sorvane::clock::SetClockSource(nullptr);
    Menu2Env::TearDown();
  }
  static CWidgets& root() { return CWidgets::Root(); }
  static DIApplication& in() { return DIApplication::Instance(); }
  // Lets go of everything in the raw input state only. The root notices the releases at its next
  // Update, so a frame has to run before the same input counts as a new press.
  static void ClearInput() {
    std::fill(std::begin(in().keyState), std::end(in().keyState), 0);
    std::fill(std::begin(in().mouseButton), std::end(in().mouseButton), 0);
    std::fill(std::begin(in().padButton), std::end(in().padButton), 0);
    in().wheelMove = 0;
    in().stickX = in().stickY = 0;
  }
  // One frame: draw (so widgets are interactive next frame), then update at time t.
  void Frame(double t, double dt = 1.0 / 60) {
    root().Draw();
    root().AdvanceDrawStamp();
    // t and dt need not agree: key repeats follow the clock, while the tip delay adds up dt. The
    // clock is set first because Update reads it.
    clock_.now = t;
    root().Update(dt);
  }
  // Gives the ids of the presses in order of arrival and leaves out releases, which still come in
  // for the previous input.
  static std::vector<int> Presses(const TestWidget& w) {
    std::vector<int> ids;
    for (const auto& e : w.events)
      if (e.IsPress()) ids.push_back(e.id);
    return ids;
  }

  TreeClock clock_;
};

// Building a widget is enough to list it in the root; there is no separate call to add it. Focus
// then reorders widgets within the shared group.
TEST_F(WidgetTreeTest, NewWidgetsJoinTheFrontGroupAndTheNewestIsFocused) {
  auto a = std::make_shared<TestWidget>(1);
  auto b = std::make_shared<TestWidget>(2);
  EXPECT_EQ(a->group, b->group);
  EXPECT_EQ(root().FrontWidget(), b.get());
  EXPECT_TRUE(root().IsFront(b.get()));
  EXPECT_FALSE(root().IsFront(a.get()));
  EXPECT_TRUE(a->Focus());
  EXPECT_EQ(root().FrontWidget(), a.get());
  a->enabled = false;
  EXPECT_FALSE(a->Focus());  // already first, but disabled widgets never take focus
}

TEST_F(WidgetTreeTest, DisabledWidgetsCannotTakeFocusAndRefocusFindsAnEnabledOne) {
  auto a = std::make_shared<TestWidget>(1);
  auto b = std::make_shared<TestWidget>(2);  // front
  a->enabled = false;
  EXPECT_FALSE(a->Focus());
  EXPECT_EQ(root().FrontWidget(), b.get());
  // Writing the field directly does not move the focus. Only SetEnabled does, which is why the
  // next line uses it.
  b->enabled = false;
  a->SetEnabled(true);  // turning on refocuses: a is the first enabled widget
  EXPECT_EQ(root().FrontWidget(), a.get());
}

// Lets a test choose for each widget whether focus cycling stops at it.
class CyclingWidget : public TestWidget {
 public:
  using TestWidget::TestWidget;
  bool CyclesFocus() const override { return cycles; }
  bool cycles = true;
};

TEST_F(WidgetTreeTest, FocusCyclesThroughMenusOfTheGroupByCreationOrder) {
  auto a = std::make_shared<CyclingWidget>(1);
  auto b = std::make_shared<CyclingWidget>(2);
  auto plain = std::make_shared<CyclingWidget>(3);
  plain->cycles = false;
  auto c = std::make_shared<CyclingWidget>(4);
  auto off = std::make_shared<CyclingWidget>(5);
  off->enabled = false;
  a->Focus();
  struct Step {
    bool forward;
    const CyclingWidget* expect;
  };
  // From a, forward goes to b, c and round to a again; backward goes round to c and then to b. The
  // widget that does not cycle and the disabled one are passed over both ways, although they were
  // created between and after the others.
  for (const Step& s :
       {Step{true, b.get()}, Step{true, c.get()}, Step{true, a.get()}, Step{false, c.get()}, Step{false, b.get()}}) {
    CWidget* front = root().FrontWidget();
    if (s.forward)
      root().FocusNext(front);
    else
      root().FocusPrevious(front);
    EXPECT_EQ(root().FrontWidget(), s.expect) << s.forward;
  }
}

TEST_F(WidgetTreeTest, BringToFrontMakesAGroupOfItsOwn) {
  auto a = std::make_shared<TestWidget>(1);
  auto b = std::make_shared<TestWidget>(2);
  a->Focus();
  root().FrontWidget();  // settle the order
  // The earlier focus changes made calls of their own. Clearing them leaves only what BringToFront
  // causes.
  a->actives.clear();
  a->refreshes.clear();
  ASSERT_TRUE(root().BringToFront(b.get()));
  EXPECT_EQ(root().FrontWidget(), b.get());
  // A higher group number lies nearer the front. The group left behind is told so by exactly one
  // Refresh(false) and a final SetActive(false).
  EXPECT_GT(b->group, a->group);
  EXPECT_EQ(b->actives.back(), true);
  EXPECT_EQ(a->refreshes, std::vector<bool>{false});
  EXPECT_EQ(a->actives.back(), false);
  // Joining the group back shares it again.
  EXPECT_TRUE(a->JoinGroup(b.get()));
  EXPECT_EQ(a->group, b->group);
  EXPECT_FALSE(a->JoinGroup(nullptr));
}

TEST_F(WidgetTreeTest, TheInputTableWithOpposingPairsCancelled) {
  // The three lists hold indexes into the raw key, mouse and pad arrays, counted from 0, so "mouse
  // 4" is index 3. Shift gives no input of its own but changes the other key's: page up is 9 alone
  // and 11 with shift.
  struct Case {
    std::string name;
    std::vector<int> keys, mouse, pad;
    std::vector<int> expect;
  };
  const std::vector<Case> cases = {
      {"up", {0xC8}, {}, {}, {1}},
      {"numpad 2", {0x50}, {}, {}, {2}},
      {"up and down cancel", {0xC8, 0xD0}, {}, {}, {}},
      {"left and right cancel", {0xCB, 0xCD}, {}, {}, {}},
      {"page up", {0xC9}, {}, {}, {9}},
      {"shift page up", {0x2A, 0xC9}, {}, {}, {11}},
      {"shift end", {0x36, 0xCF}, {}, {}, {16}},
      {"tab", {0x0F}, {}, {}, {18}},
      {"shift tab", {0x2A, 0x0F}, {}, {}, {17}},
      {"enter", {0x1C}, {}, {}, {19}},
      {"enter and escape cancel", {0x1C, 0x01}, {}, {}, {}},
      {"space", {0x39}, {}, {}, {20}},
      {"pad 3 decides", {}, {}, {3}, {19}},
      {"pad 4 pages up", {}, {}, {4}, {9}},
      {"mouse 4 pages down", {}, {3}, {}, {10}},
      {"both mouse buttons cancel", {}, {0, 1}, {}, {}},
      {"mouse 1", {}, {0}, {}, {21}},
  };
  auto w = std::make_shared<TestWidget>(1);
  double t = 0;
  Frame(t += 0.1);  // drawn once: takes input from now on
  for (const Case& c : cases) {
    ClearInput();
    // A frame with nothing held ends the previous case, so an input used in two cases running
    // counts as a new press. The releases it posts are cleared below.
    Frame(t += 0.1);
    w->events.clear();
    // DirectInput marks a key or button as down by the high bit, 0x80.
    for (int k : c.keys) in().keyState[k] = 0x80;
    for (int m : c.mouse) in().mouseButton[m] = 0x80;
    for (int p : c.pad) in().padButton[p] = 0x80;
    Frame(t += 0.1);
    EXPECT_EQ(Presses(*w), c.expect) << c.name;
  }
}

// Each axis is judged by its own size and sign: -600 on y is up (1) and 600 is down (2). With -700
// and 100 only x counts, and with 300 on both neither does.
TEST_F(WidgetTreeTest, TheStickCountsFromHalfItsRange) {
  auto w = std::make_shared<TestWidget>(1);
  Frame(0.1);
  struct Case {
    int x, y;
    std::vector<int> expect;
  };
  double t = 0.1;
  for (const Case& c :
       {Case{0, -600, {1}}, Case{0, 600, {2}}, Case{-700, 100, {3}}, Case{800, 0, {4}}, Case{300, 300, {}}}) {
    ClearInput();
    Frame(t += 0.1);
    w->events.clear();
    in().stickX = c.x, in().stickY = c.y;
    Frame(t += 0.1);
    EXPECT_EQ(Presses(*w), c.expect) << c.x << "," << c.y;
  }
}

TEST_F(WidgetTreeTest, AnInputHeldAtResetIsIgnoredUntilReleased) {
  auto w = std::make_shared<TestWidget>(1);
  Frame(0.1);
  // The key goes down before the reset, so the reset finds it held and keeps it silent through two
  // frames. Only letting go and pressing again gives input 19.
  in().keyState[0x1C] = 0x80;
  root().inputUsed = true;
  root().ResetInput();
  Frame(0.2);
  Frame(0.3);
  EXPECT_TRUE(w->events.empty());
  in().keyState[0x1C] = 0;
  Frame(0.4);
  EXPECT_TRUE(w->events.empty());  // no release either: it was never pressed
  in().keyState[0x1C] = 0x80;
  Frame(0.5);
  EXPECT_EQ(Presses(*w), std::vector<int>{19});
}

TEST_F(WidgetTreeTest, RepeatsAreTiedToTheClock) {
  // The delay and interval are fixed here because the expected times below are worked out from
  // them.
  in().keyRepeatDelay = 0.5;
  in().keyRepeatInterval = 0.1;
  auto w = std::make_shared<TestWidget>(1);
  Frame(1.0);
  in().keyState[0xD0] = 0x80;
  // Frames at uneven times: a press at 2.0, the first repeat once 2.5 is reached, then each next one
  // at the previous target + interval + half of how late the previous one came.
  struct Step {
    double t;
    bool repeat;
  };
  // The frames at 2.49, 2.6 and 2.71 each fall 0.01 short of the next target, so a repeat that
  // came early would be caught. The ones at 2.52, 2.63 and 2.73 are just past it.
  const Step steps[] = {{2.0, false}, {2.3, false}, {2.49, false}, {2.52, true},
                        {2.6, false}, {2.63, true}, {2.71, false}, {2.73, true}};
  w->events.clear();
  for (const Step& s : steps) {
    const std::size_t before = w->events.size();
    Frame(s.t);
    const std::size_t posted = w->events.size() - before;
    if (s.t == 2.0) {
      ASSERT_EQ(posted, 1u);
      EXPECT_TRUE(w->events.back().IsPress());
      continue;
    }
    EXPECT_EQ(posted, s.repeat ? 1u : 0u) << s.t;
    if (s.repeat) {
      // Both bits have to be set to mark a repeat; the mask leaves other flags out of the
      // comparison.
      EXPECT_EQ(w->events.back().flags & 0x30000, 0x30000u);
    }
  }
  // Next repeats: 2.5 → 2.5 + 0.1 + 0.01 = 2.61 → 2.61 + 0.1 + 0.01 = 2.72.
  in().keyState[0xD0] = 0;
  // By 3.0 another repeat would be due, but with the key up the last event has to be the release.
  Frame(3.0);
  EXPECT_TRUE(w->events.back().IsRelease());
}

TEST_F(WidgetTreeTest, EveryWheelNotchGivesOneInputAndATurnBackTwoUnits) {
  // The table below only holds for these two values, so the test stops if they differ.
  ASSERT_EQ(in().wheelStep, 60);
  ASSERT_EQ(in().wheelReload, 59);
  auto w = std::make_shared<TestWidget>(1);
  Frame(0.1);
  struct Step {
    int move;
    std::vector<int> expect;
  };
  // The expected values fit a counter that fires once past 60 either way and reloads to 59 on the
  // opposite side. After a forward input it stands at -59: 120 gives 61 and fires, 60 gives 1 and
  // does not, another 60 gives 61 and fires. Then -2 gives -61 and fires backwards, leaving 59;
  // -120 fires again, and 1 only reaches 60.
  const Step steps[] = {{120, {23}}, {120, {23}}, {60, {}}, {60, {23}}, {-2, {24}}, {-120, {24}}, {1, {}}};
  double t = 0.1;
  for (const Step& s : steps) {
    w->events.clear();
    in().wheelMove = s.move;
    Frame(t += 0.1);
    EXPECT_EQ(Presses(*w), s.expect) << s.move;
    for (const auto& e : w->events) EXPECT_TRUE(e.IsPress() || e.IsRelease());
  }
}

TEST_F(WidgetTreeTest, AWidgetGetsNoInputBeforeItWasDrawnOnce) {
  auto w = std::make_shared<TestWidget>(1);
  in().keyState[0x1C] = 0x80;
  clock_.now = 0.1;
  // Update is called directly because Frame would draw the widget first and so let it take input.
  root().Update(1.0 / 60);  // made this frame, not drawn yet
  EXPECT_TRUE(w->events.empty());
}

TEST_F(WidgetTreeTest, OnlyTheFrontGroupTakesInputAndAConsumedEventStops) {
  auto back = std::make_shared<TestWidget>(1);
  auto a = std::make_shared<TestWidget>(2);
  // Gives a a group of its own and leaves back behind it. The order matters, since b joins
  // whichever group is in front when it is built.
  root().BringToFront(a.get());
  auto b = std::make_shared<TestWidget>(3);  // joins a's group, in front of a
  Frame(0.1);
  in().keyState[0xC8] = 0x80;
  // b is offered the event first, and its answer ends the walk before a. The widget in the group
  // behind would get nothing in either case.
  b->answer = menu2::kStateConsumed;
  Frame(0.2);
  EXPECT_EQ(Presses(*b), std::vector<int>{1});
  EXPECT_TRUE(a->events.empty());
  EXPECT_TRUE(back->events.empty());
}

TEST_F(WidgetTreeTest, TipsShowAfterTheDelayAndAListChangeCancelsThem) {
  auto w = std::make_shared<TestWidget>(1);
  Frame(0.1);
  // A nonzero id means the request was accepted; with balloons turned off it is 0, as checked at
  // the end.
  const std::uint32_t id = root().RequestTextTip("help/text", POINT{300, 300}, 1);
  ASSERT_NE(id, 0u);
  // Only 300 ms of the 500 ms delay have passed, so the tip is still pending.
  Frame(0.2, 0.3);
  EXPECT_FALSE(root().shownTip);
  Frame(0.3, 0.3);  // 0.6 s > BalloonTime 500 ms
  ASSERT_TRUE(root().shownTip);
  EXPECT_EQ(root().shownTipId, id);
  EXPECT_TRUE(root().shownTip->flags & CBalloon::kOwnerDrawn);
  EXPECT_TRUE(root().shownTip->flags & CBalloon::kTailUp);
  // The root draws its tip; the global balloon pass leaves it alone.
  draws_.clear();
  CBalloon::ClearDrawnFlags();
  CBalloon::DrawAll();
  EXPECT_TRUE(draws_.empty());
  root().Draw();
  root().AdvanceDrawStamp();
  EXPECT_GE(draws_.size(), 9u);
  {
    auto other = std::make_shared<TestWidget>(2);  // the list changed
    Frame(0.4);
    EXPECT_FALSE(root().shownTip);
  }
  // A pending one is cancelled the same way, and by its id.
  root().RequestTextTip("x", POINT{10, 10}, 0);
  { auto other = std::make_shared<TestWidget>(3); }
  // One second is well past the delay, so only the cancelling can explain that no tip appears.
  Frame(0.5, 1.0);
  EXPECT_FALSE(root().shownTip);
  const std::uint32_t id2 = root().RequestTextTip("x", POINT{10, 10}, 0);
  root().CancelTip(id2);
  EXPECT_FALSE(root().pendingTip);
  sorvane::settings::MainSettingValues().Set("BalloonEnable", 0);
  EXPECT_EQ(root().RequestTextTip("x", POINT{10, 10}, 0), 0u);
}

TEST_F(WidgetTreeTest, ThePointerOverAWidgetAsksForTheClickableCursorAndElsewhereForTheArrow) {
  auto w = std::make_shared<TestWidget>(1);
  Frame(0.1);
  // Being over the widget is decided by this answer alone; the pointer positions in this test are
  // not compared with any area.
  w->answer = menu2::kStatePointerOver;
  in().pointer = POINT{5, 5};
  Frame(0.2);
  EXPECT_EQ(CursorController::Instance().requestedType, CursorController::kClickable);
  w->answer = 0;
  in().pointer = POINT{6, 6};
  Frame(0.3);
  EXPECT_EQ(CursorController::Instance().requestedType, CursorController::kArrow);
  // Input taken away while the pointer rests on a widget gives the arrow back.
  w->answer = menu2::kStatePointerOver;
  in().pointer = POINT{7, 7};
  Frame(0.4);
  ASSERT_EQ(CursorController::Instance().requestedType, CursorController::kClickable);
  // No frame follows, so the reset itself has to ask for the arrow.
  root().ResetInput();
  EXPECT_EQ(CursorController::Instance().requestedType, CursorController::kArrow);
}

// A widget that chooses the cursor itself: its hook hears the pointer enter and leave, and a true
// answer keeps the root's own choice away.
class CursorWidget : public TestWidget, public menu2::CHasChangeMouseCursor {
 public:
  CursorWidget() : TestWidget(9) {}
};

TEST_F(WidgetTreeTest, AWidgetWithACursorHookChoosesTheCursorWhileThePointerIsOverIt) {
  auto w = std::make_shared<CursorWidget>();
  std::vector<bool> heard;
  bool chooses = true;
  w->changeCursorHook = [&](bool entering) {
    heard.push_back(entering);
    // The hook sets a cursor only on entering. On leaving it returns true without setting one, so
    // the hidden cursor stays requested.
    if (entering && chooses) SetCursorType(CursorController::kHidden);
    return chooses;
  };
  Frame(0.1);
  w->answer = menu2::kStatePointerOver;
  in().pointer = POINT{5, 5};
  Frame(0.2);
  EXPECT_EQ(CursorController::Instance().requestedType, CursorController::kHidden);
  in().pointer = POINT{6, 6};
  Frame(0.3);  // still over it: asked again, still its choice
  EXPECT_EQ(CursorController::Instance().requestedType, CursorController::kHidden);
  w->answer = 0;
  in().pointer = POINT{7, 7};
  Frame(0.4);  // it left: told so, and its true answer keeps the root from choosing
  // One call for each of the three frames: two while the pointer is over the widget and one when
  // it has left.
  EXPECT_EQ(heard, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(CursorController::Instance().requestedType, CursorController::kHidden);
  // A hook that leaves the choice: the root's clickable cursor over it, the arrow once it left.
  chooses = false;
  w->answer = menu2::kStatePointerOver;
  in().pointer = POINT{8, 8};
  Frame(0.5);
  EXPECT_EQ(CursorController::Instance().requestedType, CursorController::kClickable);
  w->answer = 0;
  in().pointer = POINT{9, 9};
  Frame(0.6);
  EXPECT_EQ(CursorController::Instance().requestedType, CursorController::kArrow);
}

// Four widgets in three groups are drawn in two passes, which makes eight calls. The frontmost
// group gets 255 and each group behind it one less.
TEST_F(WidgetTreeTest, ThreeGroupsUseStencilValues253To255) {
  std::vector<DrawSeen> draws;
  auto a = std::make_shared<TestWidget>(1, &draws);
  auto b = std::make_shared<TestWidget>(2, &draws);
  root().BringToFront(b.get());
  auto c = std::make_shared<TestWidget>(3, &draws);
  root().BringToFront(c.get());
  auto c2 = std::make_shared<TestWidget>(4, &draws);  // joins c's group
  draws.clear();
  backend_->clears.clear();
  root().Draw();
  root().AdvanceDrawStamp();
  ASSERT_EQ(draws.size(), 8u);
  // Mask pass, back to front.
  const std::vector<std::pair<int, DWORD>> mask = {{1, 253}, {2, 254}, {3, 255}, {4, 255}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(draws[i].mask);
    EXPECT_EQ(draws[i].widget, mask[i].first);
    EXPECT_EQ(draws[i].stencil_ref, mask[i].second) << i;
  }
  // Colour pass: groups behind test their value against the mask; the front group always draws.
  EXPECT_EQ(draws[4].stencil_func, static_cast<DWORD>(D3DCMP_GREATEREQUAL));
  EXPECT_EQ(draws[4].stencil_ref, 253u);
  EXPECT_EQ(draws[5].stencil_ref, 254u);
  EXPECT_EQ(draws[6].stencil_func, static_cast<DWORD>(D3DCMP_ALWAYS));
  EXPECT_EQ(backend_->clears.size(), 2u);
  EXPECT_EQ(Render(D3DRS_STENCILENABLE), 0u);  // put back
  // Each widget is drawn once per frame: a widget drawn by its owner is skipped.
  draws.clear();
  a->DrawStandalone();
  root().Draw();
  int a_draws = 0;
  // Only colour draws of widget 1 are counted, as its mask draw does not put it on screen.
  for (const auto& d : draws) a_draws += d.widget == 1 && !d.mask;
  EXPECT_EQ(a_draws, 1);
  root().AdvanceDrawStamp();
}

// A 16-bit depth format has no stencil bits, so the group masks cannot be used.
class NoStencilTreeTest : public WidgetTreeTest {
 protected:
  D3DFORMAT DepthFormat() const override { return D3DFMT_D16; }
};

TEST_F(NoStencilTreeTest, WithoutStencilBitsWidgetsDrawPlainlyBackToFront) {
  std::vector<DrawSeen> draws;
  auto a = std::make_shared<TestWidget>(1, &draws);
  auto b = std::make_shared<TestWidget>(2, &draws);
  root().BringToFront(b.get());
  root().Draw();
  root().AdvanceDrawStamp();
  // Two calls for two widgets means there was a single pass, without masks. The root marks this
  // mode with a stencil value of -1.
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].widget, 1);
  EXPECT_FALSE(draws[0].mask);
  EXPECT_EQ(root().stencil, -1);
}

TEST_F(WidgetTreeTest, WalksSurviveWidgetsMadeAndDestroyedDuringThem) {
  auto a = std::make_shared<TestWidget>(1);
  auto b = std::make_shared<TestWidget>(2);
  auto c = std::make_shared<TestWidget>(3);
  Frame(0.1);
  std::shared_ptr<TestWidget> made;
  // The first widget offered destroys another and makes a new one.
  c->on_update = [&](const SInputEvent& e) {
    // The check on made lets this run only once; a later event with the same id would otherwise
    // build another widget. b is destroyed while the root is still walking its list, between the
    // widget being served and a.
    if (e.id != menu2::kInputDecide || made) return;
    b.reset();
    made = std::make_shared<TestWidget>(4);
  };
  in().keyState[0x1C] = 0x80;
  Frame(0.2);
  EXPECT_EQ(Presses(*c), std::vector<int>{19});
  EXPECT_EQ(Presses(*a), std::vector<int>{19});  // still reached, once
  EXPECT_TRUE(made->events.empty());             // not drawn yet
  // Advancing objects made and destroyed while advancing.
  struct Spawner : menu2::CAdvancable {
    std::function<void()> f;
    int n = 0;
    void Advance(double) override {
      ++n;
      if (f) f();
    }
  };
  auto first = std::make_unique<Spawner>();
  menu2::CAdvancables::Add(first.get());
  std::unique_ptr<Spawner> second;
  first->f = [&] {
    if (!second) {
      second = std::make_unique<Spawner>();
      menu2::CAdvancables::Add(second.get());
    }
  };
  menu2::CAdvancables::AdvanceAll(0.1);
  EXPECT_EQ(first->n, 1);
  // An object added during the walk is reached in the same walk, unlike the widget above, which
  // first has to be drawn.
  EXPECT_EQ(second->n, 1);
}

}  // namespace
