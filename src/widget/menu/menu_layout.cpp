/*
 * Computes menu sizes and positions from plain numbers, without touching a grid.
 */
#include "widget/menu/menu_layout.h"

#include <cmath>

#include "core/numbers.h"

namespace sorvane::widget::menu {

D3DXVECTOR2 default_position(const D3DXVECTOR2& requested) {
  return D3DXVECTOR2(std::isnan(requested.x) ? 640.0f : requested.x, std::isnan(requested.y) ? 360.0f : requested.y);
}

layout_out_t lay_out(const layout_in_t& in) {
  layout_out_t out;
  // Size 20 at scale 1.5 and 120 percent gives font 30, stored row 24, scaled row 36 and value
  // offset 3; five rows with headers are 216 high.
  out.font = round_half_even_int(static_cast<float>(in.font_size) * in.scale_y);
  if (out.font < 1) out.font = 1;
  out.row_height = in.line_percent * in.font_size / 100;
  out.scaled_row = in.line_percent * out.font / 100;
  out.rows = in.rows < 0 ? in.label_count : in.rows;
  // Tests the requested count, so a negative one keeps the bars even with a single label.
  out.scroll_bars = in.rows != 1;
  out.height = static_cast<float>((in.headers ? out.scaled_row : 0) + out.scaled_row * out.rows);
  out.value_offset_y = static_cast<float>(out.font * 12 / 100);
  return out;
}

D3DXVECTOR2 place(const D3DXVECTOR2& p, int align_h, int align_v, float width, float height) {
  const float x = align_h == 0 ? p.x - width * 0.5f : align_h == 1 ? p.x - width : p.x;
  const float y = align_v == 0 ? p.y - height * 0.5f : (align_v == 1 || align_v == 2) ? p.y - height : p.y;
  return D3DXVECTOR2(round_half_even(x), round_half_even(y));
}

}  // namespace sorvane::widget::menu
