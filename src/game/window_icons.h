// The pictures of the window's icons, drawn by the program: the game's own, the one of the black
// screen and task-tray disguises (a dark screen) and the notepad's (a ruled page).
#pragma once

#include <cstdint>
#include <vector>

namespace window_icons {

inline constexpr int kIconSize = 32;

// The icon's pixels as ARGB words (0xAARRGGBB), kIconSize × kIconSize, top row first; an unknown
// number gives the game's.
std::vector<std::uint32_t> IconPixels(int icon);

}  // namespace window_icons
