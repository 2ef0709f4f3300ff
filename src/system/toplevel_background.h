// The picture behind the top-level menus: a half-size copy of the screen taken when the first menu
// opens, drawn back five times faintly and slightly shifted, so the menus stand over a darkened and
// softly blurred image of the game.
#pragma once

// Copies the back buffer at half size; false when no copy could be made (no device).
bool CaptureToplevelBackground();
// Draws the copy five times, shifted by ±d pixels, at alpha 32 of 255.
void DrawToplevelBackground(double d);
void ReleaseToplevelBackground();
// Clears the target to opaque black (nothing without a device).
void ClearToBlack();
