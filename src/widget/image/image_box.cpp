/*
 * Draws pictures as textured quads, whole or cut to a value's share of a range. set_image makes
 * the texture and fit_image derives the local rectangle and texture coordinates; prepare scales
 * and moves that rectangle into place, and draw_quad sends the corners through the context's
 * transform. A gauge adds clip after the placing, which always starts from the full texture
 * coordinates saved in init, because cutting uv_ in place would cut an already cut picture again.
 */
#include "widget/image/image_box.h"

#include <cmath>

#include "core/numbers.h"
#include "device/d3d/graphic_scopes.h"
#include "device/texture/texture_scope.h"
#include "menu2/appearance/draw_param.h"
#include "widget/base/context_pose.h"
#include "widget/base/scale_alpha.h"
#include "widget/image/image_table.h"

namespace sorvane::widget {
namespace detail {

void image_box_t::set_image(data::image_record_t record) {
  if (record)
    texture_ = std::make_shared<graphic::file_texture_t>(image_path(record));
  else
    texture_.reset();
  // Comes after the texture is replaced, because the new picture's size may be needed for the
  // rectangle.
  fit_image(record);
}

void image_box_t::fit_image(data::image_record_t record) {
  bump_layout();
  // Everything is cleared first, so that a null record leaves an empty box instead of the previous
  // picture's shape.
  for (D3DXVECTOR3& c : corners_) c = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  local_ = readable_rect_t{};
  for (D3DXVECTOR2& t : uv_) t = D3DXVECTOR2(0.0f, 0.0f);
  if (!record) return;
  const bool known = texture_ && texture_->poll() == 1;
  float l = record.left(), t = record.top(), r = record.right(), b = record.bottom();
  // A NaN right or bottom edge means the picture's own size, which only a loaded picture can
  // supply.
  if (known && std::isnan(r)) r = static_cast<float>(texture_->image_width());
  if (known && std::isnan(b)) b = static_cast<float>(texture_->image_height());
  float ax = record.anchor_x(), ay = record.anchor_y();
  // A NaN anchor centres the picture on its position: a width of 64 gives -32, so the local
  // rectangle runs from -32 to 32.
  if (std::isnan(ax)) ax = -(r - l) * 0.5f;
  if (std::isnan(ay)) ay = -(b - t) * 0.5f;
  local_ = readable_rect_t{ax, ay, ax + (r - l), ay + (b - t)};
  if (!known || texture_->texture_width() <= 0 || texture_->texture_height() <= 0) return;
  // The texture's size can differ from the image's, and coordinates are fractions of the texture:
  // a right edge of 100 in a texture 128 wide gives 0.78125.
  const float tw = static_cast<float>(texture_->texture_width());
  const float th = static_cast<float>(texture_->texture_height());
  uv_[0] = D3DXVECTOR2(l / tw, t / th);
  uv_[1] = D3DXVECTOR2(r / tw, t / th);
  uv_[2] = D3DXVECTOR2(r / tw, b / th);
  uv_[3] = D3DXVECTOR2(l / tw, b / th);
}

void image_box_t::place(const D3DXVECTOR2& scale, const D3DXVECTOR2& position) {
  // Scaling acts around the local origin, so the position stays fixed: edges -32 and 32 at scale 2
  // and position 100 land at 36 and 164.
  left = local_.left * scale.x + position.x;
  top = local_.top * scale.y + position.y;
  right = local_.right * scale.x + position.x;
  bottom = local_.bottom * scale.y + position.y;
  corners_[0] = D3DXVECTOR3(left, top, 0.0f);
  corners_[1] = D3DXVECTOR3(right, top, 0.0f);
  corners_[2] = D3DXVECTOR3(right, bottom, 0.0f);
  corners_[3] = D3DXVECTOR3(left, bottom, 0.0f);
}

void image_box_t::draw_quad(const draw::context_t& context, D3DCOLOR color, double alpha, const D3DXVECTOR2& scale,
                            bool round) {
  const D3DCOLOR c = scale_alpha(color, alpha * context.alpha);
  IDirect3DDevice9* device = graphic::current_device();
  // A box without a loaded picture (no record, or a picture that failed) draws nothing.
  if (alpha_byte(c) == 0 || !device || !texture_ || texture_->poll() != 1) return;
  // Declared outside the if so that the linear filter lasts through the draw call; at scale 1 the
  // current filter stays.
  std::unique_ptr<graphic::filter_scope_t> linear;
  if (scale.x != 1.0f || scale.y != 1.0f) linear = std::make_unique<graphic::filter_scope_t>(D3DTEXF_LINEAR);
  const bool snap = round && context.round_to_pixels;
  menu2::SVertex vertices[4];
  for (int i = 0; i < 4; ++i) {
    D3DXVECTOR3 p = transform_point(context, corners_[i]);
    if (snap) p.x = round_half_even(p.x), p.y = round_half_even(p.y);
    vertices[i] = menu2::SVertex{p.x - 0.5f, p.y - 0.5f, 0.0f, 1.0f, c, uv_[i].x, uv_[i].y};
  }
  graphic::fvf_keeper_t fvf(menu2::kTexturedFvf);
  graphic::texture_scope_t bound(texture_, 0);
  device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, vertices, sizeof(menu2::SVertex));
}

}  // namespace detail

namespace {
data::image_record_t record_of(std::int32_t image_id) { return data::find_image_record(image_id); }
}  // namespace

