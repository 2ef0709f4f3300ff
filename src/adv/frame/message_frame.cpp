/*
 * Loads the frame sprite of the current window and, for the lower window, makes copies of it into
 * a button bar. The button rectangles are measured at their resting place; the bar's rectangle,
 * dock side and hover zone are derived from them on first need and cached until ClearCaches.
 * SlideBar shifts only the sprites, so hit tests keep using the cached rectangles. ButtonBarInput
 * handles keys, pad and mouse in one step, finds the button through HoverButtons and hands its
 * command to RunButtonCommand.
 */
#include "adv/frame/message_frame.h"

#include <algorithm>
#include <cmath>

#include "adv/backlog/backlog_screen.h"
#include "adv/backlog/backlog_start.h"
#include "adv/engine/script_process.h"
#include "adv/frame/bar_keys.h"
#include "adv/message/default_window_layout.h"
#include "adv/message/message_sizes.h"
#include "adv/message/message_text_state.h"
#include "adv/page/page_record.h"
#include "adv/page/sprite_handle.h"
#include "adv/process/scenario_state.h"
#include "adv/process/system_flags.h"
#include "adv/skip/reading_modes_start.h"
#include "adv/skip/skip_auto_modes.h"
#include "adv/system/system_commands.h"
#include "app/files/file_access.h"
#include "app/files/path_table.h"
#include "app/settings/main_settings.h"
#include "app/shell/messages.h"
#include "app/shell/process.h"
#include "app/shell/screen_geometry.h"
#include "app/shell/text_input.h"
#include "core/log.h"
#include "device/input/cursor_controller.h"
#include "device/input/di_application.h"

namespace {

constexpr double kSlideSeconds = 0.2;
constexpr int kKeyEscape = 0x01, kKeyBackspace = 0x0E, kKeyEnter = 0x1C, kKeyNumpadEnter = 0x9C;
constexpr int kLeft = 203, kRight = 205, kConfirm = 28, kCancel = 1;

DWORD Setting(const char* name) { return sorvane::settings::MainSettingValues().Get(name); }
void PlaySe(const char* cue) { ScenarioServices().movieSound->PlaySound(cue); }
// An unknown or empty rectangle holds no point, so callers may test unmeasured ones; the right and
// bottom edges are outside.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
RECT Unknown() { return RECT{kRectUnknown, 0, 0, 0}; }

// Logs whether a button's menu opened, and sounds the opening; gives back whether it opened.
bool MenuOpened(const char* button, const char* menu, bool opened) {
  DebugPrintf("Button bar: %s %s the %s menu", button, opened ? "opens" : "cannot open", menu);
  if (opened) PlaySe("se001");
  return opened;
}

// Asks the shell to run a window-menu command, as the menu would.
void PostCommand(int command, const char* what) {
  DebugPrintf("Button bar: %s (command %d)", what, command);
  // The message is only queued: this does not wait for the command, whose result stays unknown
  // here.
  PostMessage(MainWindow(), WM_COMMAND, static_cast<WPARAM>(command), 0);
}

}  // namespace

MessageFrame::MessageFrame() {
  ClearCaches();
  enabled.fill(false);
  states.fill(kButtonNormal);
}

MessageFrame::~MessageFrame() = default;

// The zone depends on the dock side and the bar, and these on the button rectangles, so all are
// dropped together.
void MessageFrame::ClearCaches() {
  rects.fill(Unknown());
  bar = Unknown();
  zone = Unknown();
  dock = kDockUndecided;
}

// Only the default file is looked up here, and its answer is remembered in messageSprite_. A name
// given by the window is returned unchecked, so the caller tests it with LocateFile.
std::string MessageFrame::FrameSpritePath(const std::string& frame_name) {
  if (!MessageSpriteFactory()) return {};
  if (!frame_name.empty()) {
    if (frame_name[0] == '*') return {};
    return MakeFilePath(6, "%s", frame_name.c_str());
  }
  const std::string path = MakeFilePath(6, "%s", "message");
  if (messageSprite_ < 0) messageSprite_ = !path.empty() && LocateFile(path) != 0 ? 1 : 0;
  return messageSprite_ == 1 ? path : std::string();
}

