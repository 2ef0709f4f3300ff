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
#include "adv/process/scenario_play_state.h"
#include "adv/process/scenario_services.h"
#include "adv/process/script_process_frame.h"
#include "adv/process/system_flags.h"
#include "app/clock/clock.h"
#include "app/settings/main_settings.h"
#include "app/shell/process.h"
#include "app/shell/dialog_box.h"
#include "app/shell/messages.h"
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
bool CustomPressed(const DIApplication& in, int entry) { return Pressed(in, Scenario().key_custom(entry)); }

// The stick's dead zone for the scenario: 9/10 of the input's, at least 1.
LONG StickZone(const DIApplication& in) { return std::max<LONG>(1, 9 * in.deadZone / 10); }

bool RunOn() {
  Scenario().save_read_text_if_needed();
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
  scenario_services_t& sc = Scenario();
  DIApplication& in = DIApplication::Instance();
  MessageTextState& text = MessageText();
  const std::uint32_t dt_ms = dt > 0.0 ? std::max<std::uint32_t>(1, static_cast<std::uint32_t>(dt * 1000.0)) : 0;
  const bool locked = GetSystemFlag(kFlagInterfaceLock);
  bool consumed = false;

  // 1. Input and wheel locks.
  if (InputLockTime > 0.0) {
    InputLockTime -= dt;
    consumed = true;
  }
  if (WheelLockTime > 0.0) WheelLockTime -= dt;

  // 2. The wheel.
  if (Setting("WheelEnable") != 0 && in.wheelStep >= 1) {
    if (locked || consumed || sc.top_menu_open())
      WheelCounter = in.wheelPosition;
    else
      WheelCounter += in.wheelMove;
  }

  // 3. Effects.
  sc.update_effects(dt);

  // 4. The page, while the game window is active.
  if (sc.window_active()) {
    // The variable viewer opens on a typed secret word in windowed mode.
    if (Setting("FullScreen") == 0 && !sc.variable_viewer_open() && CheckTypedWord("plimsoda"))
      sc.open_variable_viewer();
    if (!text.cursorSprite && !text.cursorSpriteMissing) {
      if (CurrentPage().markY == 0) sc.load_message_frame();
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
    sc.update_pictures(dt);

    // Pad keys while links are out: they act as keys, repeating while held.
    if (sc.links_exist()) {
      const LONG n = StickZone(in);
      int key = 0;
      const int cancel_button = sc.cancel_pad_button();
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
      if (key != PadRepeatKey) {
        if (key) ScriptProcessWindowMessage(self, nullptr, WM_KEYDOWN, static_cast<WPARAM>(key), 1);
        PadRepeatTime = in.keyRepeatDelay;
      } else if (key) {
        PadRepeatTime -= dt;
        if (PadRepeatTime <= 0.0) {
          ScriptProcessWindowMessage(self, nullptr, WM_KEYDOWN, static_cast<WPARAM>(key), 0x4001);
          PadRepeatTime = in.keyRepeatInterval;
        }
      }
      PadRepeatKey = key;
    }

    // Skip toggle and the skip state.
    if (!consumed && !sc.top_menu_open()) {
      const int skip_button = sc.skip_pad_button();
      if (skip_button >= 0 && in.PadButtonTrigger(skip_button)) {
        sc.toggle_skip_mode();
        consumed = true;
      }
    }
    if (sc.update_skipping()) consumed = true;
    if (!sc.skipping()) {
      text.fadeClock = std::max(0.0f, text.fadeClock - static_cast<float>(dt));
    } else {
      text.fadeClock = 0.0f;
      if (sc.auto_mode()) {
        sc.auto_off();
        consumed = true;
      }
    }

    // The pointer.
    const bool inside = sc.window_active() && in.pointer.x >= 0 && in.pointer.y >= 0 && in.pointer.x < ScreenWidth &&
                        in.pointer.y < ScreenHeight;
    const LONG zone = StickZone(in);

    // Pad lock, button bar and backlog input.
    if (PadLock) {
      const bool held = in.KeyDown(kKeyUp) || in.KeyDown(kKeyDown) || in.KeyDown(kKeyLeft) || in.KeyDown(kKeyRight) ||
                        in.KeyDown(kKeyNumpad8) || in.KeyDown(kKeyNumpad2) || in.KeyDown(kKeyNumpad4) ||
                        in.KeyDown(kKeyNumpad6);
      const bool pressed = Pressed(in, kKeyEnter) || Pressed(in, kKeyNumpadEnter) || Pressed(in, kKeyEscape) ||
                           Pressed(in, kKeyBackspace) || CustomPressed(in, 4) || CustomPressed(in, 5) ||
                           in.PadButtonTrigger(0) || in.PadButtonTrigger(1) || in.PadButtonTrigger(2) ||
                           in.PadButtonTrigger(3);
      const bool stick = std::labs(in.stickX) >= zone || std::labs(in.stickY) >= zone;
      if (!held && !pressed && !stick) PadLock = 0;
    }
    sc.slide_bar(dt);
    if (!PadLock) {
      if (sc.backlog_input()) consumed = true;
      if (sc.button_bar_input()) consumed = true;
    }

    // Cancel.
    if (!locked && PageWait && !self.cancelLabel.empty()) {
      const bool cancel = (in.MouseButtonTrigger(1) && inside) || Pressed(in, kKeyEscape) ||
                          Pressed(in, kKeyBackspace) || Pressed(in, kKeySpace) || CustomPressed(in, 5) ||
                          in.PadButtonTrigger(1) || in.PadButtonTrigger(2);
      if (cancel) {
        if (CScriptProcess* top = TopScriptProcess()) top->cancelInput = 1;
        sc.play_sound("se002");
        PageWait = 0;
        ResetWheelCounter();
        in.Refresh();
        consumed = true;
      }
    }

    // Stick edge.
    bool stick_down = false;
    if (in.stickY < zone) {
      StickDownArmed = 1;
    } else if (StickDownArmed) {
      StickDownArmed = 0;
      stick_down = true;
    }

    // Advance input.
    const bool menus_free = !sc.top_menu_open() && !sc.backlog_open();
    bool advance = false;
    if (!locked && !consumed && menus_free) {
      const bool hidden = CurrentPage().state != kWindowShown;
      advance = (sc.window_active() && WheelCounter < -in.wheelStep && !(WheelLockTime > 0.0)) || stick_down ||
                AdvanceAgain || (in.MouseButtonTrigger(0) && inside) ||
                (hidden && (Pressed(in, kKeyEscape) || Pressed(in, kKeyBackspace) || CustomPressed(in, 5))) ||
                Pressed(in, kKeyEnter) || Pressed(in, kKeyNumpadEnter) || CustomPressed(in, 4) ||
                Pressed(in, kKeyDown) || Pressed(in, kKeyNumpad2) || CustomPressed(in, 1) ||
                in.PadButtonTrigger(0) || in.PadButtonTrigger(3);
    }
    if (advance) {
      sc.move_cursor_to_bar();
      AdvanceAgain = 0;
      if (PageWait) {
        if (CurrentPage().state != kWindowShown) {
          ShowMessageWindow(false);
          SetEnterCursorVisible(true);
        } else if (AllGlyphsRevealed()) {
          EndPageByPlayer();
        } else {
          RevealAllGlyphsNow();
          if (sc.fast_advance_test()) {
            AdvanceAgain = 1;
          } else if (PageFixedWait > 0.0) {
            WaitTimeMs = (Setting("MsgAutoNoVoiceToSkip") != 0 && sc.auto_mode())
                             ? 0
                             : static_cast<std::uint32_t>(PageFixedWait * 1000.0);
            PageFixedWait = 0.0;
          }
        }
      }
      if (!(Setting("MsgSkipLowCancel") != 0 && sc.blocking_menu_shown())) sc.skip_auto_off();
      ResetWheelCounter();
      if (TimedWaitFlag != 0 && TimedWaitEnd > 0.0) ExpireTimedWait();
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
      SetEnterCursorVisible(AllGlyphsRevealed());
    }

    // Window hide input.
    if (!locked && !consumed && !sc.top_menu_open() && !sc.movie_playing() &&
        (CurrentPage().lineCount > 0 || sc.backlog_open())) {
      const int cancel_button = sc.cancel_pad_button();
      const bool hide = (in.MouseButtonTrigger(1) && inside) || Pressed(in, kKeySpace) || Pressed(in, kKeyEscape) ||
                        CustomPressed(in, 5) || (cancel_button >= 0 && in.PadButtonTrigger(cancel_button));
      if (hide) {
        if (sc.backlog_open()) {
          sc.backlog_close();
          sc.play_sound("se002");
        } else if (PageWait) {
          if (CurrentPage().state == kWindowShown) {
            HideMessageWindow(false);
            SetEnterCursorVisible(false);
          } else {
            ShowMessageWindow(false);
            SetEnterCursorVisible(true);
          }
          if (Setting("VoiceSkip") != 0) sc.stop_voices();
        }
        sc.skip_auto_off();
      }
    }

    // Waiting and running on.
    CurtainTime = sc.skipping() ? 0.0 : std::max(0.0, CurtainTime - dt);
    if (GetSystemFlag(kFlagInterfaceLock) || GetSystemFlag(kFlagSkipOff4)) sc.skip_auto_off();
    if (CurtainTime <= 0.0 && AdvHoldCount == 0 && sc.script_menus_closed() && !sc.top_menu_open() &&
        !sc.backlog_open()) {
      bool hold = false;
      if (sc.waited_sound_done()) {
        WaitTimeMs = 0;
        ExpireTimedWait();
      }
      if (sc.auto_mode() && WaitTimeMs > 0) {
        if (sc.voice_playing())
          hold = true;
        else
          sc.release_voices();
      }
      if (!hold) {
        if (sc.skipping()) {
          WaitTimeMs = 0;
          ExpireTimedWait();
        } else {
          if (WaitTimeMs > dt_ms) {
            WaitTimeMs -= dt_ms;
            hold = true;
          } else if (WaitTimeMs > 0) {
            PageWait = 0;
            WaitTimeMs = 0;
            PageRecord& done = GetSystemFlag(kFlagTwoWindows) ? OtherPage() : CurrentPage();
            done.lineCount = -1;
          }
          if (!hold && TimedWaitEnd > 0.0) {
            if (ReadClock() < TimedWaitEnd) {
              hold = true;
            } else {
              TimedWaitEnd = 0.0;
              TimedWaitFlag = 0;
            }
          }
        }
      }
      if (!hold) {
        if (!PageWait) {
          RunOn();
        } else if (sc.auto_mode()) {
          PageWait = 0;
          WaitTimeMs = Setting("MsgAutoInterval");
          sc.start_auto_mark();
        } else if (sc.skipping()) {
          if (sc.backlog_open()) {
            sc.backlog_close();
          } else {
            EndPageByPlayer();
            RunOn();
          }
        }
      }
    }
  }

  // 5. Always.
  sc.update_layers(dt);
  if (D3DApplication* app = D3DApplication::Instance(); app && app->device) D3D_SetRenderTarget(nullptr);
  sc.update_sound_fades(dt);
  sc.update_back_voices(dt);

  // 6. Another process on top.
  if (!IsTopProcess(CScriptProcess::kName) && !IsTopProcess("SystemMenu")) {
    if (CProcess* top = GetTopProcess()) sc.clear_scenario_screen(top->name());
    PadLock = 1;
  }

  // 7. A restart asked for by the script.
  if (RestartRequested) {
    RestartRequested = 0;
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
  Scenario().stop_movie();
  EnableDialogBox(true);
  EnableDialogBox(false);
  DIApplication::Instance().Refresh();
}

}  // namespace

int ScriptProcessWindowMessage(CScriptProcess&, HWND, UINT message, WPARAM wparam, LPARAM lparam) {
  scenario_services_t& sc = Scenario();
  if (sc.disguise_active()) return 1;
  const bool locked = GetSystemFlag(kFlagInterfaceLock);
  switch (message) {
    case WM_KEYDOWN:
      if (sc.movie_playing() && (wparam == 13 || wparam == 27 || wparam == 32)) SkipMovie();
      if (!locked) sc.link_key(static_cast<int>(wparam));
      return 0;
    case kMouseMove:
      sc.link_hover(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lparam))),
                    static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lparam))));
      return 0;
    case kLeftButtonDown:
      if (locked) return 0;
      if (sc.link_choice_open() && !sc.backlog_open()) sc.link_decide();
      if (sc.movie_playing()) SkipMovie();
      return 0;
    case kRightButtonDown:
      if (sc.movie_playing()) SkipMovie();
      if (!locked) sc.link_key(27);
      return 0;
    case kMouseWheel:
      sc.link_wheel(static_cast<short>(HIWORD(static_cast<std::uintptr_t>(wparam))));
      return 0;
    default:
      return 1;
  }
}
