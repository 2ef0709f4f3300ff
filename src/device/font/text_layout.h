// Lays a CP932 run with its markup out into quads, and measures it, against a GlyphSource. Pure
// logic: the drawer turns the quads into device draws.
#pragma once

#include <vector>

#include "device/font/glyph_source.h"
#include "platform/win_types.h"

struct D3DFont_UserIcon;

namespace sorvane::font {

constexpr int kIconPage = -1;  // a quad whose source is the icon sheet, not a glyph page

struct TextQuad {
  int page = kIconPage;                                            // glyph page, or kIconPage
  float src_left = 0, src_top = 0, src_right = 0, src_bottom = 0;  // pixels of the page or sheet
  float left = 0, top = 0, right = 0, bottom = 0;                  // destination, relative to the origin
  DWORD colour = 0;                                                // ARGB
  float angle = 0;                                                 // radians, clockwise, about the pivot
  float pivot_x = 0, pivot_y = 0;
};

struct LayoutStyle {
  DWORD flags = 0;
  DWORD colour = 0xFFFFFFFF;  // the drawing colour
  float scale_x = 1, scale_y = 1;
  const D3DFont_UserIcon* icons = nullptr;  // sheet for "{N}"; null: icons take no room
};

struct TextLayout {
  std::vector<TextQuad> quads;
  float width = 0, height = 0;  // widest line; lines × line height (scaled)
  int lines = 0;
  float end_x = 0, end_y = 0;  // pen after the last piece: x, and the top of the last line
  DWORD end_colour = 0;        // colour in force after the run
};

// Lays the run out with its top-left at (0, 0). With `make_quads` false only the sizes, the pen and
// the colour are found (no glyph picture is made).
void LayoutText(GlyphSource& font, const char* begin, const char* end, const LayoutStyle& style, bool make_quads,
                TextLayout* out);

// The tag's colour combined with the drawing colour: the tag's alpha times the drawing alpha.
DWORD CombineTagColour(DWORD tag, DWORD drawing);

}  // namespace sorvane::font
