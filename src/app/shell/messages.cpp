/*
 * Carries window messages through a queue to one handler. Posted messages wait until
 * DispatchPendingMessages takes them, while SendMessage runs the handler inside the caller. In
 * MainWndProc a message passes the disguise first, then usually one process, and reaches the
 * built-in switch only if neither takes it; menu commands go on from there to the services in the
 * slots. Closing takes two stages, WM_CLOSE and then kMsgQuitNow, and the second sets the flag
 * that ends the main loop. The queue has no lock, so it must be used from one thread.
 */
#include "app/shell/messages.h"

#include <chrono>
#include <deque>
#include <thread>

#include "app/shell/main_loop.h"
#include "app/shell/process.h"
#include "app/shell/screen_mode.h"
#include "app/shell/shell_services.h"
#include "app/shell/text_input.h"
#include "app/shell/typed_word.h"
#include "app/shell/window_activity.h"
#include "core/scene/core_stack.h"
#include "core/scene/message_hooks.h"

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

int process_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // SystemMenu gets the messages even when another process lies above it. With no process at all
  // the result is 1, not handled, so the built-in handling goes on.
  CProcess* target = FindProcess("SystemMenu");
  if (!target) target = GetTopProcess();
  if (!target) return 1;
  process_hold_t hold(target);
  return target->WindowMessage(window, message, wparam, lparam);
}

void handle_command(WPARAM wparam) {
  ShellDisguise& disguise = *ShellDisguiseSlot();
  ShellSystemCommands& system = *ShellSystemCommandsSlot();
  ShellScenarioCommands& scenario = *ShellScenarioCommandsSlot();
  int id = LOWORD(wparam);
  int high = HIWORD(wparam);
  // While a disguise is shown, only the exit and disguise commands get through to the switch.
  if (disguise.Shown() && id != kCmdExit && id != kCmdDisguise && id != kCmdDisguiseAlt) return;
  switch (id) {
    case kCmdQuickLoad:
    case kCmdQuickSave:
      // Only as the menu entry would offer it: a greyed entry (over a save or load screen, under a
      // question, where the story forbids it, a quick load with no quick save) only sounds refused.
      if (!system.QuickEntryEnabled(id)) {
        system.PlaySound("se003");
        return;
      }
      if (id == kCmdQuickLoad)
        system.RunSaveLoadCommand(kCmdLoadFirst, 1, -1);
      else
        system.RunSaveLoadCommand(kCmdSaveFirst, -1, -1);
      return;
    case kCmdReturnToTitle:
      system.RunRestartFlow();
      return;
    case kCmdExit:
      // Exit is posted as WM_CLOSE so that the disguise's question or the quit flow still runs
      // before the program ends.
      PostMessage(main_window, WM_CLOSE, 0, 0);
      return;
    case kCmdToggleFullScreen: {
      bool changed = false;
      ChangeScreenMode(CurrentScreenMode() == 1 ? 0 : 1, &changed);
      if (changed) PostMessage(main_window, kMsgSettingsChanged, 0, 0);
      return;
    }
    case kCmdScreenImage:
      scenario.ScreenImage();
      return;
    case kCmdSkip:
      if (scenario.CanSkip()) scenario.ToggleSkip();
      return;
    case kCmdAuto:
      if (scenario.CanAuto()) scenario.ToggleAuto();
      return;
    case kCmdBacklog:
      if (scenario.CanOpenBacklog()) scenario.OpenBacklog();
      return;
    case kCmdSystemMenu:
      system.PlaySound(system.ToggleSystemMenu() ? "se001" : "se003");
      return;
    case kCmdRestartGame:
      system.RestartGame();
      return;
    case kCmdDisguise:
    case kCmdDisguiseAlt:
      // kCmdDisguiseAlt acts only while a disguise is shown; kCmdDisguise works in both states.
      if (id == kCmdDisguiseAlt && !disguise.Shown()) return;
      if (disguise.Enabled()) disguise.Toggle();
      return;
    default:
      break;
  }
  if (id >= kCmdDisplayFirst && id <= kCmdDisplayLast) {
    system.DisplaySettings(id);
    return;
  }
  if ((id >= kCmdLoadFirst && id <= kCmdLoadLast) || (id >= kCmdSaveFirst && id <= kCmdSaveLast)) {
    // The high word picks the mode: 0x7F01 gives -1, 0x7F00 gives 1, anything else 0. The quick
    // commands above pass the mode directly, 1 to load and -1 to save.
    int mode = high == 0x7F01 ? -1 : high == 0x7F00 ? 1 : 0;
    system.RunSaveLoadCommand(id, mode, 0);
  }
}

