#include "game/event_pump.h"

#include <SDL.h>

#include "app/clock/clock.h"
#include "app/clock/timer_queue.h"
#include "app/settings/key_custom.h"
#include "app/shell/messages.h"
#include "app/shell/screen_geometry.h"
#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/input/di_application.h"
#include "platform/input/dik_codes.h"
#include "system/system_menu.h"

namespace {

// The window menu's accelerators: F1 the disguise, F3 skip, F4 auto, F5 backlog, F6 the system menu;
// the window menu's quick save and quick load, which have no menu here, take F7 and F8 (their
// commands run only while their entries would be enabled).
void translate_accelerator(const sorvane::platform::InputEvent& e) {
  if (e.kind != sorvane::platform::InputEventKind::KeyDown) return;
  int command = 0;
  switch (e.code) {
    case DIK_F1:
      command = kCmdDisguise;
      break;
    case DIK_F3:
      command = kCmdSkip;
      break;
    case DIK_F4:
      command = kCmdAuto;
      break;
    case DIK_F5:
      command = kCmdBacklog;
      break;
    case DIK_F6:
      command = kCmdSystemMenu;
      break;
    case DIK_F7:
      command = kCmdQuickSave;
      break;
    case DIK_F8:
      command = kCmdQuickLoad;
      break;
    default:
      // The key bound to the system menu opens it; the open menu watches that key itself.
      if (static_cast<int>(e.code) != GetSystemMenuKey() || IsToplevelMenuOpen<system_menu_t>()) return;
      command = kCmdSystemMenu;
      break;
  }
  PostMessage(MainWindow(), WM_COMMAND, static_cast<WPARAM>(command), 0);
}

// Alt+Enter switches between a window and full screen, as the display settings do; that Enter never
// reaches the game (it would pick a choice or end a page).
class alt_enter_t {
 public:
  // True when the event is part of Alt+Enter and is taken here.
  bool take(const sorvane::platform::InputEvent& e) {
    using sorvane::platform::InputEventKind;
    const bool down = e.kind == InputEventKind::KeyDown, up = e.kind == InputEventKind::KeyUp;
    if (!down && !up) return false;
    if (e.code == DIK_LMENU || e.code == DIK_RMENU) {
      (e.code == DIK_LMENU ? left_alt_ : right_alt_) = down;
      return false;
    }
    if (e.code != DIK_RETURN && e.code != DIK_NUMPADENTER) return false;
    bool& taken = e.code == DIK_RETURN ? return_taken_ : enter_taken_;
    if (down && (taken || left_alt_ || right_alt_)) {
      if (!taken) PostMessage(MainWindow(), WM_COMMAND, kCmdToggleFullScreen, 0);
      taken = true;
      return true;
    }
    if (up && taken) {
      taken = false;
      return true;
    }
    return false;
  }

 private:
  bool left_alt_ = false, right_alt_ = false;
  bool return_taken_ = false, enter_taken_ = false;
};

void feed_input(const sorvane::platform::InputEvent& e) {
  static alt_enter_t alt_enter;
  if (alt_enter.take(e)) return;
  DIApplication::Instance().FeedEvent(e);
  translate_accelerator(e);
  // Print Screen acts when it is let go (with Shift the save state's dump, else the screen image).
  if (e.kind == sorvane::platform::InputEventKind::KeyUp && e.code == DIK_SYSRQ)
    PostMessage(MainWindow(), WM_KEYUP, VK_SNAPSHOT, 0);
}

constexpr UINT kWmSize = 0x0005;

// Typed characters beyond ASCII go whole as WM_UNICHAR (ASCII goes as WM_CHAR alone).
void PostWideCharacters(const char* utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    const int extra = *p >= 0xF0 ? 3 : *p >= 0xE0 ? 2 : *p >= 0xC0 ? 1 : 0;
    char32_t c = extra == 0 ? *p : (*p & (0x3F >> extra));
    ++p;
    bool whole = true;
    for (int i = 0; i < extra; ++i, ++p) {
      if ((*p & 0xC0) != 0x80) {
        whole = false;
        break;
      }
      c = (c << 6) | (*p & 0x3F);
    }
    if (whole && c >= 0x80) PostMessage(MainWindow(), WM_UNICHAR, static_cast<WPARAM>(c), 0);
  }
}

}  // namespace

