// The picture behind the top-level menus: a half-size copy of the screen taken when the first menu
// opens, drawn back five times faintly and slightly shifted, so the menus stand over a darkened and
// softly blurred image of the game.
#pragma once

// Fills the background members of ToplevelServices with the device's operations.
void InstallToplevelBackground();
