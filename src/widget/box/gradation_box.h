// gradation_box_t: a rectangle of colour A with a band of colour B blending into it along the edge
// named by its direction; the band has a width (NaN: the whole box).
#pragma once

#include "core/scene/draw.h"
#include "widget/base/properties.h"

namespace sorvane::widget {

class gradation_box_t : public draw::node_t, public writable_rect_t<gradation_box_t>, public readable_dir_t {
 public:
  gradation_box_t(const readable_rect_t& rect, directional_t direction, D3DCOLOR color_a, D3DCOLOR color_b,
                  double alpha, float band_width);
  gradation_box_t(const gradation_box_t&) = delete;
  gradation_box_t& operator=(const gradation_box_t&) = delete;

  void prepare(draw::context_t& context) override;
  void draw(draw::context_t& context) override;

  // The first four take colour A, the last two colour B.
  const D3DXVECTOR3* corners() const { return corners_; }

  D3DCOLOR color_a;
  D3DCOLOR color_b;
  double alpha;
  float band_width;

 private:
  revision_cache_t layout_;
  D3DXVECTOR3 corners_[6]{};
};

}  // namespace sorvane::widget