// Even page records are lower windows, odd ones upper. The sprite is stored only near the end, so
// a failed load is tried again on the next call. The default layout is written before the file is
// looked for, so a window without a frame gets it too.
bool MessageFrame::LoadMessageFrame() {
  PageRecord& r = CurrentPage();
  if (r.frameSprite) return true;
  const bool lower = (CurrentPageRecord & 1) == 0;
  if (!lower && !PageRecords()[0].frameSprite) {
    CurrentPageScope scope(0);
    LoadMessageFrame();
  }
  const MessageSizes sz = CurrentMessageSizes();
  // With L = 30, P is 43 (43.5 cut off) and an upper window's base lies 90 + 172 + 21 - 15 = 268
  // below the top of the game rectangle.
  const int L = sz.L, P = static_cast<int>(1.45 * L);
  const double k = sz.s;
  const int base =
      lower ? static_cast<int>(GameRect.bottom) : static_cast<int>(GameRect.top) + 3 * L + 4 * P + P / 2 - L / 2;
  const bool laid_out = r.nameTop == 0;
  WriteDefaultWindowLayout();
  if (lower) ClearCaches();

  const std::string path = FrameSpritePath(r.frameName);
  if (path.empty() || LocateFile(path) == 0) return false;
  std::unique_ptr<MessageSprite> frame = MessageSpriteFactory()(path.c_str());
  if (!frame) return false;
  const int filter = k == 1.0 ? 1 : 2;
  frame->Play("FRAME", 8);
  frame->SetScale(static_cast<float>(k));
  frame->SetBlendMode(1);
  frame->SetFilter(filter);
  frame->SetVisible(false);
  frame->SetPosition(static_cast<float>(GameRect.left), static_cast<float>(base));

  if (lower) {
    for (int b = 0; b < kButtonCount; ++b) {
      sprites[static_cast<std::size_t>(b)] = frame->Copy();
      MessageSprite* s = sprites[static_cast<std::size_t>(b)].get();
      if (!s) continue;
      // Enabled flags and states outlive the sprites, so a reload starts each new copy with the
      // pattern its button had before.
      InitButton(b, enabled[static_cast<std::size_t>(b)], states[static_cast<std::size_t>(b)]);
      s->SetFilter(filter);
      s->SetScale(static_cast<float>(k));
      s->SetBlendMode(1);
      s->SetVisible(false);
      s->SetPosition(static_cast<float>(GameRect.left), static_cast<float>(GameRect.bottom));
    }
    // Measured while the sprites stand at the resting place; PlaceBar may shift them right after,
    // and the cached rectangles must not include that shift.
    GetBarRect(true);
    PlaceBar();
  }

  // Cell points are scaled with the fraction cut off (33 at 1.5 gives 49). markX and windowX also
  // add the game rectangle's left edge, nameX and textLeft do not. A point the sprite lacks leaves
  // its fields as they were.
  if (laid_out) {
    auto scaled = [k](int v) { return static_cast<int>(v * k); };
    int x = 0, y = 0;
    if (frame->CellPoint(0, &x, &y)) {
      r.markX = scaled(x) + GameRect.left;
      r.markY = scaled(y) + base;
    }
    if (frame->CellPoint(1, &x, &y)) {
      r.nameX = scaled(x);
      r.textTop = scaled(y) + base - L / 2;
    }
    if (frame->CellPoint(2, &x, &y)) {
      r.textLeft = scaled(x);
      r.nameTop = scaled(y) + base;
    }
    if (frame->CellPoint(3, &x, &y)) {
      r.windowX = scaled(x) + GameRect.left;
      r.windowY = scaled(y) + base;
    }
  }
  r.frameSprite = std::move(frame);
  if (lower) {
    referenceLine = r.nameTop + P;
    // Mirrors the bottom edge about the higher of the two lines: with the bottom at 720 and that
    // line at 540, the limit is 1080 - 720 = 360.
    selectLimitLine = 2 * std::min(r.textTop, r.nameTop) - static_cast<int>(GameRect.bottom);
  }
  return true;
}

