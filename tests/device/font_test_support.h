// A glyph source with round numbers, so layout can be checked by hand: single-byte characters advance
// 10 pixels, others 20; every picture is 8 × 12 at (1, 14) above the baseline, on page 0, with its
// character code as its source x (so a quad tells which character it shows).
#pragma once

#include <string>

#include "core/codepage.h"
#include "device/font/glyph_source.h"

namespace font_test {

class FixedGlyphs final : public sorvane::font::GlyphSource {
 public:
  FixedGlyphs() {
    metrics_.pixel_height = 20;
    metrics_.nominal_size = 20;
    metrics_.ascent = 16;
    metrics_.cell_height = 20;
    metrics_.line_height = 22;
  }
  const sorvane::font::FontMetrics& Metrics() const override { return metrics_; }
  float Advance(char32_t code) override { return code < 0x80 ? 10.0f : 20.0f; }
  sorvane::font::GlyphImage Image(char32_t code) override {
    sorvane::font::GlyphImage image;
    if (code == U' ') return image;
    image.page = 0;
    image.x = static_cast<int>(code);
    image.width = 8;
    image.height = 12;
    image.left = 1;
    image.top = 14;
    return image;
  }

 private:
  sorvane::font::FontMetrics metrics_;
};

// CP932 bytes of a text written here as UTF-16.
inline std::string Cp932(const std::u16string& text) { return sorvane::wide_to_multibyte(text); }

}  // namespace font_test
