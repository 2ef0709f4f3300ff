#include <algorithm>
#include <cmath>

#include "adv/engine/script_engine.h"
#include "adv/engine/script_process.h"
#include "adv/frame/bar_keys.h"
#include "adv/message/enter_cursor.h"
#include "adv/message/message_backend.h"
#include "adv/message/message_text_state.h"
#include "adv/message/window_state.h"
#include "adv/page/page_record.h"
#include "adv/process/page_wait.h"
#include "adv/process/scenario_state.h"
#include "adv/process/script_process_frame.h"
#include "adv/process/system_flags.h"
#include "adv/system/variable_viewer.h"
#include "app/clock/clock.h"
#include "app/settings/key_custom.h"
#include "app/settings/main_settings.h"
#include "app/shell/dialog_box.h"
#include "app/shell/messages.h"
#include "app/shell/process.h"
#include "app/shell/screen_geometry.h"
#include "app/shell/typed_word.h"
#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/input/di_application.h"
#include "platform/input/dik_codes.h"

namespace {

DWORD Setting(sorvane::settings::MainSettingKey key) { return sorvane::settings::MainSettingValues().Value(key); }

bool Pressed(const DIApplication& in, int key) { return key > 0 && in.KeyTrigger(key); }
bool CustomPressed(const DIApplication& in, int entry) {
  return Pressed(in, ScenarioServices().inputConfig->KeyCustom(entry));
}

// A newly pressed pad button of the page advance (also Enter while links are out).
bool AdvancePadPressed(const DIApplication& in) {
  for (const int button : sorvane::settings::kPadAdvanceButtons)
    if (in.PadButtonTrigger(button)) return true;
  return false;
}

// The stick's dead zone for the scenario: 9/10 of the input's, at least 1.
LONG StickZone(const DIApplication& in) { return std::max<LONG>(1, 9 * in.deadZone / 10); }

bool RunOn() {
  ScenarioServices().saveRecords->SaveReadTextIfNeeded();
  RefreshVariableViewer();
  return ScriptRunnerSlot()->RunScript();
}

CScriptProcess* TopScriptProcess() { return dynamic_cast<CScriptProcess*>(FindProcess(CScriptProcess::kName)); }

}  // namespace

bool EngineScriptRunner::RunScript() { return ::RunScript(); }
void EngineScriptRunner::RestartGame() { ::RestartGame(); }

ServiceSlot<ScriptRunner, EngineScriptRunner>& ScriptRunnerSlot() {
  static ServiceSlot<ScriptRunner, EngineScriptRunner> slot;
  return slot;
}

const char* GetCancelLabel() {
  CScriptProcess* p = TopScriptProcess();
  if (!p || p->cancelLabel.empty()) return nullptr;
  return p->cancelLabel.c_str();
}

void SetCancelLabelOfTop(const char* label) {
  CScriptProcess* p = TopScriptProcess();
  if (!p) return;
  if (!label || !*label) p->cancelInput = 0;
  p->cancelLabel = label ? label : "";
}

bool IsCancelInput() {
  CScriptProcess* p = TopScriptProcess();
  return p && p->cancelInput;
}

namespace {

std::uint32_t Milliseconds(double dt) {
  return dt > 0.0 ? std::max<std::uint32_t>(1, static_cast<std::uint32_t>(dt * 1000.0)) : 0;
}

// One update of a script process, step by step in the order the frame takes them. `consumed` is
// set by each input the frame has used up, so the later inputs leave it alone.
class script_update_t {
 public:
  script_update_t(CScriptProcess& self, double dt) : self_(self), dt_(dt), dt_ms_(Milliseconds(dt)) {}

