// image_text_t: a number shown with the glyph pictures of a picture font (btChCode): the digits of
// the value, most significant first, optionally framed by a prefix and a suffix glyph, laid out with
// each glyph's advance and the font's kerning and aligned on the visible extent of the glyphs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/scene/draw.h"
#include "widget/base/properties.h"
#include "widget/image/image_box.h"
#include "widget/text/glyph_table.h"

namespace sorvane::widget {

class image_text_t : public draw::node_t,
                     public writable_position_t<image_text_t>,
                     public writable_scale_t<image_text_t, float>,
                     public writable_align_t<image_text_t>,
                     public writable_color_t<image_text_t>,
                     public writable_round_t<image_text_t> {
 public:
  struct number_t {
    std::uint32_t value = 0xFFFFFFFFu;
    std::int32_t prefix = -1;
    std::int32_t suffix = -1;
  };
  struct glyph_t {
    float kerning = 0.0f;  // before the glyph
    const glyph_entry_t* entry = nullptr;
    std::shared_ptr<image_box_t> box;
  };

  image_text_t(std::int32_t font_id, const D3DXVECTOR2& position, float scale, double alpha);
  image_text_t(const image_text_t&) = delete;
  image_text_t& operator=(const image_text_t&) = delete;

  image_text_t& set_number(std::uint32_t value);
  image_text_t& set_prefix_10();
  image_text_t& set_suffix_10();

  void prepare(draw::context_t& context) override;
  void draw(draw::context_t& context) override;

  // The glyph codes of a number block: prefix, decimal digits (0 gives one 0), suffix.
  static std::vector<std::int32_t> number_codes(const number_t& number);

  const std::vector<glyph_t>& glyphs() const { return glyph_list_; }
  // The number shown (0xFFFFFFFF before the first set_number).
  std::uint32_t shown_number() const { return number_ ? number_->value : 0xFFFFFFFFu; }
  float total_advance() const { return total_; }
  float glyph_top() const { return top_; }
  float glyph_bottom() const { return bottom_; }

 private:
  number_t& number();
  image_text_t& set_code(std::int32_t number_t::*slot, std::int32_t code);
  void rebuild_glyphs();
  void lay_out();

  revision_cache_t layout_{layout_revision};
  revision_cache_t color_{color_revision};
  revision_cache_t content_{content_revision};
  glyph_table_ptr table_;
  kerning_table_ptr kerning_;
  std::vector<std::int32_t> codes_;
  std::unique_ptr<number_t> number_;
  float total_ = 0.0f;
  float top_ = 0.0f;
  float bottom_ = 0.0f;
  std::vector<glyph_t> glyph_list_;
};

}  // namespace sorvane::widget
