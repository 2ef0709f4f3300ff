// The number reader of the sprite pattern language: an optional leading '-', digits and an optional
// decimal point that is always followed by at least one digit.
#pragma once

// Reads a number at *cursor (never reading at or past `end`) and moves *cursor past it. A cursor
// that stands on no number gives 0 and stays. Values beyond the float range come out as ±infinity
// (the callers clamp before converting).
float ParseSpriteNumber(const char** cursor, const char* end);

// The number truncated toward zero and clamped to the range of its target, so no out-of-range
// conversion is ever made.
int ClampToInt(double value, int low, int high);