void MessageFrame::SetButtonPattern(int button) {
  MessageSprite* s = sprites[static_cast<std::size_t>(button)].get();
  if (!s) return;
  const std::string name =
      ButtonPattern(button, states[static_cast<std::size_t>(button)], enabled[static_cast<std::size_t>(button)]);
  s->Play(name.c_str(), 8);
}

bool MessageFrame::SetButtonState(int button, int state) {
  if (button < 0 || button >= kButtonCount || state < 0 || state > 3) return false;
  int& now = states[static_cast<std::size_t>(button)];
  if (now == state) return false;
  now = state;
  SetButtonPattern(button);
  scenario_services_t& sc = ScenarioServices();
  // While skip or auto mode runs, HoverButtons takes its button out of the active state and puts
  // it back on each call. With the pointer resting there, the sound would repeat every time
  // without these tests.
  if (state == kButtonOver && enabled[static_cast<std::size_t>(button)] && !sc.skipAuto->IsSkipping() &&
      !(sc.skipAuto->IsAutoMode() && button == kAutoButton))
    PlaySe("se004");
  return true;
}

void MessageFrame::InitButton(int button, bool on, int state) {
  if (button < 0 || button >= kButtonCount) return;
  enabled[static_cast<std::size_t>(button)] = on;
  // No valid state equals -1, so SetButtonState sees a change and plays the pattern even when the
  // state is the same as before.
  states[static_cast<std::size_t>(button)] = -1;
  SetButtonState(button, std::clamp(state, 0, 3));
}

// When measuring fails or gives an empty area, keep = true leaves the entry unknown so that a
// later call tries again, while keep = false stores an empty rectangle and ends the attempts. The
// index must lie in 0 to 7.
bool MessageFrame::GetButtonRect(int button, bool keep, RECT* rect) {
  RECT& cached = rects[static_cast<std::size_t>(button)];
  if (cached.left == kRectUnknown) {
    MessageSprite* s = sprites[static_cast<std::size_t>(button)].get();
    RECT drawn{};
    bool found = s && s->DrawnRect(&drawn);
    if (s && !found) {
      // Drawn once unseen to learn where it lies.
      s->SetAlpha(0.0f);
      s->SetVisible(true);
      s->Draw();
      s->SetVisible(false);
      found = s->DrawnRect(&drawn);
    }
    if (found && !RectEmpty(drawn))
      cached = drawn;
    else if (!keep)
      cached = RECT{0, 0, 0, 0};
    else
      drawn = RECT{0, 0, 0, 0};
    if (rect) *rect = found ? drawn : RECT{0, 0, 0, 0};
    return found && !RectEmpty(drawn);
  }
  if (rect) *rect = cached;
  return !RectEmpty(cached);
}

// Joins the rectangles of the buttons that could be measured. Once one of them counted, the result
// is cached, and a button measured later does not widen it before ClearCaches.
RECT MessageFrame::GetBarRect(bool keep) {
  if (bar.left != kRectUnknown) return bar;
  RECT u{0, 0, 0, 0};
  bool any = false;
  for (int b = 0; b < kButtonCount; ++b) {
    RECT r{};
    if (!GetButtonRect(b, keep, &r)) continue;
    u = any ? RECT{std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right),
                   std::max(u.bottom, r.bottom)}
            : r;
    any = true;
  }
  if (any || !keep) bar = u;
  return u;
}

