// Drawing the caption of a widget menu's item with the toolkit's item drawer: header cells draw
// without the font's snapping and fitting bits, and a segmented label (split at back quotes) draws
// each segment by itself, every later one after the spacer: at the same cell position when the label
// stands at the left, at the right of the cell when it is centred or at the right.
#pragma once

#include <cstdint>
#include <string_view>

#include "menu2/font/item_text.h"

namespace sorvane::widget::menu {

struct caption_draw_t {
  menu2::item_cell_t cell{0, 0, 0, 0};
  DWORD item_flags = 0;
  std::uint32_t content_key = 0;
  D3DFont* font = nullptr;
  D3DCOLOR color = 0xFFFFFFFF;  // the item's colour for its drawing state
  D3DCOLOR edge_color = 0;      // the item's user value: an outline when not 0
  float offset_x = 0.0f, offset_y = 0.0f;
  menu2::item_text_cache_t* cache = nullptr;
  bool header = false;        // a header cell (column or row below 0)
  bool label_column = false;  // column 0
};

void draw_caption(const caption_draw_t& draw, std::string_view caption);

}  // namespace sorvane::widget::menu