  void Run() {
    play_.clock += dt_;
    CountDownLocks();
    FollowWheel();
    sc_.layers->UpdateEffects(dt_);
    // The page runs while the game window is active or no window of the program is (the game in
    // the background); the program has no other window that could be active in its place. An
    // inactive window only keeps its pointer out (and, with PauseInactive, its frames still).
    ToggleVariableViewer();
    MakeEnterCursor();
    UpdateCalledProcess();
    sc_.layers->UpdatePictures(dt_);
    PadKeysForLinks();
    FollowSkipMode();
    inside_ = sc_.inputConfig->WindowActive() && in_.pointer.x >= 0 && in_.pointer.y >= 0 &&
              in_.pointer.x < ScreenWidth && in_.pointer.y < ScreenHeight;
    zone_ = StickZone(in_);
    PadLockAndBars();
    CancelInput();
    AdvanceInput();
    RevealGlyphs();
    HideInput();
    WaitAndRunOn();
    AlwaysUpdate();
    NoteProcessOnTop();
    RestartIfAsked();
    // The presses this update took are used up: a scene the script started in this update (a
    // called script's process, a camp) gets its first update in the same frame and must not take
    // the press that ended the page again.
    if (consumed_) in_.UsePresses();
  }

 private:
  // The input and wheel locks count down; the input lock uses up the frame's input.
  void CountDownLocks() {
    if (play_.advance.inputLockTime > 0.0) {
      play_.advance.inputLockTime -= dt_;
      consumed_ = true;
    }
    if (play_.advance.wheelLockTime > 0.0) play_.advance.wheelLockTime -= dt_;
  }

  // The wheel's counter follows the wheel, or stands at its position while the wheel is not read.
  // An update of no time is the first update of a process pushed in this frame: the update before
  // it has counted this poll's wheel movement already, and one notch turns one page.
  void FollowWheel() {
    if (Setting("WheelEnable") == 0 || in_.wheelStep < 1) return;
    if (locked_ || consumed_ || sc_.menus->TopMenuOpen())
      play_.advance.wheelCounter = in_.wheelPosition;
    else if (dt_ > 0.0)
      play_.advance.wheelCounter += in_.wheelMove;
  }

  // The variable viewer opens on its typed word in windowed mode; typed again it closes (it has no
  // window of its own to close).
  void ToggleVariableViewer() {
    if (Setting("FullScreen") != 0) return;
    const std::string word = VariableViewerWord();
    if (word.empty() || !CheckTypedWord(word.c_str())) return;
    if (TheVariableViewer().IsOpen())
      TheVariableViewer().Close();
    else
      TheVariableViewer().Open();
  }

  void MakeEnterCursor() {
    if (text_.cursorSprite || text_.cursorSpriteMissing) return;
    if (CurrentPage().markY == 0) sc_.windowFrame->LoadMessageFrame();
    CreateEnterCursorSprite();
  }

  // A process the script called runs under the script process.
  void UpdateCalledProcess() {
    const auto& stack = ProcessStack();
    for (auto it = stack.rbegin(); it != stack.rend() && (*it)->update_enabled; ++it) {
      if ((*it)->name() != CScriptProcess::kName && (*it)->name() != "SystemMenu") {
        CProcess* p = *it;
        process_hold_t hold(p);
        p->Update(dt_);
        break;
      }
    }
  }

  // Pad keys while links are out: they act as keys, repeating while held.
  void PadKeysForLinks() {
    if (!sc_.links->LinksExist()) return;
    const LONG n = StickZone(in_);
    int key = 0;
    const int cancel_button = sc_.inputConfig->CancelPadButton();
    if (AdvancePadPressed(in_))
      key = 13;
    else if (cancel_button >= 0 && in_.PadButtonTrigger(cancel_button))
      key = 32;
    else if (in_.stickY <= -n)
      key = 38;
    else if (in_.stickY >= n)
      key = 40;
    else if (in_.stickX <= -n)
      key = 37;
    else if (in_.stickX >= n)
      key = 39;
    if (key != play_.pad.repeatKey) {
      if (key) ScriptProcessWindowMessage(self_, nullptr, WM_KEYDOWN, static_cast<WPARAM>(key), 1);
      play_.pad.repeatTime = in_.keyRepeatDelay;
    } else if (key) {
      play_.pad.repeatTime -= dt_;
      if (play_.pad.repeatTime <= 0.0) {
        ScriptProcessWindowMessage(self_, nullptr, WM_KEYDOWN, static_cast<WPARAM>(key), 0x4001);
        play_.pad.repeatTime = in_.keyRepeatInterval;
      }
    }
    play_.pad.repeatKey = key;
  }

