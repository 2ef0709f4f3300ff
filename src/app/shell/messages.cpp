#include "app/shell/messages.h"

#include <chrono>
#include <deque>
#include <thread>

#include "app/shell/main_loop.h"
#include "app/shell/process.h"
#include "app/shell/text_input.h"
#include "app/shell/typed_word.h"

bool FramesSuspended = false;
bool ModalDialogOpen = false;

namespace {

struct message_t {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

std::deque<message_t>& queue() {
  static std::deque<message_t> q;
  return q;
}

HWND main_window = nullptr;
bool quitting = false;
bool quit_requested = false;

template <class F, class... A>
void call(const F& f, A&&... a) {
  if (f) f(std::forward<A>(a)...);
}

bool ask(const std::function<bool()>& f) { return f && f(); }

int process_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  CProcess* target = FindProcess("SystemMenu");
  if (!target) target = GetTopProcess();
  if (!target) return 1;
  process_hold_t hold(target);
  return target->WindowMessage(window, message, wparam, lparam);
}

void handle_command(WPARAM wparam) {
  shell_hooks_t& h = ShellHooks();
  int id = LOWORD(wparam);
  int high = HIWORD(wparam);
  if (ask(h.disguise_shown) && id != kCmdExit && id != kCmdDisguise && id != kCmdDisguiseAlt) return;
  switch (id) {
    case kCmdQuickLoad:
      call(h.run_save_load_command, kCmdLoadFirst, 1, -1);
      return;
    case kCmdQuickSave:
      call(h.run_save_load_command, kCmdSaveFirst, -1, -1);
      return;
    case kCmdReturnToTitle:
      call(h.run_restart_flow);
      return;
    case kCmdExit:
      PostMessage(main_window, WM_CLOSE, 0, 0);
      return;
    case kCmdToggleFullScreen:
      call(h.toggle_full_screen);
      return;
    case kCmdSkip:
      if (ask(h.can_skip)) call(h.toggle_skip);
      return;
    case kCmdAuto:
      if (ask(h.can_auto)) call(h.toggle_auto);
      return;
    case kCmdBacklog:
      if (ask(h.can_open_backlog)) call(h.open_backlog);
      return;
    case kCmdSystemMenu:
      call(h.play_se, ask(h.toggle_system_menu) ? "se001" : "se003");
      return;
    case kCmdRestartGame:
      call(h.restart_game);
      return;
    case kCmdDisguise:
    case kCmdDisguiseAlt:
      if (id == kCmdDisguiseAlt && !ask(h.disguise_shown)) return;
      if (ask(h.disguise_enabled)) {
        call(h.toggle_disguise);
        if (!ask(h.disguise_shown)) FramesSuspended = false;
      }
      return;
    default:
      break;
  }
  if (id >= kCmdDisplayFirst && id <= kCmdDisplayLast) {
    call(h.display_settings, id);
    return;
  }
  if ((id >= kCmdLoadFirst && id <= kCmdLoadLast) || (id >= kCmdSaveFirst && id <= kCmdSaveLast)) {
    int mode = high == 0x7F01 ? -1 : high == 0x7F00 ? 1 : 0;
    call(h.run_save_load_command, id, mode, 0);
  }
}

void wait_message(WPARAM wparam, LPARAM lparam) {
  if (lparam == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(wparam));
    return;
  }
  // Steps of 80 ms; the game window is always in front here, so every step is waited.
  std::uintptr_t steps = (wparam + 79) / 80;
  for (std::uintptr_t i = 0; i < steps; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(80));
}

}  // namespace

shell_hooks_t& ShellHooks() {
  static shell_hooks_t hooks;
  return hooks;
}

HWND MainWindow() { return main_window; }
void SetMainWindow(HWND window) { main_window = window; }

void PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  queue().push_back({window, message, wparam, lparam});
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return MainWndProc(window, message, wparam, lparam);
}

int DispatchPendingMessages() {
  int n = 0;
  while (!queue().empty()) {
    message_t m = queue().front();
    queue().pop_front();
    MainWndProc(m.window, m.message, m.wparam, m.lparam);
    ++n;
  }
  return n;
}

bool HasPendingMessages() { return !queue().empty(); }

void RemovePendingMessages(UINT first, UINT last) {
  std::deque<message_t>& q = queue();
  for (auto it = q.begin(); it != q.end();) {
    if (it->message == kMsgQuitNow) return;
    if (it->message >= first && it->message <= last) {
      it = q.erase(it);
    } else {
      ++it;
    }
  }
}

bool IsQuitting() { return quitting; }
bool QuitRequested() { return quit_requested; }
void ResetQuitState() {
  quitting = false;
  quit_requested = false;
  queue().clear();
}

LRESULT MainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  shell_hooks_t& h = ShellHooks();
  if (h.disguise_message && h.disguise_message(window, message, wparam, lparam) == 0) return 0;
  if (message != kMsgQuitNow && process_message(window, message, wparam, lparam) != 1) return 0;

  switch (message) {
    case WM_CHAR:
      AppendTypedChar(static_cast<char>(wparam));
      return 0;
    case WM_KEYDOWN:
      if (wparam == VK_PAUSE) {
        SetPaused(!IsPaused());
      } else if (wparam == VK_SPACE && IsPaused()) {
        RequestSingleStep();
      }
      return 0;
    case WM_KEYUP:
      if (wparam == VK_SNAPSHOT && ask(h.shift_held)) call(h.dump_save_state);
      return 0;
    case WM_COMMAND:
      handle_command(wparam);
      return 0;
    case WM_CLOSE:
      if (ask(h.disguise_shown) && h.disguise_confirm_quit) {
        if (h.disguise_confirm_quit() == 0) PostMessage(window, kMsgQuitNow, 0, 0);
        return 0;
      }
      if (h.run_quit_flow) {
        h.run_quit_flow();
      } else {
        quitting = true;
        PostMessage(window, kMsgQuitNow, 0, 0);
      }
      return 0;
    case kMsgQuitNow:
      quitting = true;
      quit_requested = true;
      return 0;
    case kMsgWait:
      wait_message(wparam, lparam);
      return 0;
    case kMsgTextInput:
      ShowPendingTextInput();
      return 0;
    default:
      return 0;
  }
}