int MessageFrame::GetDockSide() {
  if (dock != kDockUndecided) return dock;
  dock = DockSideOf(GetBarRect(true), ScreenWidth, referenceLine);
  return dock;
}

// While the side is undecided the zone is empty and not cached, so the next call tries again.
RECT MessageFrame::GetHoverZone() {
  if (zone.left != kRectUnknown) return zone;
  const int side = GetDockSide();
  if (side == kDockUndecided) return RECT{0, 0, 0, 0};
  zone = HoverZoneOf(GetBarRect(true), side, ScreenWidth, ScreenHeight, ScreenScale);
  return zone;
}

// The shift is added to the fixed resting place, not to the current position, so repeated calls do
// not add up.
void MessageFrame::PlaceBar() {
  const POINT shift = SlideOffset(GetBarRect(true), GetDockSide(), slide);
  for (auto& s : sprites)
    if (s) s->SetPosition(static_cast<float>(GameRect.left + shift.x), static_cast<float>(GameRect.bottom + shift.y));
}

bool MessageFrame::IsBarActive() {
  const PageRecord& r = CurrentPage();
  scenario_services_t& sc = ScenarioServices();
  return r.state == kWindowShown && r.textTexture && r.lineCount > 0 && MessageText().fadeClock <= 0.0f &&
         sc.menus->NoScriptMenuActive() && !sc.backlog->IsOpen();
}

int MessageFrame::SelectLimitLine() {
  // A line not derived yet (no frame loaded) limits nothing.
  return IsBarActive() && selectLimitLine > GameRect.top ? selectLimitLine : static_cast<int>(GameRect.bottom);
}

int MessageFrame::HoverButtons(POINT at, bool moved, bool ignore_enabled) {
  // The rectangles describe the bar fully slid in, so they do not fit what is drawn earlier. The
  // states are then left as they are.
  if (!IsBarActive() || slide < 0.9) return kNoButton;
  int result = kNoButton;
  for (int b = 0; b < kButtonCount; ++b) {
    RECT r{};
    // A pointer warped onto the bar by the keys or the pad is still the mouse's: it hovers too.
    const bool under = (moved || padCursor != 2) && (ignore_enabled || enabled[static_cast<std::size_t>(b)]) &&
                       GetButtonRect(b, true, &r) && Inside(r, at);
    if (under) result = b;
    if (states[static_cast<std::size_t>(b)] != kButtonPressed) SetButtonState(b, under ? kButtonOver : kButtonNormal);
  }
  scenario_services_t& sc = ScenarioServices();
  if (sc.skipAuto->IsSkipping()) SetButtonState(kSkipButton, kButtonActive);
  if (sc.skipAuto->IsAutoMode()) SetButtonState(kAutoButton, kButtonActive);
  return result;
}

ButtonConditions MessageFrame::Conditions() {
  scenario_services_t& sc = ScenarioServices();
  ButtonConditions c;
  c.free = IsTopProcess(CScriptProcess::kName) && sc.menus->NoScriptMenuActive() && !sc.menus->TopMenuOpen();
  c.skipOn = sc.skipAuto->IsSkipping() || GetSystemFlag(kFlagSkipRequest);
  c.autoOn = sc.skipAuto->IsAutoMode();
  c.interfaceLock = GetSystemFlag(kFlagInterfaceLock);
  c.skipForbidden = GetSystemFlag(kFlagSkipOff4);
  c.backlogForbidden = GetSystemFlag(kFlagBacklogForbidden);
  c.savingEnabled = GetSystemFlag(kFlagSavingEnabled);
  c.loadingEnabled = GetSystemFlag(kFlagLoadingEnabled);
  c.backlogOpen = sc.backlog->IsOpen();
  c.scriptMenusClosed = sc.menus->ScriptMenusClosed();
  c.hasPages = sc.backlog->HasPages();
  c.systemMenuAvailable = !GetSystemFlag(kFlagClosing) && !sc.movieSound->MoviePlaying();
  c.quickSaveExists = SystemScreensSlot()->QuickSlotFilled();
  return c;
}