  // The skip toggle of the pad (not while the window fades in) and the skip state; skipping turns
  // auto mode off and keeps the text from fading in.
  void FollowSkipMode() {
    const bool fading_in = text_.fadeClock > 0.0f && CurrentPage().state == kWindowShown;
    if (!consumed_ && !sc_.menus->TopMenuOpen() && !fading_in) {
      const int toggle_button = sc_.inputConfig->SkipTogglePadButton();
      if (toggle_button >= 0 && in_.PadButtonTrigger(toggle_button)) {
        sc_.skipAuto->ToggleSkipMode();
        consumed_ = true;
      }
    }
    if (sc_.skipAuto->UpdateSkipping()) consumed_ = true;
    if (!sc_.skipAuto->IsSkipping()) {
      text_.fadeClock = std::max(0.0f, text_.fadeClock - static_cast<float>(dt_));
    } else {
      text_.fadeClock = 0.0f;
      if (sc_.skipAuto->IsAutoMode()) {
        sc_.skipAuto->AutoOff();
        consumed_ = true;
      }
    }
  }

  // The pad lock holds until every key, button and the stick are let go; then the button bar and
  // the backlog take their input (the backlog may change the step).
  void PadLockAndBars() {
    if (play_.pad.padLock) {
      const bool held = in_.KeyDown(DIK_UP) || in_.KeyDown(DIK_DOWN) || in_.KeyDown(DIK_LEFT) ||
                        in_.KeyDown(DIK_RIGHT) || in_.KeyDown(DIK_NUMPAD8) || in_.KeyDown(DIK_NUMPAD2) ||
                        in_.KeyDown(DIK_NUMPAD4) || in_.KeyDown(DIK_NUMPAD6);
      const bool pressed = Pressed(in_, DIK_RETURN) || Pressed(in_, DIK_NUMPADENTER) || Pressed(in_, DIK_ESCAPE) ||
                           Pressed(in_, DIK_BACK) || CustomPressed(in_, 4) || CustomPressed(in_, 5) ||
                           in_.PadButtonTrigger(0) || in_.PadButtonTrigger(1) || in_.PadButtonTrigger(2) ||
                           in_.PadButtonTrigger(3);
      const bool stick = std::labs(in_.stickX) >= zone_ || std::labs(in_.stickY) >= zone_;
      if (!held && !pressed && !stick) play_.pad.padLock = 0;
    }
    sc_.windowFrame->SlideBar(dt_);
    if (!play_.pad.padLock) {
      if (sc_.backlog->Input(&dt_, consumed_)) consumed_ = true;
      dt_ms_ = Milliseconds(dt_);
      if (sc_.windowFrame->ButtonBarInput(dt_, consumed_)) consumed_ = true;
    }
  }

  // Cancel of a page that waits with a cancel label.
  void CancelInput() {
    if (locked_ || !play_.page.pageWait || self_.cancelLabel.empty()) return;
    const bool cancel = (in_.MouseButtonTrigger(1) && inside_) || Pressed(in_, DIK_ESCAPE) || Pressed(in_, DIK_BACK) ||
                        Pressed(in_, DIK_SPACE) || CustomPressed(in_, 5) || in_.PadButtonTrigger(1) ||
                        in_.PadButtonTrigger(2);
    if (!cancel) return;
    if (CScriptProcess* top = TopScriptProcess()) top->cancelInput = 1;
    sc_.movieSound->PlaySound("se002");
    play_.page.pageWait = 0;
    ResetWheelCounter();
    in_.Refresh();
    consumed_ = true;
  }

