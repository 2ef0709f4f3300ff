// image_box_t: a picture of the btImage table placed at a position with a scale; image_gauge_t: the
// same picture cut (not squeezed) to show the fraction of a value in a range, filling toward the
// edge its direction names. detail::image_box_t holds what both share: the picture, its local
// rectangle and texture coordinates, the placed corners and the quad drawing.
#pragma once

#include <memory>

#include "core/scene/draw.h"
#include "data/image_records.h"
#include "device/texture/file_texture.h"
#include "widget/base/properties.h"

namespace sorvane::widget {

namespace detail {

class image_box_t : public draw::node_t, public virtual base_t, public readable_rect_t {
 public:
  image_box_t() = default;
  image_box_t(const image_box_t&) = delete;
  image_box_t& operator=(const image_box_t&) = delete;

  // Replaces the picture; a null record empties the box.
  void set_image(data::image_record_t record);

  // The placed rectangle (this readable_rect_t) and its corners: top-left, top-right, bottom-right,
  // bottom-left, with their texture coordinates.
  const readable_rect_t& placed() const { return *this; }
  const D3DXVECTOR3* corners() const { return corners_; }
  const D3DXVECTOR2* uv() const { return uv_; }
  const readable_rect_t& local() const { return local_; }
  const std::shared_ptr<graphic::file_texture_t>& texture() const { return texture_; }

 protected:
  void fit_image(data::image_record_t record);
  // The placed rectangle from the local one, a scale and a position.
  void place(const D3DXVECTOR2& scale, const D3DXVECTOR2& position);
  void draw_quad(const draw::context_t& context, D3DCOLOR color, double alpha, const D3DXVECTOR2& scale, bool round);

  revision_cache_t layout_{layout_revision};
  readable_rect_t local_;
  D3DXVECTOR3 corners_[4]{};
  D3DXVECTOR2 uv_[4]{};
  std::shared_ptr<graphic::file_texture_t> texture_;
};

}  // namespace detail

class image_box_t : public detail::image_box_t,
                    public writable_position_t<image_box_t>,
                    public writable_scale_t<image_box_t, D3DXVECTOR2>,
                    public writable_color_t<image_box_t>,
                    public writable_round_t<image_box_t> {
 public:
  image_box_t(std::int32_t image_id, const D3DXVECTOR2& position, float scale, double alpha);
  image_box_t(data::image_record_t record, const D3DXVECTOR2& position, float scale, double alpha);

  void prepare(draw::context_t& context) override;
  void draw(draw::context_t& context) override;
};

class image_gauge_t : public detail::image_box_t,
                      public writable_position_t<image_gauge_t>,
                      public writable_scale_t<image_gauge_t, D3DXVECTOR2>,
                      public writable_color_t<image_gauge_t>,
                      public writable_round_t<image_gauge_t>,
                      public writable_value_t<image_gauge_t>,
                      public writable_range_t<image_gauge_t>,
                      public readable_dir_t {
 public:
  image_gauge_t(std::int32_t image_id, directional_t direction, const D3DXVECTOR2& position, float scale, double alpha);
  image_gauge_t(data::image_record_t record, directional_t direction, const D3DXVECTOR2& position, float scale,
                double alpha);

  void prepare(draw::context_t& context) override;
  void draw(draw::context_t& context) override;

 private:
  void init(data::image_record_t record, directional_t direction, const D3DXVECTOR2& position, float scale,
            double alpha);
  void clip();

  revision_cache_t content_{content_revision};
  float full_u_left_ = 0.0f, full_v_top_ = 0.0f, full_u_right_ = 0.0f, full_v_bottom_ = 0.0f;
};

std::shared_ptr<image_box_t> make_image_box(std::int32_t image_id, const D3DXVECTOR2& position);
std::shared_ptr<image_box_t> make_image_box_rect(data::image_record_t record, const D3DXVECTOR2& position);
std::shared_ptr<image_gauge_t> make_image_gauge(data::image_record_t record, directional_t direction,
                                                const D3DXVECTOR2& position);

}  // namespace sorvane::widget