image_box_t::image_box_t(std::int32_t image_id, const D3DXVECTOR2& p, float s, double a)
    : image_box_t(record_of(image_id), p, s, a) {}

image_box_t::image_box_t(data::image_record_t record, const D3DXVECTOR2& p, float s, double a) {
  position = p;
  scale = D3DXVECTOR2(s, s);
  color = 0xFFFFFFFF;
  alpha = a;
  round = true;
  set_image(record);
  // Sets the cached copy one behind the counter, so the first prepare places the picture.
  layout_.invalidate(layout_revision);
}

void image_box_t::prepare(draw::context_t&) {
  if (layout_.take(layout_revision)) place(scale, position);
}

void image_box_t::draw(draw::context_t& context) { draw_quad(context, color, alpha, scale, round); }

image_gauge_t::image_gauge_t(std::int32_t image_id, directional_t dir, const D3DXVECTOR2& p, float s, double a) {
  init(record_of(image_id), dir, p, s, a);
}

image_gauge_t::image_gauge_t(data::image_record_t record, directional_t dir, const D3DXVECTOR2& p, float s, double a) {
  init(record, dir, p, s, a);
}

void image_gauge_t::init(data::image_record_t record, directional_t dir, const D3DXVECTOR2& p, float s, double a) {
  position = p;
  scale = D3DXVECTOR2(s, s);
  color = 0xFFFFFFFF;
  alpha = a;
  round = true;
  direction = dir;
  value = 0.0;
  low = 0.0;
  high = 1.0;
  set_image(record);
  // Two opposite corners are enough to rebuild all four. They must be read after set_image, which
  // fills uv_.
  full_u_left_ = uv_[0].x;
  full_v_top_ = uv_[0].y;
  full_u_right_ = uv_[2].x;
  full_v_bottom_ = uv_[2].y;
  layout_.invalidate(layout_revision);
  content_.invalidate(content_revision);
}

void image_gauge_t::prepare(draw::context_t&) {
  bool force = false;
  if (layout_.take(layout_revision)) {
    place(scale, position);
    force = true;
  }
  // Placing restores the uncut corners, so a layout change must be followed by clip. The take
  // stands first because force would otherwise short-circuit it and leave the content copy behind.
  if (content_.take(content_revision) || force) clip();
}

void image_gauge_t::clip() {
  const float l = left, t = top, r = right, b = bottom;
  const float uL = full_u_left_, vT = full_v_top_, uR = full_u_right_, vB = full_v_bottom_;
  // Equal ends count as full, which avoids a division by zero. A value of 30 in 20..60 gives 0.25,
  // and a reversed range works too: 3 between 10 and 0 gives 0.7.
  const double f = high == low ? 1.0 : (value - low) / (high - low);
  // At zero or below, all corners fall on one point, so the quad covers nothing and draw needs no
  // case for it.
  if (f <= 0.0) {
    for (int i = 0; i < 4; ++i) {
      corners_[i] = D3DXVECTOR3(l, t, 0.0f);
      uv_[i] = D3DXVECTOR2(uL, vT);
    }
    return;
  }
  float x0 = l, y0 = t, x1 = r, y1 = b, u0 = uL, v0 = vT, u1 = uR, v1 = vB;
  if (f < 1.0) {
    const float ff = static_cast<float>(f);
    switch (direction) {
      case dir_up:
        // Grows from the bottom: top 10, bottom 50 and a fraction of 0.25 put the upper edge at
        // 40. The texture coordinate moves by the same share, which keeps the picture's
        // proportions.
        y0 = b + (t - b) * ff;
        v0 = vB + (vT - vB) * ff;
        break;
      case dir_right:
        x1 = l + (r - l) * ff;
        u1 = uL + (uR - uL) * ff;
        break;
      case dir_down:
        y1 = t + (b - t) * ff;
        v1 = vT + (vB - vT) * ff;
        break;
      case dir_left:
        x0 = r + (l - r) * ff;
        u0 = uR + (uL - uR) * ff;
        break;
    }
  }
  corners_[0] = D3DXVECTOR3(x0, y0, 0.0f);
  corners_[1] = D3DXVECTOR3(x1, y0, 0.0f);
  corners_[2] = D3DXVECTOR3(x1, y1, 0.0f);
  corners_[3] = D3DXVECTOR3(x0, y1, 0.0f);
  uv_[0] = D3DXVECTOR2(u0, v0);
  uv_[1] = D3DXVECTOR2(u1, v0);
  uv_[2] = D3DXVECTOR2(u1, v1);
  uv_[3] = D3DXVECTOR2(u0, v1);
}

void image_gauge_t::draw(draw::context_t& context) { draw_quad(context, color, alpha, scale, round); }

std::shared_ptr<image_box_t> make_image_box(std::int32_t image_id, const D3DXVECTOR2& position) {
  return std::make_shared<image_box_t>(image_id, position, 1.0f, 1.0);
}

std::shared_ptr<image_box_t> make_image_box_rect(data::image_record_t record, const D3DXVECTOR2& position) {
  return std::make_shared<image_box_t>(record, position, 1.0f, 1.0);
}

std::shared_ptr<image_gauge_t> make_image_gauge(data::image_record_t record, directional_t direction,
                                                const D3DXVECTOR2& position) {
  return std::make_shared<image_gauge_t>(record, direction, position, 1.0f, 1.0);
}

}  // namespace sorvane::widget
