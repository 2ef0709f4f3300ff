/*
 * Sizes, measures and draws a text with a toolkit font whose pixel size follows the drawing
 * transform. The setters store a text that differs and mark the content as changed; prepare then
 * picks the font, measures when the text, layout or font is new, and settles the offsets. draw
 * adds those offsets to the transformed position, and shows nothing while there is no font.
 * Widgets share fonts by pixel size, so a font's flags, colour and icons have to be set before
 * each use.
 */
#include "widget/text/font_text.h"

#include <cmath>
#include <cstdlib>

#include "core/numbers.h"
#include "core/printf.h"
#include "device/d3d/graphic_scopes.h"
#include "menu2/font/make_font.h"
#include "menu2/scope/draw_state_scope.h"
#include "widget/base/context_pose.h"
#include "widget/base/scale_alpha.h"
#include "widget/text/outline_pattern.h"

namespace sorvane::widget {

std::shared_ptr<font_text_t::data_t> font_text_t::shared_data() {
  // The weak pointer keeps nothing alive: the data ends with its last widget, and the next one
  // built starts afresh.
  static std::weak_ptr<data_t> shared;
  std::shared_ptr<data_t> data = shared.lock();
  if (!data) {
    data = std::make_shared<data_t>();
    shared = data;
  }
  return data;
}

font_text_t::font_text_t(int size, const D3DXVECTOR2& p, D3DCOLOR c, double a)
    : font_size(static_cast<std::uint32_t>(size)), data_(shared_data()) {
  position = p;
  color = c;
  alpha = a;
  horizontal = 0;
  vertical = 0;
}

font_text_t& font_text_t::set_text(const basic_string_t<char>& text) {
  if (text.view() != text_.view()) {
    text_ = text;
    bump_content();
  }
  return *this;
}

font_text_t& font_text_t::set_text(const char* text) {
  const std::string_view wanted = text ? std::string_view(text) : std::string_view();
  if (wanted != text_.view()) set_text(basic_string_t<char>::create(wanted));
  return *this;
}

font_text_t& font_text_t::format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  vformat(fmt, args);
  va_end(args);
  return *this;
}

font_text_t& font_text_t::vformat(const char* fmt, va_list args) {
  const std::string text = sorvane::vformat(fmt, args);
  return set_text(text.c_str());
}

void font_text_t::prepare(draw::context_t& context) {
  data_t& data = *data_;
  const graphic::matrix_ptr transform = context.transform ? context.transform : graphic::identity_matrix();
  // transform_changed_ forces the work again even when the shared data already holds an equal
  // transform.
  if (transform != data.transform || transform_changed_) {
    data.transform = transform;
    transform_changed_ = false;
    // Stays 1 when decompose fails, which leaves the font at its unscaled size.
    data.effective_scale = 1.0f;
    if (decompose(context, &data.scale, &data.rotation, &data.translation)) {
      D3DXVECTOR3 s = data.scale;
      D3DXQUATERNION q;
      D3DXQuaternionNormalize(&q, &data.rotation);
      if (q.x != 0.0f || q.y != 0.0f || q.z != 0.0f || q.w != 1.0f) {
        D3DXQUATERNION inverse;
        D3DXQuaternionConjugate(&inverse, &q);
        D3DXMATRIX m;
        D3DXMatrixRotationQuaternion(&m, &inverse);
        D3DXVec3TransformCoord(&s, &data.scale, &m);
      }
      data.effective_scale = s.y;
    }
  }
  bool force = false;
  // A size of 20 under scale 1.5 gives 30 pixels; abs covers a negative scale, and a result of 0
  // becomes 1.
  std::uint32_t pixels =
      static_cast<std::uint32_t>(std::abs(round_half_even_int(static_cast<float>(font_size) * data.effective_scale)));
  if (pixels == 0) pixels = 1;
  if (font_ && pixels != pixel_size_) font_.reset();
  if (!font_) {
    // Weak entries let a font end with its last user; an expired one is made again here.
    std::weak_ptr<D3DFont>& cached = data.fonts[pixels];
    font_ = cached.lock();
    if (!font_) {
      font_ = menu2::MakeFont(static_cast<int>(pixels), 2, false, NAN);
      cached = font_;
    }
    pixel_size_ = pixels;
    force = true;
  }
  // Both takes stand outside the condition, since || would skip the second whenever the first is
  // true.
  const bool layout_moved = layout_.take(layout_revision);
  const bool content_moved = content_.take(content_revision);
  if ((layout_moved || content_moved || force) && font_) measure();
  // Starting from the aligned offset keeps keep_clear's shift from adding up over frames.
  offset_x_ = aligned_offset_x_;
  keep_clear(context);
}

