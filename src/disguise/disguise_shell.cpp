#include "disguise/disguise_shell.h"

#include "app/shell/messages.h"
#include "disguise/disguise.h"

void InstallDisguiseShellHooks() {
  shell_hooks_t& h = ShellHooks();
  h.disguise_message = [](HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    TDISGUISE* d = CurrentDisguise();
    return d ? d->WindowMessage(window, message, wparam, lparam) : 1;
  };
  h.disguise_shown = [] { return CurrentDisguise() != nullptr; };
  h.disguise_confirm_quit = [] {
    TDISGUISE* d = CurrentDisguise();
    return d ? d->ConfirmQuit(nullptr, 0) : 0;
  };
  h.disguise_enabled = IsDisguiseEnabled;
  h.toggle_disguise = [] { ToggleDisguise(); };
}

void RemoveDisguiseShellHooks() {
  shell_hooks_t& h = ShellHooks();
  h.disguise_message = nullptr;
  h.disguise_shown = nullptr;
  h.disguise_confirm_quit = nullptr;
  h.disguise_enabled = nullptr;
  h.toggle_disguise = nullptr;
}
