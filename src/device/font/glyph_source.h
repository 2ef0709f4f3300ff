// What text layout needs of a font: its vertical metrics, the advance of a character, and where a
// character's picture lies in the glyph pages. The glyph object of a font answers it from FreeType;
// tests answer it with fixed numbers.
#pragma once

namespace sorvane::font {

struct FontMetrics {
  float pixel_height = 0;  // the height the description asked for, in pixels
  float nominal_size = 0;  // the em size glyphs are rasterised at
  float ascent = 0;        // baseline below the top of a line
  float cell_height = 0;   // ascent + descent: the height of one line's box
  float line_height = 0;   // the distance from one line to the next
};

struct GlyphImage {
  int page = -1;     // glyph page holding the picture; -1: nothing to draw (a space)
  int x = 0, y = 0;  // top-left of the picture in the page
  int width = 0, height = 0;
  float left = 0;  // picture's left edge right of the pen
  float top = 0;   // picture's top edge above the baseline
};

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  virtual const FontMetrics& Metrics() const = 0;
  // Horizontal advance of a character in pixels (no picture is made).
  virtual float Advance(char32_t code) = 0;
  // The character's picture, made into a page on first use.
  virtual GlyphImage Image(char32_t code) = 0;
};

}  // namespace sorvane::font