bool ApplyClientSize(int width, int height, std::optional<bool> windowed) {
  SetClientSize(width, height);
  D3DApplication* app = D3DApplication::Instance();
  if (!app || !app->device) return true;
  D3DPRESENT_PARAMETERS params = app->present;
  const bool mode_changed = windowed && (params.Windowed != FALSE) != *windowed;
  // A mode switch resizes here and then reports the size again as a window event: reset once.
  if (!mode_changed && app->back_buffer_width == static_cast<UINT>(width) &&
      app->back_buffer_height == static_cast<UINT>(height))
    return true;
  params.BackBufferWidth = static_cast<UINT>(width);
  params.BackBufferHeight = static_cast<UINT>(height);
  if (windowed) params.Windowed = *windowed ? TRUE : FALSE;
  const bool reset = SUCCEEDED(app->Reset(&params));
  DebugPrintf("Device reset to %d x %d, %s: %s", width, height, params.Windowed ? "windowed" : "full screen",
              reset ? "done" : "failed");
  return reset;
}

event_pump_t::event_pump_t(bool with_sdl, bool window_focus) : window_focus_(with_sdl && window_focus) {
  if (with_sdl)
    translator_ =
        std::make_unique<sorvane::platform::SdlInputTranslator>(static_cast<sorvane::platform::InputEventSink&>(*this));
}

void event_pump_t::Feed(const sorvane::platform::InputEvent& event) { feed_input(event); }

event_pump_t::~event_pump_t() = default;

bool event_pump_t::handle_sdl_event(const void* raw) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
  bool input = translator_ && translator_->Translate(e);
  switch (e.type) {
    case SDL_QUIT:
      PostMessage(MainWindow(), WM_CLOSE, 0, 0);
      break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_PAUSE) PostMessage(MainWindow(), WM_KEYDOWN, VK_PAUSE, 0);
      if (e.key.keysym.sym == SDLK_SPACE) PostMessage(MainWindow(), WM_KEYDOWN, VK_SPACE, 0);
      break;
    case SDL_TEXTINPUT:
      for (const char* c = e.text.text; *c; ++c)
        if (static_cast<unsigned char>(*c) < 0x80)
          PostMessage(MainWindow(), WM_CHAR, static_cast<unsigned char>(*c), 0);
      PostWideCharacters(e.text.text);
      input = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ApplyClientSize(e.window.data1, e.window.data2);
      if (window_focus_ &&
          (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST))
        PostMessage(MainWindow(), WM_ACTIVATE, e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? 1 : 0, 0);
      break;
    default:
      break;
  }
  return input;
}

bool event_pump_t::pump(bool block, long frame, double game_time) {
  bool input = false;
  if (script_) {
    script_->Feed(
        frame, game_time,
        [&input](const sorvane::platform::InputEvent& e) {
          feed_input(e);
          input = true;
        },
        [](UINT message, WPARAM wparam, LPARAM lparam) {
          // A size change from the input file takes the same path as the window's.
          if (message == kWmSize)
            ApplyClientSize(static_cast<int>(lparam & 0xFFFF), static_cast<int>((lparam >> 16) & 0xFFFF));
          else
            PostMessage(MainWindow(), message, wparam, lparam);
        });
    if (!script_->Finished()) input = true;
  }
  if (translator_) {
    SDL_Event e;
    if (block && !input && SDL_WaitEventTimeout(&e, 100)) input |= handle_sdl_event(&e);
    while (SDL_PollEvent(&e)) input |= handle_sdl_event(&e);
  }
  DispatchTimers();
  return input;
}
