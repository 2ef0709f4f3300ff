/*
 * Draws a two-colour box as one fan of six corners. Prepare finds the band's inner edge and orders
 * the corners for the direction, so that draw can give the first four colour A and the last two
 * colour B in each case. Colours and alpha are read at every draw, but band_width only in prepare,
 * so a direct change to it shows after the next layout bump.
 */
#include "widget/box/gradation_box.h"

#include <algorithm>
#include <cmath>

#include "widget/base/scale_alpha.h"
#include "widget/box/color_fan.h"

namespace sorvane::widget {

gradation_box_t::gradation_box_t(const readable_rect_t& rect, directional_t dir, D3DCOLOR a, D3DCOLOR b,
                                 double box_alpha, float width)
    : color_a(a), color_b(b), alpha(box_alpha), band_width(width), layout_(layout_revision) {
  static_cast<readable_rect_t&>(*this) = rect;
  direction = dir;
}

namespace {
// The inner edge of the band that starts at `edge` and runs toward `opposite`: w away from the edge,
// limited to the box; a NaN width reaches the opposite edge.
float band_edge(float edge, float opposite, float w) {
  if (std::isnan(w)) return opposite;
  // Edges 10 and 50 with w 8 give 18 from the first and 42 from the second; w 100 gives 110,
  // limited to 50.
  const float m = edge <= opposite ? edge + w : edge - w;
  return std::clamp(m, std::min(edge, opposite), std::max(edge, opposite));
}
}  // namespace

void gradation_box_t::prepare(draw::context_t&) {
  if (!layout_.take(layout_revision)) return;
  const float l = left, t = top, r = right, b = bottom, w = band_width;
  auto set = [this](std::initializer_list<D3DXVECTOR2> points) {
    int i = 0;
    for (const D3DXVECTOR2& p : points) corners_[i++] = D3DXVECTOR3(p.x, p.y, 0.0f);
  };
  switch (direction) {
    case dir_up: {
      // The fan turns on corner 0 at the band's inner edge: triangles 0-1-2 and 0-2-3 are plain
      // colour A, 0-3-4 and 0-4-5 blend into B.
      const float m = band_edge(t, b, w);
      set({{r, m}, {r, b}, {l, b}, {l, m}, {l, t}, {r, t}});
      break;
    }
    case dir_right: {
      const float m = band_edge(r, l, w);
      set({{m, b}, {l, b}, {l, t}, {m, t}, {r, t}, {r, b}});
      break;
    }
    case dir_down: {
      const float m = band_edge(b, t, w);
      set({{l, m}, {l, t}, {r, t}, {r, m}, {r, b}, {l, b}});
      break;
    }
    case dir_left: {
      const float m = band_edge(l, r, w);
      set({{m, t}, {r, t}, {r, b}, {m, b}, {l, b}, {l, t}});
      break;
    }
  }
}

void gradation_box_t::draw(draw::context_t& context) {
  const double factor = alpha * context.alpha;
  const D3DCOLOR a = scale_alpha(color_a, factor), b = scale_alpha(color_b, factor);
  // One visible colour is enough to draw, since the band still fades between the two.
  if (alpha_byte(a) == 0 && alpha_byte(b) == 0) return;
  const D3DCOLOR colors[6] = {a, a, a, a, b, b};
  draw_color_fan(context, corners_, colors, 6);
}

}  // namespace sorvane::widget