  // The stick pushed down past its zone counts once, on its way in.
  bool StickDownEdge() {
    if (in_.stickY < zone_) {
      play_.advance.stickDownArmed = 1;
    } else if (play_.advance.stickDownArmed) {
      play_.advance.stickDownArmed = 0;
      return true;
    }
    return false;
  }

  // The player's advance: shows a hidden window, reveals the page at once or ends it.
  void AdvanceInput() {
    const bool stick_down = StickDownEdge();
    const bool menus_free = !sc_.menus->TopMenuOpen() && !sc_.backlog->IsOpen();
    bool advance = false;
    if (!locked_ && !consumed_ && menus_free) {
      const bool hidden = CurrentPage().state != kWindowShown;
      advance = play_.advance.IsFastAdvance(sc_.inputConfig->WindowActive()) || stick_down ||
                play_.advance.advanceAgain || (in_.MouseButtonTrigger(0) && inside_) ||
                (hidden && (Pressed(in_, DIK_ESCAPE) || Pressed(in_, DIK_BACK) || CustomPressed(in_, 5))) ||
                Pressed(in_, DIK_RETURN) || Pressed(in_, DIK_NUMPADENTER) || CustomPressed(in_, 4) ||
                IsDownKeyPressed() || CustomPressed(in_, 1) || AdvancePadPressed(in_);
    }
    if (!advance) return;
    sc_.windowFrame->MoveCursorToBar();
    play_.advance.advanceAgain = 0;
    if (play_.page.pageWait) {
      if (CurrentPage().state != kWindowShown) {
        ShowMessageWindow(false);
        SetEnterCursorVisible(true);
      } else if (AllGlyphsRevealed()) {
        EndPageByPlayer();
      } else {
        RevealAllGlyphsNow();
        if (sc_.skipAuto->FastAdvanceTest()) {
          play_.advance.advanceAgain = 1;
        } else if (play_.page.fixedWait > 0.0) {
          play_.page.waitTimeMs = (Setting("MsgAutoNoVoiceToSkip") != 0 && sc_.skipAuto->IsAutoMode())
                                      ? 0
                                      : static_cast<std::uint32_t>(play_.page.fixedWait * 1000.0);
          play_.page.fixedWait = 0.0;
        }
      }
    }
    if (!(Setting("MsgSkipLowCancel") != 0 && sc_.menus->BlockingMenuShown())) sc_.skipAuto->SkipAutoOff();
    ResetWheelCounter();
    if (play_.timedWait.flag != 0 && play_.timedWait.end > 0.0) play_.timedWait.Expire();
    consumed_ = true;
  }

  // The reveal clock: the glyphs due by now appear; once all have, the enter cursor shows while the
  // page waits (the mark asks for a click: a page waits for one, a choice's question does not). The
  // page command has shown it already where it ends a page of text; the reveal does not hide it.
  void RevealGlyphs() {
    text_.elapsedTime += dt_;
    if (AllGlyphsRevealed()) return;
    if (MessageBackend* backend = GetMessageBackend(); backend && backend->BeginTextTarget(CurrentPage())) {
      RevealDueGlyphs();
      backend->EndTextTarget();
    } else if (!GetMessageBackend()) {
      RevealDueGlyphs();
    }
    if (AllGlyphsRevealed() && play_.page.pageWait) SetEnterCursorVisible(true);
  }

