#include "app/shell/screen_mode.h"

#include "app/settings/main_settings.h"
#include "core/log.h"

namespace {
int current_mode = 0;
std::function<bool(int)> switcher;
}  // namespace

bool ChangeScreenMode(int mode, bool* changed) {
  if (changed) *changed = false;
  if (mode < 0 || mode > 2) return false;
  if (mode == current_mode) return true;
  if (!switcher || !switcher(mode)) {
    DebugPrintf("ChangeScreenMode(%d): the screen mode could not be changed.", mode);
    return false;
  }
  current_mode = mode;
  // The choice of full screen is kept in the settings: the next start opens in it.
  sorvane::settings::MainSettingValues().Set("FullScreen", mode == 1 ? 1 : 0);
  if (changed) *changed = true;
  return true;
}

int CurrentScreenMode() { return current_mode; }

void SetScreenModeSwitcher(std::function<bool(int)> s) { switcher = std::move(s); }