void MessageFrame::RefreshButtonStates() {
  const ButtonConditions c = Conditions();
  for (int b = 0; b < kButtonCount; ++b) {
    const bool e = IsButtonEnabled(b, c);
    if (e == enabled[static_cast<std::size_t>(b)]) continue;
    enabled[static_cast<std::size_t>(b)] = e;
    SetButtonPattern(b);
  }
  // SKIP and AUTO show their mode.
  if (c.skipOn) SetButtonState(kSkipButton, kButtonActive);
  if (c.autoOn) SetButtonState(kAutoButton, kButtonActive);
  // Only an active look is taken back, so a hovered or pressed button keeps its state when the
  // mode ends.
  if (states[kSkipButton] == kButtonActive && !c.skipOn) SetButtonState(kSkipButton, kButtonNormal);
  if (states[kAutoButton] == kButtonActive && !c.autoOn) SetButtonState(kAutoButton, kButtonNormal);
}

// The on flag matters to LOG and MENU only; false makes MENU close its menu. A refused command
// sounds se003 at the end, and a posted one counts as run.
bool MessageFrame::RunButtonCommand(int button, bool on) {
  scenario_services_t& sc = ScenarioServices();
  bool ran = true;
  switch (button) {
    case kSkipButton:
      sc.skipAuto->ToggleSkipMode();
      HoverButtonsAtCursor();
      PlaySe("se001");
      break;
    case kAutoButton:
      if (SkipAutoModes* modes = CurrentSkipAutoModes()) modes->ToggleAutoMode();
      HoverButtonsAtCursor();
      PlaySe("se001");
      break;
    case kLogButton:
      ran = sc.backlog->LogCommand(on);
      break;
    case kMenuButton:
      if (on) {
        PostCommand(kCmdSystemMenu, "MENU asks for the system menu");
      } else {
        ran = SystemScreensSlot()->CloseSystemMenu();
        if (ran) PlaySe("se002");
      }
      break;
    case kSaveButton: {
      ran = MenuOpened("SAVE", "save", SystemScreensSlot()->OpenSaveMenu(false, false));
      break;
    }
    case kQSaveButton:
      PostCommand(kCmdQuickSave, "QSAVE asks for the quick save");
      break;
    case kLoadButton: {
      ran = MenuOpened("LOAD", "load", SystemScreensSlot()->OpenLoadMenu(false));
      break;
    }
    case kQLoadButton:
      PostCommand(kCmdQuickLoad, "QLOAD asks for the quick load");
      break;
    default:
      ran = false;
      break;
  }
  if (!ran) PlaySe("se003");
  return ran;
}

void MessageFrame::SlideBar(double dt) {
  if (Setting("MsgBtnAutoHide") == 0) {
    slide = 1.0;
  } else if (IsBarActive()) {
    const RECT z = GetHoverZone();
    // The share of the full way covered in dt: 0.05 s gives 0.25, so four such steps bring the bar
    // in.
    const double step = dt / kSlideSeconds;
    slide = Inside(z, DIApplication::Instance().pointer) ? std::min(1.0, slide + step) : std::max(0.0, slide - step);
  }
  // An inactive bar that hides by itself stays where it was: out of view under a window fading in,
  // a select menu or the backlog until the pointer calls it in.
  PlaceBar();
}

void MessageFrame::ResetBarSlide() { slide = Setting("MsgBtnAutoHide") != 0 ? 0.0 : 1.0; }

int MessageFrame::HoverButtonsAtCursor() { return HoverButtons(DIApplication::Instance().pointer, false, false); }

