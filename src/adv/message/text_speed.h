// How fast the page text is revealed: the per-glyph delay of the player's text speed (0 slowest to
// 12 at once), unless a script set a draw time of its own.
#pragma once

// Seconds per glyph of a text speed; speeds above 12 count as 12, below 0 as 0.
double TextSpeedDelay(int speed);
// The delay in force: the script's draw time when it is 0 or more, else the "TextSpeed" setting's.
double GlyphDelay();
