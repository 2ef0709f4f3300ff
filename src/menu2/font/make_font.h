// Menu fonts by pixel height in four fixed styles (0 "Arial", 1 the gothic face, 2 "メイリオ",
// 3 "ＭＳ Ｐ明朝"), regular or bold, always antialiased, with an outline weight; the face names go
// through the font layer's face map to the installed fonts.
#pragma once

#include <memory>

#include "device/font/d3d_font.h"

namespace menu2 {

struct font_style_entry_t {
  LOGFONTA logfont{};
  float outline = 0.0f;  // default outline weight
  DWORD flags = 0;
};

// The entry (antialiased ? 0 : 2) + (bold ? 1 : 0) of a style set; null for a style outside 0..3.
const font_style_entry_t* FontStyleEntry(int style, bool antialiased, bool bold);
// Replaces style 1's set (the settings pages do).
void SetGothicStyle(const font_style_entry_t (&entries)[4]);

// The description MakeFont would use (outline NaN: the style's default).
D3DFontDesc MakeFontDescription(int height, int style, bool bold, float outline);

// A new font; empty when the style is unknown or creation failed. The first call reads the game
// window's vertical dots per inch and keeps it for the run.
std::shared_ptr<D3DFont> MakeFont(int height, int style, bool bold, float outline);
// The dots per inch the first MakeFont kept (the window's drawable scale, 96 without a window); 0
// before any font was made.
int MenuFontDpi();

}  // namespace menu2
