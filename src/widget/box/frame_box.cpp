/*
 * Fits a standard frame appearance to a rectangle. Prepare computes the pixel rectangle and
 * resizes the appearance when the pose or the layout counter has moved; draw then sets alpha and
 * position and paints it.
 */
#include "widget/box/frame_box.h"

#include <algorithm>

#include "menu2/scope/draw_state_scope.h"

namespace sorvane::widget {

// Returned by reference so that callers can set it. A frame reads it once, in its constructor, so
// a later change leaves existing frames as they are.
bool& frame_blur_switch() {
  static bool on = false;
  return on;
}

frame_box_t::frame_box_t(const readable_rect_t& rect, double a)
    : layout_(layout_revision), appearance_(menu2::CStandardFrameAppearance::Make(0.0f, 0.0f)) {
  static_cast<readable_rect_t&>(*this) = rect;
  alpha = a;
  if (frame_blur_switch()) appearance_->backdrop = true;
}

void frame_box_t::prepare(draw::context_t& context) {
  if (pose_.update(context)) layout_.invalidate(layout_revision);
  if (!layout_.take(layout_revision)) return;
  pixels_ = pixel_rect(pose_, left, top, right, bottom);
  appearance_->SetSize(pixels_.width, pixels_.height);
}

void frame_box_t::draw(draw::context_t& context) {
  const double a = std::min(1.0, alpha * context.alpha);
  if (!(a > 0.0) || !appearance_) return;
  appearance_->SetAlpha(static_cast<float>(a));
  menu2::SDrawParam param;
  param.x = pixels_.x;
  param.y = pixels_.y;
  param.scale = 1.0f;  // the pixel rectangle has the context's scale in it already
  // Filtered linearly only when the frame is drawn scaled.
  menu2::draw_state_scope_t scope(param.scale != 1.0f);
  if (appearance_->changed) appearance_->Update();
  appearance_->Draw(param);
}

}  // namespace sorvane::widget