  // Hiding and showing the message window (or closing the backlog).
  void HideInput() {
    if (locked_ || consumed_ || sc_.menus->TopMenuOpen() || sc_.movieSound->MoviePlaying() ||
        (CurrentPage().lineCount <= 0 && !sc_.backlog->IsOpen()))
      return;
    const int cancel_button = sc_.inputConfig->CancelPadButton();
    const bool hide = (in_.MouseButtonTrigger(1) && inside_) || Pressed(in_, DIK_SPACE) || Pressed(in_, DIK_ESCAPE) ||
                      CustomPressed(in_, 5) || (cancel_button >= 0 && in_.PadButtonTrigger(cancel_button));
    if (!hide) return;
    if (sc_.backlog->IsOpen()) {
      sc_.backlog->Close();
      sc_.movieSound->PlaySound("se002");
    } else if (play_.page.pageWait) {
      if (CurrentPage().state == kWindowShown) {
        HideMessageWindow(false);
        SetEnterCursorVisible(false);
      } else {
        ShowMessageWindow(false);
        SetEnterCursorVisible(true);
      }
      if (Setting("VoiceSkip") != 0) sc_.voices->StopVoices();
    }
    sc_.skipAuto->SkipAutoOff();
  }

  // The page's waits count down (skipping ends them, a playing voice holds auto mode); when nothing
  // holds, the script runs on, auto mode waits its interval, or skipping ends the page.
  void WaitAndRunOn() {
    play_.curtainTime = sc_.skipAuto->IsSkipping() ? 0.0 : std::max(0.0, play_.curtainTime - dt_);
    if (GetSystemFlag(kFlagInterfaceLock) || GetSystemFlag(kFlagSkipOff4)) sc_.skipAuto->SkipOff();
    if (play_.curtainTime > 0.0 || play_.advHoldCount != 0 || !sc_.menus->ScriptMenusClosed() ||
        sc_.menus->TopMenuOpen() || sc_.backlog->IsOpen())
      return;
    if (PageWaitHolds()) return;
    if (!play_.page.pageWait) {
      RunOn();
    } else if (sc_.skipAuto->IsAutoMode()) {
      play_.page.pageWait = 0;
      play_.page.waitTimeMs = Setting("MsgAutoInterval");
      sc_.skipAuto->StartAutoMark();
    } else if (sc_.skipAuto->IsSkipping()) {
      if (sc_.backlog->IsOpen()) {
        sc_.backlog->Close();
      } else {
        // The page skipped over is left as a click leaves it; a press of the left button this
        // frame was not that click, and what the script shows next does not take it for one.
        EndPageByPlayer();
        in_.prevMouseButton[0] = in_.mouseButton[0];
        RunOn();
      }
    }
  }

  // True while a wait still holds the page.
  bool PageWaitHolds() {
    if (sc_.movieSound->WaitedSoundDone()) {
      play_.page.waitTimeMs = 0;
      play_.timedWait.Expire();
    }
    if (sc_.skipAuto->IsAutoMode() && play_.page.waitTimeMs > 0) {
      if (sc_.voices->IsAnyVoicePlaying()) return true;
      sc_.voices->ReleaseAllVoiceSounds();
    }
    if (sc_.skipAuto->IsSkipping()) {
      play_.page.waitTimeMs = 0;
      play_.timedWait.Expire();
      return false;
    }
    if (play_.page.waitTimeMs > dt_ms_) {
      play_.page.waitTimeMs -= dt_ms_;
      return true;
    }
    if (play_.page.waitTimeMs > 0) {
      play_.page.pageWait = 0;
      play_.page.waitTimeMs = 0;
      PageRecord& done = GetSystemFlag(kFlagTwoWindows) ? OtherPage() : CurrentPage();
      done.lineCount = -1;
      // The page is over: its click mark goes, as when a click ends it.
      SetEnterCursorVisible(false);
    }
    // The strict wait is timed by the game clock, not by this process's steps.
    if (play_.timedWait.end > 0.0) {
      if (ReadClock() < play_.timedWait.end) return true;
      play_.timedWait.end = 0.0;
      play_.timedWait.flag = 0;
    }
    return false;
  }

