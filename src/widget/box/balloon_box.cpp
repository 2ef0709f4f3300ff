/*
 * Uses a balloon object as a plain box: prepare turns the rectangle into whole pixels and places
 * the balloon, and draw paints it with the widget's alpha times the context's. Prepare has to run
 * first, since the placement and the blur rectangle are set there, and only after the pose or the
 * layout counter has moved.
 */
#include "widget/box/balloon_box.h"

#include <algorithm>
#include <cmath>

#include "app/shell/screen_geometry.h"
#include "core/numbers.h"

namespace sorvane::widget {

balloon_box_t::balloon_box_t(const readable_rect_t& rect)
    : layout_(layout_revision),
      balloon_(CBalloon::Create(0, 0, 0, 0, nullptr, nullptr,
                                CBalloon::kCentred | CBalloon::kNoScreenClamp | CBalloon::kOwnerDrawn)) {
  static_cast<readable_rect_t&>(*this) = rect;
  alpha = 1.0;
}

balloon_box_t& balloon_box_t::set_blur(bool on) {
  if (on != blur_) {
    blur_ = on;
    bump_layout();
    if (!on) bokeh_.reset();
  }
  return *this;
}

void balloon_box_t::prepare(draw::context_t& context) {
  // A new pose doesn't bump the layout counter, so the cached copy is made stale to let the take
  // below succeed.
  if (pose_.update(context)) layout_.invalidate(layout_revision);
  if (!layout_.take(layout_revision)) return;
  pixels_ = pixel_rect(pose_, left, top, right, bottom);
  if (!balloon_) return;
  const pixel_rect_t& p = pixels_;
  balloon_->SetSize(static_cast<int>(p.width), static_cast<int>(p.height));
  balloon_->anchor = POINT{static_cast<LONG>(round_half_even(p.x + p.width * 0.5f)),
                           static_cast<LONG>(round_half_even(p.y + p.height * 0.5f))};
  RECT& r = balloon_->rect;
  r = RECT{0, 0, r.right - r.left, r.bottom - r.top};
  balloon_->Place();
  balloon_->tailless = 1;
  if (blur_) {
    // The blur reaches 12 scaled pixels past the box: a width of 201 at ScreenScale 1 gives 112 on
    // either side of the anchor.
    const LONG dx = static_cast<LONG>(std::trunc(ScreenScale * 12.0 + p.width * 0.5));
    const LONG dy = static_cast<LONG>(std::trunc(ScreenScale * 12.0 + p.height * 0.5));
    const POINT a = balloon_->anchor;
    blur_rect_ = RECT{a.x - dx, a.y - dy, a.x + dx, a.y + dy};
  }
}

void balloon_box_t::draw(draw::context_t& context) {
  const double a = std::min(1.0, alpha * context.alpha);
  if (!(a > 0.0) || !balloon_) return;
  if (blur_) menu2::bokeh_t::Apply(bokeh_, blur_rect_, static_cast<float>(2.0 * a));
  balloon_->color = (static_cast<D3DCOLOR>(std::trunc(a * 255.0)) << 24) | 0xFFFFFFu;
  // The flag is lifted for this one call; left clear, the balloon would no longer count as drawn
  // by its owner.
  balloon_->flags &= ~CBalloon::kOwnerDrawn;
  balloon_->Draw();
  balloon_->flags |= CBalloon::kOwnerDrawn;
}

}  // namespace sorvane::widget
