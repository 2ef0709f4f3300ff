/*
 * Shows a number as a row of image boxes, one for each glyph found in the font's table. The
 * setters only store values and bump the content revision; prepare does the work in stages, from
 * codes to boxes, then positions, then colours. Each stage that runs forces the later ones,
 * because new boxes start at the origin with default settings. Drawing uses the boxes as the last
 * prepare left them.
 */
#include "widget/text/image_text.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/numbers.h"
#include "device/d3d/graphic_scopes.h"

namespace sorvane::widget {

image_text_t::image_text_t(std::int32_t font_id, const D3DXVECTOR2& p, float s, double a)
    : table_(glyph_table(font_id)), kerning_(kerning_table(font_id)) {
  position = p;
  scale = s;
  alpha = a;
  color = 0xFFFFFFFF;
  round = false;
  horizontal = 0;
  vertical = 0;
}

image_text_t::number_t& image_text_t::number() {
  if (!number_) number_ = std::make_unique<number_t>();
  return *number_;
}

// An unchanged value leaves the revision alone, so setting the same number every frame does not
// rebuild the boxes.
image_text_t& image_text_t::set_number(std::uint32_t value) {
  number_t& n = number();
  if (n.value != value) {
    n.value = value;
    bump_content();
  }
  return *this;
}

image_text_t& image_text_t::set_code(std::int32_t number_t::*slot, std::int32_t code) {
  number_t& n = number();
  if (n.*slot != code) {
    n.*slot = code;
    bump_content();
  }
  return *this;
}

image_text_t& image_text_t::set_prefix_10() { return set_code(&number_t::prefix, 10); }

image_text_t& image_text_t::set_suffix_10() { return set_code(&number_t::suffix, 10); }

std::vector<std::int32_t> image_text_t::number_codes(const number_t& number) {
  std::vector<std::int32_t> codes;
  if (number.prefix != -1) codes.push_back(number.prefix);
  const std::size_t first_digit = codes.size();
  std::uint32_t v = number.value;
  do {
    // Digits come out lowest first, so each goes in front of the earlier ones but behind the
    // prefix: 120 with prefix 10 grows from 10 to 10 0, 10 2 0 and 10 1 2 0. The do loop lets 0
    // yield one digit.
    codes.insert(codes.begin() + static_cast<std::ptrdiff_t>(first_digit), static_cast<std::int32_t>(v % 10));
    v /= 10;
  } while (v != 0);
  if (number.suffix != -1) codes.push_back(number.suffix);
  return codes;
}

void image_text_t::rebuild_glyphs() {
  if (number_) codes_ = number_codes(*number_);
  glyph_list_.clear();
  total_ = 0.0f;
  top_ = FLT_MAX;
  bottom_ = -FLT_MAX;
  std::int32_t previous = -1;
  for (const std::int32_t code : codes_) {
    if (code >= 0 && static_cast<std::size_t>(code) < table_->size()) {
      const glyph_entry_t& entry = (*table_)[static_cast<std::size_t>(code)];
      const data::image_record_t record = data::find_image_record(entry.image_id);
      if (record) {
        const float height = record.bottom() - record.top();
        // Without an anchor the picture is centred on the line: a height of 30 gives a top of -15
        // and a bottom of 15.
        const float glyph_top = std::isnan(record.anchor_y()) ? -height * 0.5f : record.anchor_y();
        top_ = std::min(top_, glyph_top);
        bottom_ = std::max(bottom_, glyph_top + height);
      }
      float kerning = 0.0f;
      if (auto by_previous = kerning_->find(previous); by_previous != kerning_->end()) {
        if (auto pair = by_previous->second.find(code); pair != by_previous->second.end()) kerning = pair->second;
      }
      auto box = std::make_shared<image_box_t>(record, D3DXVECTOR2(0.0f, 0.0f), 1.0f, 1.0);
      box->set_round(round);
      // The entry pointer leads into the table that table_ keeps alive.
      glyph_list_.push_back(glyph_t{kerning, &entry, std::move(box)});
      total_ += entry.advance + kerning;
    }
    // Set for a skipped code too, so the next glyph is kerned against the code before it in the
    // number, drawn or not.
    previous = code;
  }
  // The last glyph counts with its width instead of its advance: advances of 20 and 20, a kerning
  // of -1 and a last width of 18 give 39 - 2 = 37.
  if (!glyph_list_.empty()) total_ += glyph_list_.back().entry->width - glyph_list_.back().entry->advance;
}

void image_text_t::lay_out() {
  if (glyph_list_.empty()) return;
  const float s = scale, px = position.x, py = position.y;
  float x0 = round_half_even(px);
  // Moves the rounded x 0.15 off the whole pixel, towards the fraction that was rounded away: 10.7
  // becomes 10.85 and 10.2 becomes 10.15.
  x0 = x0 > px ? x0 - 0.15f : x0 + 0.15f;
  const float first_left = glyph_list_.front().entry->left, last_left = glyph_list_.back().entry->left;
  if (horizontal == -1)
    x0 += first_left * s;
  else if (horizontal == 0)
    x0 -= (total_ * 0.5f - (last_left + first_left) * 0.5f) * s;
  else
    x0 -= (total_ - last_left) * s;
  float y0;
  if (vertical == -1)
    y0 = py - s * top_;
  else if (vertical == 0)
    y0 = py - ((bottom_ - top_) * 0.5f + top_) * s;
  else if (vertical == 1)
    y0 = py;
  else
    y0 = py - bottom_ * s;
  y0 = round_half_even(y0);
  for (glyph_t& g : glyph_list_) {
    const float x = s * g.kerning + x0;
    g.box->set_position(D3DXVECTOR2(x, y0)).set_scale(D3DXVECTOR2(s, s));
    x0 = x + g.entry->advance * s;
  }
}

void image_text_t::prepare(draw::context_t& context) {
  bool force = false;
  if (content_.take(content_revision)) {
    rebuild_glyphs();
    force = true;
  }
  // take stands first so that it runs even when force is set.
  if (layout_.take(layout_revision) || force) {
    lay_out();
    force = true;
  }
  if (color_.take(color_revision) || force)
    for (glyph_t& g : glyph_list_) g.box->set_color(color).set_alpha(alpha);
  for (glyph_t& g : glyph_list_) g.box->prepare(context);
}

void image_text_t::draw(draw::context_t& context) {
  if (round) {
    for (glyph_t& g : glyph_list_) g.box->draw(context);
    return;
  }
  // Both keepers are named locals so that they last until the final box is drawn.
  graphic::sampler_state_keeper_t mag(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  graphic::sampler_state_keeper_t min(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  for (glyph_t& g : glyph_list_) g.box->draw(context);
}

}  // namespace sorvane::widget
