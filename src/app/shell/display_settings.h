// The display settings read at start (window client size, full-screen flag): a stored window size
// that cannot be shown is replaced by the default before the window opens, and safe mode puts them
// all back at their defaults, so a bad value can never stop every start.
#pragma once

#include "app/settings/main_settings.h"

// The smallest client size kept; below it the game's text can't be read.
inline constexpr int kMinWindowWidth = 320;
inline constexpr int kMinWindowHeight = 180;

// Keeps the stored `ScreenWidth` × `ScreenHeight` when it lies between the smallest size and the
// limit (the display's size, or the largest back buffer made when there is no display); otherwise
// sets the defaults and logs it. True when the stored size was kept.
bool FitStoredWindowSize(sorvane::settings::MainSettings& values, int limit_width, int limit_height);

// Safe mode: the window size and the full-screen flag back at their defaults (logged).
void ResetDisplaySettings(sorvane::settings::MainSettings& values);
