// The scenario's input configuration as far as it is built: the keyboard keys of the key
// configuration come from the settings ("custom" section) and the window's activity from the shell;
// the configured pad buttons still give the neutral answers of the null object and say once that
// they are not built.
#pragma once

#include "adv/process/null_scenario_services.h"
#include "app/settings/key_custom.h"
#include "app/shell/window_activity.h"

class SettingsInputConfig : public NullInputConfig {
 public:
  SettingsInputConfig() { notice = NotBuiltNotice{"pad button configuration"}; }
  int KeyCustom(int entry) override { return GetKeyCustom(entry); }
  bool WindowActive() override { return MainWindowActive(); }
};