bool MessageFrame::WarpCursorToBar(POINT at) {
  const double k = ScreenScale;
  const LONG away = static_cast<LONG>(24 * k);
  int over = kNoButton;
  for (int b = 0; b < kButtonCount; ++b)
    if (Inside(rects[static_cast<std::size_t>(b)], at)) over = b;
  if (over == kNoButton) return false;
  const RECT barRect = GetBarRect(true);
  POINT to = Centre(rects[static_cast<std::size_t>(over)]);
  // One coordinate stays at the button's centre and the other leaves the bar: at scale 1.5, docked
  // at the bottom with the bar's top at 680, y becomes 680 - 36 = 644.
  switch (GetDockSide()) {
    case kDockTop:
      to.y = barRect.bottom + away;
      break;
    case kDockBottom:
      to.y = barRect.top - away;
      break;
    case kDockLeft:
      to.x = barRect.right + away;
      break;
    case kDockRight:
      to.x = barRect.left - away;
      break;
    default:
      to.y = ScreenHeight - barRect.bottom <= static_cast<LONG>(32 * k) ? barRect.top - away : barRect.bottom + away;
      break;
  }
  CursorController::Instance().WarpPointer(static_cast<int>(to.x), static_cast<int>(to.y));
  return true;
}

void MessageFrame::PutCursorByBar(POINT at) {
  if (WarpCursorToBar(at)) return;
  const LONG away = static_cast<LONG>(24 * ScreenScale);
  CursorController::Instance().WarpPointer(static_cast<int>(at.x), static_cast<int>(GameRect.bottom - away));
}

// Despite the name, this takes the pointer off the button it lies on to a place beside the bar,
// and leaves it alone when the mouse is in control.
bool MessageFrame::MoveCursorToBar() { return padCursor != 0 && WarpCursorToBar(DIApplication::Instance().pointer); }