  // Whether the window is active or not: the layers, the snapshot, the render target and the voices.
  void AlwaysUpdate() {
    sc_.layers->UpdateLayers(dt_);
    sc_.saveRecords->UpdateSnapshotState();
    if (D3DApplication* app = D3DApplication::Instance(); app && app->device) D3D_SetRenderTarget(nullptr);
    sc_.voices->UpdateSoundFades(dt_);
    sc_.voices->UpdateBackVoices(dt_);
  }

  // Another process on top: the scenario's screen is cleared for it and the pad locks.
  void NoteProcessOnTop() {
    if (IsTopProcess(CScriptProcess::kName) || IsTopProcess("SystemMenu")) return;
    if (CProcess* top = GetTopProcess()) sc_.layers->ClearScenarioScreen(top->name());
    play_.pad.padLock = 1;
  }

  // A restart asked for by the script; not when the script then failed: the scenario stays stopped
  // where the error stopped it, as after any script error.
  void RestartIfAsked() {
    if (!play_.restartRequested) return;
    play_.restartRequested = 0;
    // An error the script met after asking (also one met while it was entered, which the next
    // run of the script reports) keeps the scenario where it failed.
    if (ScenarioStoppedOnError() || ScriptErrorCount != 0) {
      DebugPrintf("error: the restart the script asked for is not made: the scenario stopped on a script error");
      return;
    }
    ScriptRunnerSlot()->RestartGame();
  }

  CScriptProcess& self_;
  scenario_services_t& sc_ = ScenarioServices();
  ScenarioPlayState& play_ = ScenarioPlay();
  DIApplication& in_ = DIApplication::Instance();
  MessageTextState& text_ = MessageText();
  double dt_;
  std::uint32_t dt_ms_;
  const bool locked_ = GetSystemFlag(kFlagInterfaceLock);
  bool consumed_ = false;
  bool inside_ = false;  // the pointer over the game's screen
  LONG zone_ = 0;        // the stick's dead zone
};

}  // namespace

int ScriptProcessUpdate(CScriptProcess& self, double dt) {
  script_update_t(self, dt).Run();
  return 1;
}

namespace {

// Stops the playing movie and gives the screen back.
void SkipMovie() {
  ScenarioServices().movieSound->StopMovie();
  EnableDialogBox(true);
  EnableDialogBox(false);
  DIApplication::Instance().Refresh();
}

}  // namespace

int ScriptProcessWindowMessage(CScriptProcess&, HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  scenario_services_t& sc = ScenarioServices();
  if (sc.menus->DisguiseActive()) return 1;
  const bool locked = GetSystemFlag(kFlagInterfaceLock);
  // The links lie under an open backlog: nothing of it reaches them. The interface lock keeps the
  // player from them too (the keys and buttons below, the pointer and the wheel here).
  const bool links_free = !sc.backlog->IsOpen();
  const bool links_moved = links_free && !locked;
  switch (message) {
    case WM_KEYDOWN:
      if (sc.movieSound->MoviePlaying() && (wparam == 13 || wparam == 27 || wparam == 32)) SkipMovie();
      if (!locked && links_free) sc.links->LinkKey(static_cast<int>(wparam));
      return 0;
    case WM_MOUSEMOVE:
      if (links_moved)
        sc.links->LinkHover(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lparam))),
                            static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lparam))));
      return 0;
    case WM_LBUTTONDOWN:
      if (locked) return 0;
      if (sc.links->LinkChoiceOpen() && links_free) sc.links->DecideFocusedLink();
      if (sc.movieSound->MoviePlaying()) SkipMovie();
      return 0;
    case WM_RBUTTONDOWN:
      if (sc.movieSound->MoviePlaying()) SkipMovie();
      if (!locked && links_free) sc.links->LinkKey(27);
      return 0;
    case WM_MOUSEWHEEL:
      if (links_moved) sc.links->LinkWheel(static_cast<short>(HIWORD(static_cast<std::uintptr_t>(wparam))));
      return 0;
    default:
      return 1;
  }
}