void font_text_t::keep_clear(draw::context_t& context) {
  // The other text's offset and width come from its own last prepare, so it has to be prepared
  // first for them to be current.
  const std::shared_ptr<const font_text_t> other = clear_of_.lock();
  if (!other || !other->font_ || !font_) return;
  const float other_right = transform_point(context, other->position).x + other->offset_x_ + other->width_;
  const float gap = round_half_even(static_cast<float>(pixel_size_) * 0.25f);
  const float left = transform_point(context, position).x + offset_x_;
  // At 20 pixels the gap is 5: a left edge at 90 against a right edge at 100 moves an offset of
  // -10 to 5, which puts the edge at 105.
  if (left < other_right + gap) offset_x_ = std::ceil(offset_x_ + other_right + gap - left);
}

void font_text_t::measure() {
  // The same mask as in draw_font_text, so that the text is measured with the flags it is drawn
  // with.
  font_->flags = static_cast<DWORD>(draw_flags) & ~DWORD{7};
  const std::shared_ptr<D3DFont_UserIcon> previous_icons = font_->user_icon;
  font_->user_icon = icons;
  const D3DXVECTOR2 size = font_->MeasureString(text_.str());
  font_->user_icon = previous_icons;
  const float w = std::ceil(size.x), h = std::ceil(size.y);
  width_ = w;
  const float m = font_->Shared() ? static_cast<float>(font_->Shared()->CellHeight()) : 0.0f;
  offset_x_ = horizontal == -1 ? 0.0f : horizontal == 0 ? -w * 0.5f : -w;
  // With m 24 and h 32 the offset is -6 for -1, -15 for 0, -22 for 1 and -26 for other values.
  if (vertical == -1)
    offset_y_ = -m * 0.25f;
  else if (vertical == 0)
    offset_y_ = -(m * 0.25f + h * 0.625f * 0.45f);
  else if (vertical == 1)
    offset_y_ = -(m * 0.25f + h * 0.625f * 0.8f);
  else
    offset_y_ = -(m * 0.25f + h * 0.625f);
  aligned_offset_x_ = round_half_even(offset_x_);
  offset_y_ = round_half_even(offset_y_);
}

void font_text_t::draw(draw::context_t& context) {
  const D3DCOLOR c = scale_alpha(color, alpha * context.alpha);
  if (alpha_byte(c) == 0 || !font_) return;
  menu2::texture_scope_t texture;  // kept, put back at the end
  graphic::fvf_keeper_t fvf;
  const std::shared_ptr<D3DFont_UserIcon> previous_icons = font_->user_icon;
  font_->user_icon = icons;
  const D3DXVECTOR2 p = transform_point(context, position);
  draw_font_text(*font_, round_half_even(offset_x_ + p.x), round_half_even(offset_y_ + p.y), c, outline_kind,
                 outline_color, draw_flags, text_);
  font_->user_icon = previous_icons;
}

std::shared_ptr<font_text_t> make_font_text(int font_size, const D3DXVECTOR2& position) {
  return std::make_shared<font_text_t>(font_size, position, 0xFFFFFFFF, 1.0);
}

void draw_font_text(D3DFont& font, float x, float y, D3DCOLOR color, std::int32_t outline_kind, D3DCOLOR outline_color,
                    std::int32_t flags, const basic_string_t<char>& text) {
  if (text.empty() || alpha_byte(color) == 0) return;
  const char* begin = text.c_str();
  const char* end = begin + text.size();
  // Saved before the outline is drawn, so the caller's values come back whatever the pattern
  // leaves in the font.
  const DWORD saved_flags = font.flags;
  const D3DCOLOR saved_color = font.color;
  if (outline_kind >= 1 && outline_kind <= 3 && alpha_byte(outline_color) != 0) {
    const int cell = font.Shared() ? font.Shared()->CellHeight() : 0;
    if (outline_pattern_t* pattern = outline_pattern(outline_kind, cell))
      pattern->draw(font, x, y, color, outline_color, static_cast<DWORD>(flags), begin, end);
  }
  font.flags = static_cast<DWORD>(flags) & ~DWORD{7};
  font.color = color;
  font.DrawAt(x, y, begin, end);
  font.flags = saved_flags;
  font.color = saved_color;
}

}  // namespace sorvane::widget
