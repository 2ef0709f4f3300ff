// balloon_box_t: a framed balloon without a tail, centred on a rectangle laid out in whole pixels
// under the drawing transform; optionally blurring the screen behind it. The box draws its balloon
// itself, so the global balloon pass never does.
#pragma once

#include <memory>

#include "core/scene/draw.h"
#include "menu2/balloon/balloon.h"
#include "menu2/bokeh/bokeh.h"
#include "widget/base/context_pose.h"
#include "widget/base/properties.h"

namespace sorvane::widget {

class balloon_box_t : public draw::node_t,
                      public writable_rect_t<balloon_box_t>,
                      public writable_alpha_t<balloon_box_t> {
 public:
  explicit balloon_box_t(const readable_rect_t& rect);
  balloon_box_t(const balloon_box_t&) = delete;
  balloon_box_t& operator=(const balloon_box_t&) = delete;

  // Switching the blur bumps the layout revision; switching it off drops the blur object.
  balloon_box_t& set_blur(bool on);

  void prepare(draw::context_t& context) override;
  void draw(draw::context_t& context) override;

  const pixel_rect_t& pixels() const { return pixels_; }
  CBalloon* balloon() const { return balloon_.get(); }
  const RECT& blur_rect() const { return blur_rect_; }
  bool blur() const { return blur_; }

 private:
  revision_cache_t layout_;
  pixel_rect_t pixels_;
  balloon_ptr balloon_;
  RECT blur_rect_{0, 0, 0, 0};
  std::shared_ptr<menu2::bokeh_t> bokeh_;
  bool blur_ = false;
  context_pose_t pose_;
};

}  // namespace sorvane::widget
