// The layout rules of a widget menu that do not depend on the grid: the font and row sizes under the
// drawing scale, the rows shown, the menu height, the value column's offset and the placement of
// the menu on its position by its alignment.
#pragma once

#include "platform/d3dx9_math.h"

namespace sorvane::widget::menu {

// The position a menu is constructed with: an axis given as NaN takes the centre of the layout
// screen (640, 360).
D3DXVECTOR2 default_position(const D3DXVECTOR2& requested);

struct layout_in_t {
  int font_size = 20;
  int line_percent = 120;
  float scale_y = 1.0f;  // the drawing context's vertical scale
  int rows = 1;          // negative: as many as the label column holds
  int label_count = 0;
  bool headers = false;
};

struct layout_out_t {
  int font = 1;                 // scaled font size F, at least 1
  int row_height = 0;           // stored: line percent × font size / 100
  int scaled_row = 0;           // h = line percent × F / 100
  int rows = 0;                 // rows shown
  bool scroll_bars = true;      // false: a one-row menu, which switches its bars off
  float height = 0.0f;          // (headers ? h : 0) + h × rows
  float value_offset_y = 0.0f;  // trunc(F × 12 / 100)
};

layout_out_t lay_out(const layout_in_t& in);

// The menu's top-left for its transformed position: horizontal align 0 centres, 1 right-aligns,
// others put the left edge there; vertical align 0 centres, 1 and 2 put the bottom there, others
// the top. Both rounded halves to even.
D3DXVECTOR2 place(const D3DXVECTOR2& position, int align_h, int align_v, float width, float height);

}  // namespace sorvane::widget::menu
