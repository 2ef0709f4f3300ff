/*
 * Caches the rectangle's corners and draws them as a fan in a single colour. Prepare refreshes
 * them only when the layout counter has moved; the context's transform is applied at draw time, so
 * a changed transform needs no rebuild here.
 */
#include "widget/box/solid_box.h"

#include "widget/base/scale_alpha.h"
#include "widget/box/color_fan.h"

namespace sorvane::widget {

solid_box_t::solid_box_t(const readable_rect_t& rect, D3DCOLOR c, double a) : layout_(layout_revision) {
  static_cast<readable_rect_t&>(*this) = rect;
  color = c;
  alpha = a;
}

void solid_box_t::prepare(draw::context_t&) {
  if (!layout_.take(layout_revision)) return;
  corners_[0] = D3DXVECTOR3(left, top, 0.0f);
  corners_[1] = D3DXVECTOR3(right, top, 0.0f);
  corners_[2] = D3DXVECTOR3(right, bottom, 0.0f);
  corners_[3] = D3DXVECTOR3(left, bottom, 0.0f);
}

void solid_box_t::draw(draw::context_t& context) {
  const D3DCOLOR c = scale_alpha(color, alpha * context.alpha);
  if (alpha_byte(c) == 0) return;
  const D3DCOLOR colors[4] = {c, c, c, c};
  draw_color_fan(context, corners_, colors, 4);
}

}  // namespace sorvane::widget
