// The scenario's input configuration from the settings: the keyboard keys of the key configuration
// and the pad button map (section "custom"), and the window's activity from the shell.
#pragma once

#include "adv/process/scenario_service_interfaces.h"
#include "app/settings/key_custom.h"
#include "app/shell/window_activity.h"

class SettingsInputConfig : public InputConfigService {
 public:
  int KeyCustom(int entry) override { return GetKeyCustom(entry); }
  int CancelPadButton() override { return GetPadButton(sorvane::settings::pad_role_t::kCancel); }
  int SkipPadButton() override { return GetPadButton(sorvane::settings::pad_role_t::kFastForward); }
  int SkipTogglePadButton() override { return GetPadButton(sorvane::settings::pad_role_t::kSkipToggle); }
  bool WindowActive() override { return MainWindowActive(); }
};