void wait_message(WPARAM wparam, LPARAM lparam) {
  if (lparam == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(wparam));
    return;
  }
  // Steps of 80 ms; the game window is always in front here, so every step is waited.
  std::uintptr_t steps = (wparam + 79) / 80;
  // The count is rounded up: 100 ms gives (100 + 79) / 80 = 2 steps, so 160 ms are waited.
  for (std::uintptr_t i = 0; i < steps; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(80));
}

}  // namespace

ServiceSlot<ShellDisguise, NullShellDisguise>& ShellDisguiseSlot() {
  static ServiceSlot<ShellDisguise, NullShellDisguise> slot;
  return slot;
}

ServiceSlot<ShellSystemCommands, NullShellSystemCommands>& ShellSystemCommandsSlot() {
  static ServiceSlot<ShellSystemCommands, NullShellSystemCommands> slot;
  return slot;
}

ServiceSlot<ShellScenarioCommands, NullShellScenarioCommands>& ShellScenarioCommandsSlot() {
  static ServiceSlot<ShellScenarioCommands, NullShellScenarioCommands> slot;
  return slot;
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
    // Copied and removed before it is handled, since a handler that removes or clears queue
    // entries would leave a reference into the queue dangling.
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
    // Messages behind a queued quit are kept even when they are in the range: with WM_KEYUP,
    // kMsgQuitNow, WM_KEYUP queued, removing WM_KEYUP takes out only the first.
    if (it->message == kMsgQuitNow) return;
    if (it->message >= first && it->message <= last) {
      it = q.erase(it);
    } else {
      ++it;
    }
  }
}

void OnDisguiseChanged(bool exists) {
  ShellScenarioCommandsSlot()->DisguiseChanged(exists);
  if (!exists) RefreshFramesSuspended();
}

bool IsQuitting() { return quitting; }
bool QuitRequested() { return quit_requested; }
void ResetQuitState() {
  quitting = false;
  quit_requested = false;
  // A kMsgQuitNow left in the queue would set quit_requested again at the next dispatch.
  queue().clear();
}

LRESULT MainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The window's activity is noted whoever takes the message afterwards (a scene may answer it too).
  if (message == WM_ACTIVATE) NoteWindowActivation(LOWORD(static_cast<std::uintptr_t>(wparam)) != 0);
  ShellDisguise& disguise = *ShellDisguiseSlot();
  if (disguise.Message(window, message, wparam, lparam) == 0) return 0;
  // A disguised window that loses the focus in windowed mode is minimised, as its disguise says
  // (the task tray's stays hidden).
  if (message == WM_ACTIVATE && LOWORD(static_cast<std::uintptr_t>(wparam)) == 0 && CurrentScreenMode() != 1) {
    const int command = disguise.FilterShowCommand(SW_SHOWMINIMIZED);
    // A negative command from the filter leaves the window as it is.
    if (command >= 0) disguise.ShowWindow(command);
  }
  // kMsgQuitNow skips the processes so that no scene can swallow it. Any other message ends here
  // unless the process returns 1.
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
      if (wparam == VK_SNAPSHOT) ShellScenarioCommandsSlot()->PrintScreenReleased();
      return 0;
    case WM_COMMAND:
      handle_command(wparam);
      return 0;
    case WM_CLOSE:
      if (disguise.Shown()) {
        if (disguise.ConfirmQuit() == 0) PostMessage(window, kMsgQuitNow, 0, 0);
        return 0;
      }
      // When RunQuitFlow returns false the closing is completed here: IsQuitting turns true at
      // once, but the main loop goes on until the posted message is handled.
      if (!ShellSystemCommandsSlot()->RunQuitFlow()) {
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
    case kMsgSettingsChanged:
      // Holding a shared_ptr keeps the front scene alive while its hooks run, even if one of them
      // takes it off the core stack.
      if (const std::shared_ptr<sorvane::core::core_t> scene = sorvane::core::core_stack().front())
        sorvane::core::run_message_hooks(*scene, kMsgSettingsChanged);
      return 0;
    default:
      return 0;
  }
}
