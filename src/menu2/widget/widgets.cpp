// The widget root: order, focus, input, tips, cursor and drawing.
#include "menu2/widget/widgets.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "app/clock/clock.h"
#include "app/settings/main_settings.h"
#include "app/shell/pointer_glide.h"
#include "app/shell/window_activity.h"
#include "device/d3d/d3d_application.h"
#include "device/input/cursor_controller.h"
#include "device/input/di_application.h"
#include "menu2/scope/draw_state_scope.h"
#include "menu2/widget/advancables.h"

namespace menu2 {

namespace {

using sorvane::graphic::current_device;

DWORD Setting(const char* name) { return sorvane::settings::MainSettingValues().Get(name); }

// DirectInput key codes the root reads.
enum Key : int {
  kEscape = 0x01,
  kBack = 0x0E,
  kTab = 0x0F,
  kReturn = 0x1C,
  kLControl = 0x1D,
  kLShift = 0x2A,
  kRShift = 0x36,
  kLMenu = 0x38,
  kSpace = 0x39,
  kNumpad8 = 0x48,
  kNumpad4 = 0x4B,
  kNumpad6 = 0x4D,
  kNumpad2 = 0x50,
  kNumpadEnter = 0x9C,
  kRControl = 0x9D,
  kRMenu = 0xB8,
  kHome = 0xC7,
  kUp = 0xC8,
  kPrior = 0xC9,
  kLeft = 0xCB,
  kRight = 0xCD,
  kEnd = 0xCF,
  kDown = 0xD0,
  kNext = 0xD1,
};

// Zero is skipped on wrap-round because it means "no tip" to callers and "drop whatever there is"
// to CancelTip.
std::uint32_t NextTipId() {
  static std::uint32_t counter = 0;
  if (++counter == 0) counter = 1;
  return counter;
}

}  // namespace

// A setting too large for an int turns negative in the cast and so counts as no delay.
int BalloonDelayMilliseconds() { return std::max(0, static_cast<int>(Setting("BalloonTime"))); }

// The test for 0 matters: CancelTip(0) would drop a tip that belongs to someone else.
void SHoverTip::Reset() {
  if (tipId != 0) CWidgets::Root().CancelTip(tipId);
  tipId = 0;
  item = -1;
  extra = 0;
}

CWidgets& CWidgets::Root() {
  static CWidgets* root = new CWidgets();  // lives to process exit; widgets may outlive statics
  return *root;
}

CWidgets::CWidgets() = default;

CWidgets::~CWidgets() {
  shownTip.reset();
  pendingTip.reset();
}

bool CWidgets::Insert(CWidget* w) {
  CCriticalSection::CLock hold(Lock());
  // Pending order changes are settled before the new widget joins, so this sort cannot call into
  // an object still under construction.
  SortIfNeeded();
  return InsertHead(w);
}

bool CWidgets::Remove(CWidget* w) {
  CCriticalSection::CLock hold(Lock());
  // Erase ends in OnSorted, which calls SetActive(false) on the old active widget. Clearing the
  // pointer first keeps that call away from a widget that is being destroyed.
  if (active == w) active = nullptr;
  return Erase(w);
}

// OnSorted runs on both paths, since Sort calls it itself; front flags and the active widget are
// thus up to date as soon as a widget is gone.
void CWidgets::OnRemoved(CWidget*) {
  if (NeedsSort())
    Sort();
  else
    OnSorted();
}

void CWidgets::OnSorted() {
  CWidget* front = First();
  for (const Entry& e : Entries()) {
    // Every widget that shares the head's group counts as in front, and Refresh is called just for
    // those whose flag changes.
    const bool now = front && e.object->group == front->group;
    if (now != e.object->inFront) {
      e.object->inFront = now;
      e.object->Refresh(now);
    }
  }
  if (!front) {
    active = nullptr;
    return;
  }
  if (front != active) {
    if (active && Contains(active)) active->SetActive(false);
    // The new widget is recorded before its SetActive runs, so a sort started from that call finds
    // it already active and does not activate it twice.
    active = front;
    front->SetActive(true);
  }
}

CWidget* CWidgets::FrontWidget() {
  CCriticalSection::CLock hold(Lock());
  SortIfNeeded();
  return First();
}

std::uint32_t CWidgets::CurrentGroup() {
  CCriticalSection::CLock hold(Lock());
  SortIfNeeded();
  // The counter is set back to the head's group, so the next BringToFront takes the number after
  // it: with the head in group 5, it hands out 6. An empty list starts at 1.
  groupCounter = First() ? First()->group : 1;
  return groupCounter;
}

bool CWidgets::IsFirst(const CWidget* w) {
  CCriticalSection::CLock hold(Lock());
  SortIfNeeded();
  return w && First() == w;
}

// True for the first widget of each group's run, not just for the topmost one. With groups 3, 3, 2
// in list order the answers are true, false, true, whereas the inFront flags are true, true,
// false.
bool CWidgets::IsFront(const CWidget* w) {
  CCriticalSection::CLock hold(Lock());
  SortIfNeeded();
  const auto& entries = Entries();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (entries[i].object == w) return i == 0 || entries[i - 1].object->group != w->group;
  return false;
}

// Tips are dropped even when the focus does not move. False comes back only for a listed, disabled
// widget that is not first; null, an absent widget and the first one all give true.
bool CWidgets::SetFocus(CWidget* w) {
  CCriticalSection::CLock hold(Lock());
  SortIfNeeded();
  CancelTip(0);
  if (w && Contains(w) && First() != w) {
    if (!w->enabled) return false;
    // MoveToHead neither raises the revision nor updates the active widget, so the Reorder after
    // it is needed.
    MoveToHead(w);
    Reorder();
  }
  return true;
}

void CWidgets::Refocus() {
  CCriticalSection::CLock hold(Lock());
  SortIfNeeded();
  for (const Entry& e : Entries()) {
    if (!e.object->enabled) continue;
    if (e.object != First()) {
      // The move erases and reinserts the entry, which invalidates e and the loop's iterators; the
      // return below ends the loop before either is used again.
      MoveToHead(e.object);
      CancelTip(0);
      Reorder();
    }
    return;
  }
}

bool CWidgets::BringToFront(CWidget* w) {
  CCriticalSection::CLock hold(Lock());
  SortIfNeeded();
  if (!w || !Contains(w)) return false;
  // Only w gets the new number, so it leaves its former group; BringGroupToFront keeps the group
  // together.
  w->group = ++groupCounter;
  CancelTip(0);
  Reorder();
  return true;
}

bool CWidgets::BringGroupToFront(CWidget* w) {
  CCriticalSection::CLock hold(Lock());
  SortIfNeeded();
  if (!w || !Contains(w)) return false;
  // The old number is kept in a local because the loop below overwrites w->group while it is still
  // comparing.
  const std::uint32_t old = w->group;
  const std::uint32_t next = ++groupCounter;
  for (const Entry& e : Entries())
    if (e.object->group == old) e.object->group = next;
  // A disabled widget raises its group but is not moved to the head, so it does not take the focus
  // from its neighbours.
  if (w->enabled) MoveToHead(w);
  CancelTip(0);
  Reorder();
  return true;
}

bool CWidgets::JoinGroup(CWidget* a, CWidget* b) {
  CCriticalSection::CLock hold(Lock());
  if (!a || !b || !Contains(a) || !Contains(b)) return false;
  if (a->group != b->group) {
    a->group = b->group;
    CancelTip(0);
    Reorder();
  }
  return true;
}

bool CWidgets::FocusStep(CWidget* w, bool forward) {
  CCriticalSection::CLock hold(Lock());
  SortIfNeeded();
  if (!w) w = First();
  if (!w) return false;
  // The nearest id past w's in the direction, else the one farthest back (wrapping round).
  auto before = [forward](std::uint32_t a, std::uint32_t b) { return forward ? a < b : a > b; };
  // With ids 2, 5 and 9, going forward from 5 finds 9 as next; from 9 there is no next and wrap
  // gives 2. Going backward from 2 wraps to 9.
  CWidget *next = nullptr, *wrap = nullptr;
  for (const Entry& e : Entries()) {
    CWidget* o = e.object;
    if (o == w || !o->enabled || o->group != w->group || !o->CyclesFocus()) continue;
    if (before(w->id, o->id) && (!next || before(o->id, next->id))) next = o;
    if (!wrap || before(o->id, wrap->id)) wrap = o;
  }
  // With no other candidate the focus goes to w itself.
  return SetFocus(next ? next : wrap ? wrap : w);
}

bool CWidgets::FocusNext(CWidget* w) { return FocusStep(w, true); }
bool CWidgets::FocusPrevious(CWidget* w) { return FocusStep(w, false); }

// ---- Tips ----

void CWidgets::DropTips() {
  pendingTip.reset();
  shownTip.reset();
  shownTipId = 0;
}

std::uint32_t CWidgets::RequestTip(std::function<CBalloon*()> creator, POINT position) {
  DropTips();
  if (!Setting("BalloonEnable") || !creator) return 0;
  auto request = std::make_unique<STipRequest>();
  request->id = NextTipId();
  request->creator = std::move(creator);
  request->x = position.x;
  request->y = position.y;
  // The setting is in milliseconds and UpdateTips subtracts dt from the delay: 500 becomes 0.5.
  request->delay = BalloonDelayMilliseconds() / 1000.0;
  const std::uint32_t id = request->id;
  pendingTip = std::move(request);
  // A sort still pending would raise the revision later and cancel this tip, so it is done before
  // the revision is noted.
  SortIfNeeded();
  tipRevision = Revision();
  return id;
}

std::uint32_t CWidgets::RequestTextTip(const std::string& text, POINT position, int mode) {
  // The creator runs in a later frame, so text, position and mode are captured by value.
  return RequestTip(
      [text, position, mode]() -> CBalloon* {
        // The divisor is held at 1 while the balloon is built, so textures loaded for it come in
        // at full size.
        load_divisor_scope_t full_size;
        CBalloon* b = CBalloon::CreateText(position.x, position.y, text.c_str());
        if (b && mode == 1) b->flags |= CBalloon::kTailUp;
        if (b && mode == 2) b->flags |= CBalloon::kTailDown;
        return b;
      },
      position);
}

// An id that matches neither tip does nothing, so an owner with an outdated id cannot cancel a
// newer tip.
void CWidgets::CancelTip(std::uint32_t id) {
  if (id == 0) {
    DropTips();
  } else if (shownTip && shownTipId == id) {
    shownTip.reset();
    shownTipId = 0;
  } else if (pendingTip && pendingTip->id == id) {
    pendingTip.reset();
  }
}

void CWidgets::UpdateTips(double dt) {
  const bool enabled = Setting("BalloonEnable") != 0;
  // A list change since the request cancels the tip even when it falls due in this very frame.
  SortIfNeeded();
  if ((pendingTip || shownTip) && Revision() != tipRevision) DropTips();
  if (pendingTip) {
    // A delay of 0.5 with steps of 0.2 goes to 0.3, 0.1 and -0.1, so the tip is made in the third
    // frame.
    pendingTip->delay -= dt;
    if (pendingTip->delay <= 0.0) {
      if (!enabled) {
        shownTip.reset();
      } else {
        balloon_ptr made(pendingTip->creator());
        shownTip = std::move(made);
        if (shownTip) shownTip->flags |= CBalloon::kOwnerDrawn;
        // The shown tip keeps its request's id, so the id returned by RequestTip cancels it both
        // before and after it appears.
        shownTipId = pendingTip->id;
      }
      pendingTip.reset();
      // The creator may itself change the widget list; noting the revision again keeps such a
      // change from cancelling the tip just made.
      SortIfNeeded();
      tipRevision = Revision();
    }
  }
  if (pendingTip || shownTip) {
    SortIfNeeded();
    // This also takes down a visible tip when balloons are switched off in the settings.
    if (Revision() != tipRevision || !enabled) DropTips();
  }
}

// ---- Input ----

void CWidgets::ResetInput() {
  if (!inputUsed) return;
  inputUsed = false;
  wheelAccumulator = DIApplication::Instance().wheelReload;
  // State 0 means "not yet seen up". PostInputs posts nothing for a key in that state, so a key
  // still held when the next menu opens has to be released before it counts as a press.
  inputState.fill(0);
  events.clear();
  // The next widgets to appear get a pointer event even if the pointer has not moved since.
  pointerPoke = true;
  if (pointerOver && CursorController::Instance().requestedType == CursorController::kClickable) ClearCursorChanger();
  pointerOver = false;
}

void CWidgets::SetCursorChanger(const std::shared_ptr<CHasChangeMouseCursor>& c) {
  // Dispatch passes null when no widget offered a changer, as in a frame without events. The
  // changer in place is then asked again before the clickable cursor is used.
  if (!c) {
    const std::shared_ptr<CHasChangeMouseCursor> current = cursorChanger.lock();
    if (!(current && current->changeCursorHook && current->changeCursorHook(true)))
      SetCursorType(CursorController::kClickable);
    return;
  }
  // The previous changer hears that the pointer left before the new one hears that it entered. Its
  // answer is ignored because the cursor is chosen right below.
  if (const std::shared_ptr<CHasChangeMouseCursor> current = cursorChanger.lock();
      current && current != c && current->changeCursorHook)
    current->changeCursorHook(false);
  cursorChanger.reset();
  if (c->changeCursorHook) {
    cursorChanger = c;
    if (c->changeCursorHook(true)) return;
  }
  SetCursorType(CursorController::kClickable);
}

void CWidgets::ClearCursorChanger() {
  if (const std::shared_ptr<CHasChangeMouseCursor> current = cursorChanger.lock()) {
    // Forgetting the changer before calling it means its leave hook runs once; later calls go
    // straight to the arrow.
    cursorChanger.reset();
    if (current->changeCursorHook && current->changeCursorHook(false)) return;
  }
  SetCursorType(CursorController::kArrow);
}

void CWidgets::Warp() {
  if (Empty()) warpCountdown = 0;
  if (warpCountdown <= 0) return;
  CWidget* front = First();
  const std::uint32_t g = front ? front->group : 0;
  bool warped = false, seen = false, candidate = false;
  Walk([&](CWidget* w) {
    // Only widgets drawn in the previous frame take part, and after one successful warp the rest
    // are passed over.
    if (warped || w->drawStamp != prevDrawStamp) return true;
    seen = true;
    if (w->warpRequest != 0 && w->enabled && w->group == g) {
      candidate = true;
      warped = w->WarpMouse(w->warpRequest == 2, w->warpExtra);
    }
    return true;
  });
  // One candidate is enough to end the attempts, even if its WarpMouse refused. Frames with drawn
  // widgets but no candidate use up the countdown; frames in which nothing was drawn leave it
  // alone, so a new menu can wait for its first drawing.
  if (candidate)
    warpCountdown = 0;
  else if (seen)
    --warpCountdown;
  if (warpCountdown < 1) {
    // Leftover requests are cleared, or they would fire when some later widget starts the
    // countdown again.
    for (const Entry& e : Entries()) e.object->warpRequest = 0;
  }
}

void CWidgets::PostInputs(std::uint32_t modifiers, POINT p) {
  const DIApplication& in = DIApplication::Instance();
  auto key = [&](int code) { return in.KeyDown(code); };
  auto pad = [&](int b) { return in.PadButtonDown(b); };
  const bool shift = (modifiers & kEventShift) != 0;

  bool stick[5] = {false, false, false, false, false};
  {
    // Each side is divided by its own limit, so uneven axes still map to -1 to 1: with axisMin
    // -1000, a reading of -500 gives -0.5.
    const double ax = in.stickX >= 0 ? static_cast<double>(in.stickX) / in.axisMax
                                     : static_cast<double>(in.stickX) / -static_cast<double>(in.axisMin);
    const double ay = in.stickY >= 0 ? static_cast<double>(in.stickY) / in.axisMax
                                     : static_cast<double>(in.stickY) / -static_cast<double>(in.axisMin);
    // The dead zone is a circle of half the range: 0.3, 0.3 has length 0.42 and is ignored, while
    // 0.4, 0.4 has length 0.57 and counts.
    if (std::hypot(ax, ay) >= 0.5) {
      constexpr double pi = std::numbers::pi;
      double a = std::atan2(ay, ax);
      // atan2 returns -pi to pi; the shift to 0 to 2 pi lets the quarters below be plain ranges.
      // They are half open, so a diagonal belongs to one direction: 0.4, 0.4 lies at pi / 4 and is
      // down, not right.
      if (a < 0) a += 2 * pi;
      stick[kInputUp] = a >= 5 * pi / 4 && a < 7 * pi / 4;
      stick[kInputDown] = a >= pi / 4 && a < 3 * pi / 4;
      stick[kInputLeft] = a >= 3 * pi / 4 && a < 5 * pi / 4;
      stick[kInputRight] = a >= 7 * pi / 4 || a < pi / 4;
    }
  }
  // Slots are indexed by Input_ID, with slot 0 unused. The two wheel slots stay false here because
  // the wheel is handled apart at the end.
  std::array<bool, 25> down{};
  down[kInputUp] = key(kUp) || key(kNumpad8) || stick[kInputUp];
  down[kInputDown] = key(kDown) || key(kNumpad2) || stick[kInputDown];
  down[kInputLeft] = key(kLeft) || key(kNumpad4) || stick[kInputLeft];
  down[kInputRight] = key(kRight) || key(kNumpad6) || stick[kInputRight];
  down[kInputPageUp] = (key(kPrior) && !shift) || pad(4) || in.MouseButtonDown(4);
  down[kInputPageDown] = (key(kNext) && !shift) || pad(5) || in.MouseButtonDown(3);
  down[kInputPageLeft] = key(kPrior) && shift;
  down[kInputPageRight] = key(kNext) && shift;
  down[kInputTop] = key(kHome) && !shift;
  down[kInputBottom] = key(kEnd) && !shift;
  down[kInputFirstColumn] = key(kHome) && shift;
  down[kInputLastColumn] = key(kEnd) && shift;
  down[kInputPreviousMenu] = (key(kTab) && shift) || pad(6);
  down[kInputNextMenu] = (key(kTab) && !shift) || pad(7);
  down[kInputDecide] = key(kReturn) || key(kNumpadEnter) || pad(0) || pad(3);
  down[kInputCancel] = key(kEscape) || key(kBack) || key(kSpace) || pad(1) || pad(2);
  down[kInputMouse1] = in.MouseButtonDown(0);
  down[kInputMouse2] = in.MouseButtonDown(1);
  // Opposing inputs held together cancel out.
  for (auto [a, b] : {std::pair{1, 2}, {3, 4}, {9, 10}, {11, 12}, {13, 14}, {15, 16}, {17, 18}, {19, 20}, {21, 22}})
    if (down[a] && down[b]) down[a] = down[b] = false;

  auto post = [&](int id, std::uint32_t extra) {
    events.push_back(SInputEvent{static_cast<Input_ID>(id), modifiers | extra, p.x, p.y});
  };
  const double now = ReadClock();
  // Releases go out before presses. Opposing inputs cancelled above count as up: pressing Down
  // while Up is held posts a release of Up, and letting go of Down posts a new press of Up.
  for (int id = 1; id <= 24; ++id) {
    if (down[id]) continue;
    if (inputState[id] == 2) post(id, 0);
    inputState[id] = 1;
  }
  for (int id = 1; id <= 24; ++id) {
    if (!down[id]) continue;
    if (inputState[id] == 1) {
      inputState[id] = 2;
      post(id, kEventPressed);
      nextRepeat[id] = now + in.keyRepeatDelay;
    } else if (inputState[id] == 2 && now >= nextRepeat[id]) {
      post(id, kEventRepeat);
      // Half of the lateness is carried into the next repeat. Due at 1.00 but handled at 1.04 with
      // an interval of 0.10, the next is due at 1.12.
      nextRepeat[id] = nextRepeat[id] + in.keyRepeatInterval + (now - nextRepeat[id]) * 0.5;
    }
  }

  const int n = in.wheelStep;
  if (Setting("WheelEnable") && n > 0) {
    auto wheel = [&](int id) {
      if (inputState[id] == 2) {
        post(id, kEventRepeat);
      } else {
        // A wheel step has no held state, so its press is followed by its release at once.
        post(id, kEventPressed);
        post(id, 0);
      }
    };
    // Small movements add up over frames. From 0 with a step of 100, two moves of -60 reach -120
    // and post one step down. The sum is then set anew, not reduced by the step, so a large move
    // does not post several steps in the same direction.
    wheelAccumulator += in.wheelMove;
    if (wheelAccumulator < -n) {
      wheelAccumulator = in.wheelReload;
      wheel(kInputWheelDown);
    }
    if (wheelAccumulator > n) {
      wheelAccumulator = -in.wheelReload;
      wheel(kInputWheelUp);
    }
  }
}

void CWidgets::Dispatch() {
  CWidget* front = First();
  const std::uint32_t g = front ? front->group : 0;
  // The first widget in this frame that the pointer is over and that may choose the cursor.
  std::shared_ptr<CHasChangeMouseCursor> candidate;
  while (!events.empty()) {
    // The event is copied and taken off the queue before widgets see it, so callbacks may change
    // the queue.
    const SInputEvent event = events.front();
    events.pop_front();
    std::uint32_t state = 0;
    Walk([&](CWidget* w) {
      // The front group was read once before the loop, so the remaining events of this frame stay
      // with that group even if a callback raises another.
      if (!w->enabled || w->group != g || w->drawStamp != prevDrawStamp) return true;
      // The state word travels from widget to widget, so later ones can see what earlier ones did
      // with the event.
      state = w->Update(event, state) | kStateOffered;
      if (state & kStatePointerOver) {
        pointerOver = true;
        auto* changer = dynamic_cast<CHasChangeMouseCursor*>(w);
        if (!candidate && changer && changer->changeCursorHook)
          if (std::shared_ptr<CWidget> held = w->weak_from_this().lock())
            candidate = std::shared_ptr<CHasChangeMouseCursor>(held, changer);
      }
      return (state & kStateConsumed) == 0;
    });
  }
  // The pointer over a widget asks for the clickable cursor, elsewhere for the arrow, unless the
  // widget chooses its own.
  if (pointerOver)
    SetCursorChanger(candidate);
  else
    ClearCursorChanger();
}

void CWidgets::Update(double dt) {
  const bool auto_move = Setting("CursorAutoMove") != 0;
  // The countdown stays at 2 while a glide has a target, then falls by one at the end of each
  // update: 1 after the first update without a target, 0 after the second.
  if (auto_move && PointerGlideTarget.x >= 0) glideCountdown = 2;
  if (Empty()) {
    if (inputUsed) ResetInput();
  } else {
    CCriticalSection::CLock hold(Lock());
    SortIfNeeded();
    inputUsed = true;
    Warp();
    const DIApplication& in = DIApplication::Instance();
    std::uint32_t modifiers = 0;
    if (in.KeyDown(kLShift) || in.KeyDown(kRShift)) modifiers |= kEventShift;
    if (in.KeyDown(kLControl) || in.KeyDown(kRControl)) modifiers |= kEventCtrl;
    if (in.KeyDown(kLMenu) || in.KeyDown(kRMenu)) modifiers |= kEventAlt;
    for (int b = 0; b < 3; ++b)
      if (in.MouseButtonDown(b)) modifiers |= kEventMouse1 << b;
    // While the game's window is not the active one the widgets see no pointer.
    const POINT p = MainWindowActive() ? in.pointer : POINT{kNoPointer, kNoPointer};
    if (p.x != lastPointer.x || p.y != lastPointer.y) {
      lastPointer = p;
      // The move is queued ahead of the key and button events, so a click in the same frame
      // reaches widgets that already know the new position.
      events.push_back(SInputEvent{kInputPointer, modifiers, p.x, p.y});
      // Dispatch works this out again from the event just queued; in frames without a pointer
      // event the previous answer stands.
      pointerOver = false;
    } else if (pointerPoke) {
      events.push_back(SInputEvent{kInputPointer, modifiers | kEventSynthetic, p.x, p.y});
      pointerOver = false;
    }
    // Cleared before Dispatch, so a request made by a widget during this frame's events survives
    // to the next frame.
    pointerPoke = false;
    PostInputs(modifiers, p);
    Dispatch();
  }
  // Tips are updated after the events, so a list change made by input cancels them in the same
  // frame.
  UpdateTips(dt);
  if (!CAdvancables::Instance().Empty()) CAdvancables::AdvanceAll(dt);
  if (glideCountdown > 0 && !(auto_move && PointerGlideTarget.x >= 0)) --glideCountdown;
}

// ---- Drawing ----

void CWidgets::ProbeStencil() {
  // The value -1 means no usable stencil and 1 a usable one; 0 makes DrawWidgets probe. Every
  // early return leaves -1, so the probe is not repeated each frame.
  stencil = -1;
  IDirect3DDevice9* d = current_device();
  IDirect3DSurface9* surface = nullptr;
  if (!d || FAILED(d->GetDepthStencilSurface(&surface)) || !surface) return;
  const D3DFORMAT format = surface->Desc().Format;
  surface->Release();
  switch (format) {
    case D3DFMT_D15S1:
      // stencilMax is the largest value the stencil bits can hold: 1 for one bit, 255 for eight,
      // 15 for four.
      stencilMax = 1, stencil = 1;
      break;
    case D3DFMT_D24S8:
      stencilMax = 255, stencil = 1;
      break;
    case D3DFMT_D24X4S4:
      stencilMax = 15, stencil = 1;
      break;
    default:
      break;
  }
}

bool CWidgets::ToDraw(const CWidget* w) const {
  return w->visible && w->drawStamp != drawStamp && w->group >= minDrawGroup;
}

void CWidgets::AdvanceDrawStamp() {
  prevDrawStamp = drawStamp;
  // Zero is skipped because new widgets start with stamp 0 and must count as not yet drawn.
  if (++drawStamp == 0) drawStamp = 1;
}

void CWidgets::DrawTip() {
  if (!shownTip) return;
  render_state_saver_t z(D3DRS_ZENABLE, FALSE), z_write(D3DRS_ZWRITEENABLE, FALSE),
      z_func(D3DRS_ZFUNC, D3DCMP_LESSEQUAL), alpha_test(D3DRS_ALPHATESTENABLE, TRUE),
      alpha_func(D3DRS_ALPHAFUNC, D3DCMP_GREATER), alpha_ref(D3DRS_ALPHAREF, 0);
  filter_pair_scope_t filters(D3DTEXF_POINT);
  // QuadDepth is a global without a scope of its own, so it is saved and put back by hand around
  // the tip.
  const float depth = QuadDepth;
  QuadDepth = 0.0f;
  shownTip->Draw();
  QuadDepth = depth;
}

void CWidgets::Draw() {
  if (Empty()) {
    DrawTip();
    return;
  }
  if (DrawWidgets()) return;
  DrawTip();
}

// Draws the widgets under the toolkit's draw state; true when the tip was drawn too (the stencil
// path draws it before putting the states back).
bool CWidgets::DrawWidgets() {
  CCriticalSection::CLock hold(Lock());
  draw_state_scope_t scope(false);
  if (stencil == 0) ProbeStencil();
  IDirect3DDevice9* d = current_device();
  std::size_t groups = 0;
  if (stencil == 1 && d) {
    // The set counts the distinct groups still to be drawn; with one group or none there is
    // nothing to mask and the plain walk at the end is enough.
    std::set<std::uint32_t> seen;
    Walk(
        [&](CWidget* w) {
          if (ToDraw(w)) seen.insert(w->group);
          return true;
        },
        true);
    groups = seen.size();
  }
  if (groups > 1) {
    d->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
    {
      // In the mask pass the depth test fails everywhere, so no colour is written, but each pixel
      // that passes the alpha test triggers the depth-fail operation and stores the reference
      // value. Fully transparent pixels leave no mark.
      render_state_saver_t alpha_test(D3DRS_ALPHATESTENABLE, TRUE), alpha_func(D3DRS_ALPHAFUNC, D3DCMP_GREATER),
          alpha_ref(D3DRS_ALPHAREF, 0), z(D3DRS_ZENABLE, TRUE), z_write(D3DRS_ZWRITEENABLE, FALSE),
          z_func(D3DRS_ZFUNC, D3DCMP_NEVER), stencil_on(D3DRS_STENCILENABLE, TRUE);
      DWORD ref_value = 0;
      const bool ref_read = SUCCEEDED(d->GetRenderState(D3DRS_STENCILREF, &ref_value));
      render_state_saver_t mask(D3DRS_STENCILMASK, 0xFFFFFFFF), write_mask(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF),
          func(D3DRS_STENCILFUNC, D3DCMP_ALWAYS), fail(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP),
          z_fail(D3DRS_STENCILZFAIL, D3DSTENCILOP_REPLACE), pass(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
      // The top value is reserved for the front group. With a maximum of 255 and three groups,
      // start is 252, the two rear groups get 253 and 254, and the front gets 255. With a maximum
      // of 15 and twenty groups, start is 1 and the groups past the limit share 14.
      const int c = std::max(stencilMax - 1, 0);
      const int start = std::max(stencilMax - static_cast<int>(groups), 1);
      // Each pass walks back to front; every new group takes the next stencil value up to c.
      int ref = start;
      // The wider signed type lets -1 stand for "no group yet" without matching any 32-bit group
      // number.
      std::int64_t last = -1;
      auto step = [&](const CWidget* w) {
        if (static_cast<std::int64_t>(w->group) != last) {
          last = w->group;
          ref = std::min(c, ref + 1);
        }
      };
      Walk(
          [&](CWidget* w) {
            if (!ToDraw(w)) return true;
            step(w);
            d->SetRenderState(D3DRS_STENCILREF, w->inFront ? static_cast<DWORD>(stencilMax) : static_cast<DWORD>(ref));
            w->DrawNow(true);
            --w->drawStamp;  // drawn again in the colour pass
            return true;
          },
          true);
      d->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
      d->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
      d->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
      d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
      // Same start and same walk order as the mask pass, so step gives each group the value it was
      // masked with.
      ref = start;
      last = -1;
      Walk(
          [&](CWidget* w) {
            if (!ToDraw(w)) return true;
            step(w);
            if (w->inFront) {
              d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
            } else {
              // The test passes where the reference is at least the stored value. A group with 253
              // is therefore rejected where the mask holds 254 or 255 from a nearer group, and
              // drawn where it holds 253 or less.
              d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_GREATEREQUAL);
              d->SetRenderState(D3DRS_STENCILREF, static_cast<DWORD>(ref));
            }
            w->DrawNow(false);
            return true;
          },
          true);
      // The stencil test is still on with whatever function the last widget left. With the buffer
      // back at 0 both functions pass for any reference, so the tip is not cut by the menus'
      // masks.
      d->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
      DrawTip();
      if (ref_read) d->SetRenderState(D3DRS_STENCILREF, ref_value);
    }
    return true;
  }
  Walk(
      [&](CWidget* w) {
        if (ToDraw(w)) w->DrawNow(false);
        return true;
      },
      true);
  return false;
}

}  // namespace menu2
