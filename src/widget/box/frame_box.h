// frame_box_t: a window frame (the toolkit's standard frame appearance) around a rectangle, laid
// out in whole pixels under the drawing transform's scale and translation (its rotation is ignored).
// frame_blur_switch: a process-wide switch, off at start, that the camp and the battle interface
// turn on when they are built; frames and widget menus made while it is on blur their backdrop.
#pragma once

#include <memory>

#include "core/scene/draw.h"
#include "menu2/appearance/frame_appearance.h"
#include "widget/base/context_pose.h"
#include "widget/base/properties.h"

namespace sorvane::widget {

bool& frame_blur_switch();

class frame_box_t : public draw::node_t, public writable_rect_t<frame_box_t>, public writable_alpha_t<frame_box_t> {
 public:
  frame_box_t(const readable_rect_t& rect, double alpha);
  frame_box_t(const frame_box_t&) = delete;
  frame_box_t& operator=(const frame_box_t&) = delete;

  void prepare(draw::context_t& context) override;
  void draw(draw::context_t& context) override;

  const pixel_rect_t& pixels() const { return pixels_; }
  const std::shared_ptr<menu2::CStandardFrameAppearance>& appearance() const { return appearance_; }

 private:
  revision_cache_t layout_;
  pixel_rect_t pixels_;
  std::shared_ptr<menu2::CStandardFrameAppearance> appearance_;
  context_pose_t pose_;
};

}  // namespace sorvane::widget
