// font_text_t: a line of text drawn with a menu font at a position, aligned on it, with an optional
// shadow or outline and inline icons. The font's pixel size follows the scale of the drawing
// transform; fonts of one pixel size are shared by every font text while one holds them.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/basic_string.h"
#include "core/scene/draw.h"
#include "device/font/d3d_font.h"
#include "device/font/user_icon.h"
#include "widget/base/properties.h"

namespace sorvane::widget {

class font_text_t : public draw::node_t,
                    public writable_position_t<font_text_t>,
                    public writable_align_t<font_text_t>,
                    public writable_color_t<font_text_t> {
 public:
  // What every font text shares: the last transform seen and its parts, and the fonts by pixel size.
  struct data_t {
    graphic::matrix_ptr transform = graphic::identity_matrix();
    D3DXVECTOR3 translation{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 scale{1.0f, 1.0f, 1.0f};
    D3DXQUATERNION rotation{0.0f, 0.0f, 0.0f, 1.0f};
    float effective_scale = 1.0f;
    std::map<std::uint32_t, std::weak_ptr<D3DFont>> fonts;
  };
  static std::shared_ptr<data_t> shared_data();

  font_text_t(int font_size, const D3DXVECTOR2& position, D3DCOLOR color, double alpha);
  font_text_t(const font_text_t&) = delete;
  font_text_t& operator=(const font_text_t&) = delete;

  // Stores a text that differs (as bytes; empty counts as "") and bumps the content revision.
  font_text_t& set_text(const basic_string_t<char>& text);
  font_text_t& set_text(const char* text);
  // printf-style; the result has no length limit.
  font_text_t& format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  font_text_t& vformat(const char* format, va_list args);

  void prepare(draw::context_t& context) override;
  void draw(draw::context_t& context) override;

  // Keeps this text's left edge clear of `other`'s right edge (a text beside it in the same panel,
  // prepared before it): when its alignment would put it into `other`, it starts a quarter of its
  // font's size right of `other` instead. A number right-aligned beside its label stays readable
  // however long either is.
  void keep_clear_of(std::weak_ptr<const font_text_t> other) { clear_of_ = std::move(other); }

  const basic_string_t<char>& text() const { return text_; }
  const std::shared_ptr<D3DFont>& font() const { return font_; }
  std::uint32_t font_pixel_size() const { return pixel_size_; }
  float offset_x() const { return offset_x_; }
  float offset_y() const { return offset_y_; }

  // Plain fields the owner sets before the first prepare.
  std::uint32_t font_size;
  std::int32_t outline_kind = 0;  // 0 none, 1 shadow, 2 outline, 3 thick outline
  D3DCOLOR outline_color = 0xFF000000;
  std::int32_t draw_flags = 0x10C00;
  std::shared_ptr<D3DFont_UserIcon> icons;

 private:
  // Measures the text and sets its offsets from its alignment.
  void measure();
  // Moves the text right of the one it keeps clear of, when it reaches into it.
  void keep_clear(draw::context_t& context);

  std::shared_ptr<data_t> data_;
  bool transform_changed_ = true;
  revision_cache_t layout_{layout_revision};
  revision_cache_t content_{content_revision};
  basic_string_t<char> text_;
  float offset_x_ = 0.0f, offset_y_ = 0.0f;
  float aligned_offset_x_ = 0.0f;  // offset_x_ before keep_clear_of moved it
  float width_ = 0.0f;             // of the text as measured, in pixels
  std::weak_ptr<const font_text_t> clear_of_;
  std::shared_ptr<D3DFont> font_;
  std::uint32_t pixel_size_ = 0;
};

std::shared_ptr<font_text_t> make_font_text(int font_size, const D3DXVECTOR2& position);
inline std::shared_ptr<font_text_t> make_font_text_fwd(int font_size, const D3DXVECTOR2& position) {
  return make_font_text(font_size, position);
}

// Draws a text with its outline pass (kinds 1 to 3 with an outline colour that is not transparent)
// and then the text itself, at whole-pixel (x, y).
void draw_font_text(D3DFont& font, float x, float y, D3DCOLOR color, std::int32_t outline_kind, D3DCOLOR outline_color,
                    std::int32_t flags, const basic_string_t<char>& text);

}  // namespace sorvane::widget
