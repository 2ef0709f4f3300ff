#include <algorithm>
#include <cmath>

#include "adv/engine/script_engine.h"
#include "adv/engine/script_process.h"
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
#include "app/settings/main_settings.h"
#include "app/shell/dialog_box.h"
#include "app/shell/messages.h"
#include "app/shell/process.h"
#include "app/shell/screen_geometry.h"
#include "app/shell/typed_word.h"
#include "device/d3d/d3d_application.h"
#include "device/input/di_application.h"

namespace {

// DirectInput key codes read here.
constexpr int kKeyEscape = 0x01;
constexpr int kKeyBackspace = 0x0E;
constexpr int kKeyEnter = 0x1C;
constexpr int kKeySpace = 0x39;
constexpr int kKeyNumpad2 = 0x50;
constexpr int kKeyNumpadEnter = 0x9C;
constexpr int kKeyUp = 0xC8;
constexpr int kKeyLeft = 0xCB;
constexpr int kKeyRight = 0xCD;
constexpr int kKeyDown = 0xD0;
constexpr int kKeyNumpad8 = 0x48;
constexpr int kKeyNumpad4 = 0x4B;
constexpr int kKeyNumpad6 = 0x4D;

DWORD Setting(const char* name) { return sorvane::settings::MainSettingValues().Get(name); }

bool Pressed(const DIApplication& in, int key) { return key > 0 && in.KeyTrigger(key); }
bool CustomPressed(const DIApplication& in, int entry) {
  return Pressed(in, ScenarioServices().inputConfig->KeyCustom(entry));
}

// The stick's dead zone for the scenario: 9/10 of the input's, at least 1.
LONG StickZone(const DIApplication& in) { return std::max<LONG>(1, 9 * in.deadZone / 10); }

bool RunOn() {
  ScenarioServices().saveRecords->SaveReadTextIfNeeded();
  if (TheVariableViewer().IsOpen()) TheVariableViewer().Refresh();
  const auto& run = ScriptProcessRunner().run_script;
  return run ? run() : RunScript();
}

CScriptProcess* TopScriptProcess() { return dynamic_cast<CScriptProcess*>(FindProcess(CScriptProcess::kName)); }

}  // namespace

