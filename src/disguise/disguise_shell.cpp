/*
 * Passes the shell's calls on to the current disguise, looked up afresh on each call because it
 * can end between two of them. Without a disguise, the calls that need one return fixed values.
 */
#include "disguise/disguise_shell.h"

#include "app/shell/shell_services.h"
#include "disguise/disguise.h"
#include "disguise/disguise_window.h"

namespace {

class disguise_shell_t final : public ShellDisguise {
 public:
  int Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    TDISGUISE* d = CurrentDisguise();
    return d ? d->WindowMessage(window, message, wparam, lparam) : 1;
  }
  bool Shown() override { return CurrentDisguise() != nullptr; }
  int ConfirmQuit() override {
    TDISGUISE* d = CurrentDisguise();
    return d ? d->ConfirmQuit(nullptr, 0) : 0;
  }
  bool Enabled() override { return IsDisguiseEnabled(); }
  void Toggle() override { ToggleDisguise(); }
  int FilterShowCommand(int command) override {
    // When no disguise is current, one still under construction filters the command; -1 is the
    // result when there is neither.
    TDISGUISE* d = CurrentDisguise() ? CurrentDisguise() : DisguiseUnderConstruction();
    return d ? d->FilterShowCommand(command) : -1;
  }
  void ShowWindow(int command) override { DisguiseWindowSlot()->Show(command); }
};

}  // namespace

void InstallDisguiseShellHooks() {
  // Static, so the address given to the slot stays valid after this function returns.
  static disguise_shell_t shell;
  ShellDisguiseSlot().Use(&shell);
}

void RemoveDisguiseShellHooks() { ShellDisguiseSlot().Use(nullptr); }
