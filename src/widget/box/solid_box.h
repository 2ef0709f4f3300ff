// solid_box_t: a rectangle of one colour.
#pragma once

#include <memory>

#include "core/scene/draw.h"
#include "widget/base/properties.h"

namespace sorvane::widget {

// Combines the rectangle and colour setters with corners that prepare fills and draw reads, so
// prepare comes first. The cached counter starts one behind the real one, which makes the first
// prepare fill them.
class solid_box_t : public draw::node_t, public writable_rect_t<solid_box_t>, public writable_color_t<solid_box_t> {
 public:
  solid_box_t(const readable_rect_t& rect, D3DCOLOR color, double alpha);
  solid_box_t(const solid_box_t&) = delete;
  solid_box_t& operator=(const solid_box_t&) = delete;

  void prepare(draw::context_t& context) override;
  void draw(draw::context_t& context) override;

  // Top-left, top-right, bottom-right, bottom-left.
  const D3DXVECTOR3* corners() const { return corners_; }

 private:
  revision_cache_t layout_;
  D3DXVECTOR3 corners_[4]{};
};

}  // namespace sorvane::widget
