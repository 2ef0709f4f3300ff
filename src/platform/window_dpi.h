// The vertical dots per inch of the game's window as the window system scales it: 96 for a display
// it does not scale, more on a high-density display, where the window's drawable holds more pixels
// than its size in window units. Without a window the standard 96 stands.
#pragma once

namespace platform {

// The dots per inch of a display the window system does not scale.
inline constexpr int kStandardDpi = 96;

// 96 scaled by the drawable's height over the window's height in units; 96 when either is no size.
int DpiOfScale(int window_units, int drawable_pixels);

// The current window's vertical dots per inch (96 without a window).
int WindowVerticalDpi();

}  // namespace platform