// The order matters: mouse motion ends key control, keys and pad may warp the pointer, hovering is
// judged at the resulting place, and the mouse button comes last. A true earlier blocks keys and
// new presses, but a press already held is still followed to its release.
bool MessageFrame::ButtonBarInput(double dt, bool earlier) {
  scenario_services_t& sc = ScenarioServices();
  DIApplication& in = DIApplication::Instance();
  const POINT at = in.pointer;
  POINT hover_at = at;  // where the pointer is after this frame's keys
  bool consumed = false;
  const bool moved = at.x != lastPointer_.x || at.y != lastPointer_.y;
  if (moved && lastPointer_.x >= 0) padCursor = 0;
  lastPointer_ = at;

  // Keys and the pad.
  const bool navigable = !earlier && !sc.menus->TopMenuOpen() && ScenarioPlay().page.pageWait &&
                         !sc.skipAuto->IsAutoMode() && !sc.skipAuto->IsSkipping() && IsBarActive() &&
                         !IsTextInputOpen();
  int code = 0;
  if (navigable) {
    const int confirm_key = sc.inputConfig->KeyCustom(4), cancel_key = sc.inputConfig->KeyCustom(5);
    // Later tests win: the pad over the keys and, within each device, confirm over a direction and
    // cancel over confirm.
    if (IsLeftKeyDown()) code = kLeft;
    if (IsRightKeyDown()) code = kRight;
    if (in.KeyTrigger(kKeyEnter) || in.KeyTrigger(kKeyNumpadEnter) || (confirm_key > 0 && in.KeyTrigger(confirm_key)))
      code = kConfirm;
    if (in.KeyTrigger(kKeyEscape) || in.KeyTrigger(kKeyBackspace) || (cancel_key > 0 && in.KeyTrigger(cancel_key)))
      code = kCancel;
    const LONG reach = 9 * in.AxisRange() / 10;
    if (in.padAxis[0] <= -reach) code = kLeft;
    if (in.padAxis[0] >= reach) code = kRight;
    if (in.PadButtonTrigger(0) || in.PadButtonTrigger(3)) code = kConfirm;
    if (in.PadButtonTrigger(1) || in.PadButtonTrigger(2)) code = kCancel;
    // Until the bar is in, only left and right pass: they warp the pointer onto a button, and
    // SlideBar then brings the bar in.
    if (slide < 0.9 && (code == kConfirm || code == kCancel)) code = 0;
  }
  // Stepped on every call, with 0 as well, so the repeater also learns that no key is held.
  code = repeat_.Step(dt, code, in.keyRepeatDelay, in.keyRepeatInterval);
  if (code != 0) {
    int over = kNoButton;
    for (int b = 0; b < kButtonCount; ++b) {
      RECT r{};
      if (GetButtonRect(b, true, &r) && Inside(r, at)) over = b;
    }
    if (code == kConfirm) {
      // Confirm acts only on a pointer that the keys placed; under mouse control it is not
      // consumed here.
      if (padCursor != 0 && over != kNoButton) {
        if (enabled[static_cast<std::size_t>(over)]) {
          if (RunButtonCommand(over, true)) consumed = true;
          PutCursorByBar(at);
        } else {
          PlaySe("se003");
          consumed = true;
        }
      }
    } else if (code == kCancel) {
      PutCursorByBar(at);
      PlaySe("se002");
    } else {
      bool wrapped = false;
      // With no button under the pointer the move goes to the nearest one; from a button it goes
      // along the bar.
      int to = over == kNoButton ? NearestButton(rects, at)
                                 : NeighbourButton(rects, over, code == kLeft ? -1 : 1, GetDockSide(), &wrapped);
      if (to != kNoButton) {
        const POINT c = Centre(rects[static_cast<std::size_t>(to)]);
        CursorController::Instance().WarpPointer(static_cast<int>(c.x), static_cast<int>(c.y));
        // Recording the target keeps the next step from taking the warp for a mouse move, which
        // would reset padCursor. The pointer was read before the warp, so hovering gets the new
        // place through hover_at.
        lastPointer_ = hover_at = c;
        padCursor = 1;
        consumed = true;
      }
    }
  }

  // The mouse.
  int over = HoverButtons(hover_at, moved, true);
  // Hovering ignored the enabled flags, so a click on a disabled button is found too, answered
  // with se003 and consumed.
  if (!consumed && !earlier && over != kNoButton) {
    if (in.MouseButtonTrigger(0)) {
      if (enabled[static_cast<std::size_t>(over)] && press.Press(over, true)) {
        SetButtonState(over, kButtonPressed);
      } else {
        PlaySe("se003");
      }
      consumed = true;
    }
  }
  // Runs even for input consumed earlier, or a release in such a step would be missed. Pressing
  // SAVE and letting go over LOAD runs nothing; dragging off shows SAVE as normal, and coming back
  // with the mouse button down shows it pressed again.
  if (press.pressed != kNoButton) {
    const int held = press.pressed;
    if (!in.MouseButtonDown(0)) {
      const int run = press.Release(over);
      // The look is settled before the command runs, because SKIP and AUTO set states of their own
      // through HoverButtonsAtCursor.
      SetButtonState(held, over == held ? kButtonOver : kButtonNormal);
      if (run != kNoButton) {
        RunButtonCommand(run, true);
        consumed = true;
      }
    } else if (over != held && states[static_cast<std::size_t>(held)] == kButtonPressed) {
      SetButtonState(held, kButtonNormal);
    } else if (over == held) {
      SetButtonState(held, kButtonPressed);
    }
  }
  return consumed;
}

void MessageFrame::DrawButtonBar(float alpha) {
  for (auto& s : sprites) {
    if (!s) continue;
    // The bar fades as it slides: alpha 0.8 at slide 0.5 draws at 0.4.
    s->SetAlpha(alpha * static_cast<float>(slide));
    s->SetVisible(true);
    s->Draw();
    s->SetVisible(false);
  }
}

void MessageFrame::DeleteMessageButtons() {
  for (auto& s : sprites) s.reset();
  ClearCaches();
}