script_process_runner_t& ScriptProcessRunner() {
  static script_process_runner_t runner;
  return runner;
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

int ScriptProcessUpdate(CScriptProcess& self, double dt) {
  scenario_services_t& sc = ScenarioServices();
  ScenarioPlayState& play = ScenarioPlay();
  DIApplication& in = DIApplication::Instance();
  MessageTextState& text = MessageText();
  std::uint32_t dt_ms = dt > 0.0 ? std::max<std::uint32_t>(1, static_cast<std::uint32_t>(dt * 1000.0)) : 0;
  const bool locked = GetSystemFlag(kFlagInterfaceLock);
  bool consumed = false;
  play.clock += dt;

  // 1. Input and wheel locks.
  if (play.advance.inputLockTime > 0.0) {
    play.advance.inputLockTime -= dt;
    consumed = true;
  }
  if (play.advance.wheelLockTime > 0.0) play.advance.wheelLockTime -= dt;

  // 2. The wheel.
  if (Setting("WheelEnable") != 0 && in.wheelStep >= 1) {
    if (locked || consumed || sc.menus->TopMenuOpen())
      play.advance.wheelCounter = in.wheelPosition;
    else
      play.advance.wheelCounter += in.wheelMove;
  }

  // 3. Effects.
  sc.layers->UpdateEffects(dt);

  // 4. The page, while the game window is active.
  if (sc.inputConfig->WindowActive()) {
    // The variable viewer opens on its typed word in windowed mode; typed again it closes (it has
    // no window of its own to close).
    if (Setting("FullScreen") == 0) {
      const std::string word = VariableViewerWord();
      if (!word.empty() && CheckTypedWord(word.c_str())) {
        if (TheVariableViewer().IsOpen())
          TheVariableViewer().Close();
        else
          TheVariableViewer().Open();
      }
    }
    if (!text.cursorSprite && !text.cursorSpriteMissing) {
      if (CurrentPage().markY == 0) sc.windowFrame->LoadMessageFrame();
      CreateEnterCursorSprite();
    }

    // A process the script called runs under the script process.
    {
      const auto& stack = ProcessStack();
      for (auto it = stack.rbegin(); it != stack.rend() && (*it)->update_enabled; ++it) {
        if ((*it)->name() != CScriptProcess::kName && (*it)->name() != "SystemMenu") {
          CProcess* p = *it;
          process_hold_t hold(p);
          p->Update(dt);
          break;
        }
      }
    }
    sc.layers->UpdatePictures(dt);

    // Pad keys while links are out: they act as keys, repeating while held.
    if (sc.links->LinksExist()) {
      const LONG n = StickZone(in);
      int key = 0;
      const int cancel_button = sc.inputConfig->CancelPadButton();
      if (in.PadButtonTrigger(0) || in.PadButtonTrigger(3))
        key = 13;
      else if (cancel_button >= 0 && in.PadButtonTrigger(cancel_button))
        key = 32;
      else if (in.stickY <= -n)
        key = 38;
      else if (in.stickY >= n)
        key = 40;
      else if (in.stickX <= -n)
        key = 37;
      else if (in.stickX >= n)
        key = 39;
      if (key != play.pad.repeatKey) {
        if (key) ScriptProcessWindowMessage(self, nullptr, WM_KEYDOWN, static_cast<WPARAM>(key), 1);
        play.pad.repeatTime = in.keyRepeatDelay;
      } else if (key) {
        play.pad.repeatTime -= dt;
        if (play.pad.repeatTime <= 0.0) {
          ScriptProcessWindowMessage(self, nullptr, WM_KEYDOWN, static_cast<WPARAM>(key), 0x4001);
          play.pad.repeatTime = in.keyRepeatInterval;
        }
      }
      play.pad.repeatKey = key;
    }

    // Skip toggle and the skip state.
    if (!consumed && !sc.menus->TopMenuOpen()) {
      const int skip_button = sc.inputConfig->SkipPadButton();
      if (skip_button >= 0 && in.PadButtonTrigger(skip_button)) {
        sc.skipAuto->ToggleSkipMode();
        consumed = true;
      }
    }
    if (sc.skipAuto->UpdateSkipping()) consumed = true;
    if (!sc.skipAuto->IsSkipping()) {
      text.fadeClock = std::max(0.0f, text.fadeClock - static_cast<float>(dt));
    } else {
      text.fadeClock = 0.0f;
      if (sc.skipAuto->IsAutoMode()) {
        sc.skipAuto->AutoOff();
        consumed = true;
      }
    }

    // The pointer.
    const bool inside = sc.inputConfig->WindowActive() && in.pointer.x >= 0 && in.pointer.y >= 0 &&
                        in.pointer.x < ScreenWidth && in.pointer.y < ScreenHeight;
    const LONG zone = StickZone(in);

    // Pad lock, button bar and backlog input.
    if (play.pad.padLock) {
      const bool held = in.KeyDown(kKeyUp) || in.KeyDown(kKeyDown) || in.KeyDown(kKeyLeft) || in.KeyDown(kKeyRight) ||
                        in.KeyDown(kKeyNumpad8) || in.KeyDown(kKeyNumpad2) || in.KeyDown(kKeyNumpad4) ||
                        in.KeyDown(kKeyNumpad6);
      const bool pressed = Pressed(in, kKeyEnter) || Pressed(in, kKeyNumpadEnter) || Pressed(in, kKeyEscape) ||
                           Pressed(in, kKeyBackspace) || CustomPressed(in, 4) || CustomPressed(in, 5) ||
                           in.PadButtonTrigger(0) || in.PadButtonTrigger(1) || in.PadButtonTrigger(2) ||
                           in.PadButtonTrigger(3);
      const bool stick = std::labs(in.stickX) >= zone || std::labs(in.stickY) >= zone;
      if (!held && !pressed && !stick) play.pad.padLock = 0;
    }
    sc.windowFrame->SlideBar(dt);
    if (!play.pad.padLock) {
      if (sc.backlog->Input(&dt, consumed)) consumed = true;
      dt_ms = dt > 0.0 ? std::max<std::uint32_t>(1, static_cast<std::uint32_t>(dt * 1000.0)) : 0;
      if (sc.windowFrame->ButtonBarInput(dt, consumed)) consumed = true;
    }

    // Cancel.
    if (!locked && play.page.pageWait && !self.cancelLabel.empty()) {
      const bool cancel = (in.MouseButtonTrigger(1) && inside) || Pressed(in, kKeyEscape) ||
                          Pressed(in, kKeyBackspace) || Pressed(in, kKeySpace) || CustomPressed(in, 5) ||
                          in.PadButtonTrigger(1) || in.PadButtonTrigger(2);
      if (cancel) {
        if (CScriptProcess* top = TopScriptProcess()) top->cancelInput = 1;
        sc.movieSound->PlaySound("se002");
        play.page.pageWait = 0;
        ResetWheelCounter();
        in.Refresh();
        consumed = true;
      }
    }

    // Stick edge.
    bool stick_down = false;
    if (in.stickY < zone) {
      play.advance.stickDownArmed = 1;
    } else if (play.advance.stickDownArmed) {
      play.advance.stickDownArmed = 0;
      stick_down = true;
    }

    // Advance input.
    const bool menus_free = !sc.menus->TopMenuOpen() && !sc.backlog->IsOpen();
    bool advance = false;
    if (!locked && !consumed && menus_free) {
      const bool hidden = CurrentPage().state != kWindowShown;
      advance = play.advance.IsFastAdvance(sc.inputConfig->WindowActive()) || stick_down || play.advance.advanceAgain ||
                (in.MouseButtonTrigger(0) && inside) ||
                (hidden && (Pressed(in, kKeyEscape) || Pressed(in, kKeyBackspace) || CustomPressed(in, 5))) ||
                Pressed(in, kKeyEnter) || Pressed(in, kKeyNumpadEnter) || CustomPressed(in, 4) ||
                Pressed(in, kKeyDown) || Pressed(in, kKeyNumpad2) || CustomPressed(in, 1) || in.PadButtonTrigger(0) ||
                in.PadButtonTrigger(3);
    }
    if (advance) {
      sc.windowFrame->MoveCursorToBar();
      play.advance.advanceAgain = 0;
      if (play.page.pageWait) {
        if (CurrentPage().state != kWindowShown) {
          ShowMessageWindow(false);
          SetEnterCursorVisible(true);
        } else if (AllGlyphsRevealed()) {
          EndPageByPlayer();
        } else {
          RevealAllGlyphsNow();
          if (sc.skipAuto->FastAdvanceTest()) {
            play.advance.advanceAgain = 1;
          } else if (play.page.fixedWait > 0.0) {
            play.page.waitTimeMs = (Setting("MsgAutoNoVoiceToSkip") != 0 && sc.skipAuto->IsAutoMode())
                                       ? 0
                                       : static_cast<std::uint32_t>(play.page.fixedWait * 1000.0);
            play.page.fixedWait = 0.0;
          }
        }
      }
      if (!(Setting("MsgSkipLowCancel") != 0 && sc.menus->BlockingMenuShown())) sc.skipAuto->SkipAutoOff();
      ResetWheelCounter();
      if (play.timedWait.flag != 0 && play.timedWait.end > 0.0) play.timedWait.Expire();
      consumed = true;
    }

    // The reveal clock.
    text.elapsedTime += dt;
    if (!AllGlyphsRevealed()) {
      if (MessageBackend* backend = GetMessageBackend(); backend && backend->BeginTextTarget(CurrentPage())) {
        RevealDueGlyphs();
        backend->EndTextTarget();
      } else if (!GetMessageBackend()) {
        RevealDueGlyphs();
      }
      // The mark asks for a click: a page waits for one, a choice's question does not.
      SetEnterCursorVisible(AllGlyphsRevealed() && play.page.pageWait);
    }

    // Window hide input.
    if (!locked && !consumed && !sc.menus->TopMenuOpen() && !sc.movieSound->MoviePlaying() &&
        (CurrentPage().lineCount > 0 || sc.backlog->IsOpen())) {
      const int cancel_button = sc.inputConfig->CancelPadButton();
      const bool hide = (in.MouseButtonTrigger(1) && inside) || Pressed(in, kKeySpace) || Pressed(in, kKeyEscape) ||
                        CustomPressed(in, 5) || (cancel_button >= 0 && in.PadButtonTrigger(cancel_button));
      if (hide) {
        if (sc.backlog->IsOpen()) {
          sc.backlog->Close();
          sc.movieSound->PlaySound("se002");
        } else if (play.page.pageWait) {
          if (CurrentPage().state == kWindowShown) {
            HideMessageWindow(false);
            SetEnterCursorVisible(false);
          } else {
            ShowMessageWindow(false);
            SetEnterCursorVisible(true);
          }
          if (Setting("VoiceSkip") != 0) sc.voices->StopVoices();
        }
        sc.skipAuto->SkipAutoOff();
      }
    }

    // Waiting and running on.
    play.curtainTime = sc.skipAuto->IsSkipping() ? 0.0 : std::max(0.0, play.curtainTime - dt);
    if (GetSystemFlag(kFlagInterfaceLock) || GetSystemFlag(kFlagSkipOff4)) sc.skipAuto->SkipOff();
    if (play.curtainTime <= 0.0 && play.advHoldCount == 0 && sc.menus->ScriptMenusClosed() &&
        !sc.menus->TopMenuOpen() && !sc.backlog->IsOpen()) {
      bool hold = false;
      if (sc.movieSound->WaitedSoundDone()) {
        play.page.waitTimeMs = 0;
        play.timedWait.Expire();
      }
      if (sc.skipAuto->IsAutoMode() && play.page.waitTimeMs > 0) {
        if (sc.voices->IsAnyVoicePlaying())
          hold = true;
        else
          sc.voices->ReleaseAllVoiceSounds();
      }
      if (!hold) {
        if (sc.skipAuto->IsSkipping()) {
          play.page.waitTimeMs = 0;
          play.timedWait.Expire();
        } else {
          if (play.page.waitTimeMs > dt_ms) {
            play.page.waitTimeMs -= dt_ms;
            hold = true;
          } else if (play.page.waitTimeMs > 0) {
            play.page.pageWait = 0;
            play.page.waitTimeMs = 0;
            PageRecord& done = GetSystemFlag(kFlagTwoWindows) ? OtherPage() : CurrentPage();
            done.lineCount = -1;
          }
          if (!hold && play.timedWait.end > 0.0) {
            if (play.clock < play.timedWait.end) {
              hold = true;
            } else {
              play.timedWait.end = 0.0;
              play.timedWait.flag = 0;
            }
          }
        }
      }
      if (!hold) {
        if (!play.page.pageWait) {
          RunOn();
        } else if (sc.skipAuto->IsAutoMode()) {
          play.page.pageWait = 0;
          play.page.waitTimeMs = Setting("MsgAutoInterval");
          sc.skipAuto->StartAutoMark();
        } else if (sc.skipAuto->IsSkipping()) {
          if (sc.backlog->IsOpen()) {
            sc.backlog->Close();
          } else {
            EndPageByPlayer();
            RunOn();
          }
        }
      }
    }
  }

  // 5. Always.
  sc.layers->UpdateLayers(dt);
  sc.saveRecords->UpdateSnapshotState();
  if (D3DApplication* app = D3DApplication::Instance(); app && app->device) D3D_SetRenderTarget(nullptr);
  sc.voices->UpdateSoundFades(dt);
  sc.voices->UpdateBackVoices(dt);

  // 6. Another process on top.
  if (!IsTopProcess(CScriptProcess::kName) && !IsTopProcess("SystemMenu")) {
    if (CProcess* top = GetTopProcess()) sc.layers->ClearScenarioScreen(top->name());
    play.pad.padLock = 1;
  }

  // 7. A restart asked for by the script.
  if (play.restartRequested) {
    play.restartRequested = 0;
    const auto& restart = ScriptProcessRunner().restart_game;
    if (restart)
      restart();
    else
      RestartGame();
  }
  return 1;
}

namespace {

constexpr UINT kMouseMove = 0x0200;
constexpr UINT kLeftButtonDown = 0x0201;
constexpr UINT kRightButtonDown = 0x0204;
constexpr UINT kMouseWheel = 0x020A;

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
  switch (message) {
    case WM_KEYDOWN:
      if (sc.movieSound->MoviePlaying() && (wparam == 13 || wparam == 27 || wparam == 32)) SkipMovie();
      if (!locked) sc.links->LinkKey(static_cast<int>(wparam));
      return 0;
    case kMouseMove:
      sc.links->LinkHover(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lparam))),
                          static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lparam))));
      return 0;
    case kLeftButtonDown:
      if (locked) return 0;
      if (sc.links->LinkChoiceOpen() && !sc.backlog->IsOpen()) sc.links->DecideFocusedLink();
      if (sc.movieSound->MoviePlaying()) SkipMovie();
      return 0;
    case kRightButtonDown:
      if (sc.movieSound->MoviePlaying()) SkipMovie();
      if (!locked) sc.links->LinkKey(27);
      return 0;
    case kMouseWheel:
      sc.links->LinkWheel(static_cast<short>(HIWORD(static_cast<std::uintptr_t>(wparam))));
      return 0;
    default:
      return 1;
  }
}
