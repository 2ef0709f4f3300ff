// Screen modes: 0 a window of the configured size, 1 full screen, 2 a window at the desktop's size.
// The window system above the shell carries the switch out; the shell keeps the current mode.
#pragma once

#include <functional>

// Switches the mode and resets the device; *changed (when given) tells whether anything changed.
// False when the mode is unknown or the switch failed. A change sets the setting "FullScreen" (1 in
// mode 1, else 0), which the settings file keeps for the next start.
bool ChangeScreenMode(int mode, bool* changed = nullptr);
int CurrentScreenMode();
// Carries a switch out; returns false on failure.
void SetScreenModeSwitcher(std::function<bool(int mode)> switcher);
