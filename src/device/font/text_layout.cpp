/*
 * Walks the markup tokens of a run with a pen: characters and icons add quads and move the pen,
 * line feeds start a new line, and tags change the colour, angle or offset for what follows,
 * across line breaks too. The pen moves the same whether or not quads are made, so measuring and
 * drawing agree.
 */
#include "device/font/text_layout.h"

#include <algorithm>
#include <cmath>

#include "device/font/font_flags.h"
#include "device/font/text_markup.h"
#include "device/font/user_icon.h"

namespace sorvane::font {

DWORD CombineTagColour(DWORD tag, DWORD drawing) {
  // Adding 127 rounds to the nearest: 200 and 150 give 30127 / 255 = 118, and an alpha of 255
  // leaves the other unchanged.
  const DWORD alpha = ((tag >> 24) * (drawing >> 24) + 127) / 255;
  return (alpha << 24) | (tag & 0x00FFFFFFu);
}

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

struct Pen {
  float x = 0;
  float line_top = 0;
  float widest = 0;
  int line = 0;
};

}  // namespace

void LayoutText(GlyphSource& font, const char* begin, const char* end, const LayoutStyle& style, bool make_quads,
                TextLayout* out) {
  *out = TextLayout{};
  // Set before the early return, so an empty run hands back the drawing colour, with 0 lines.
  out->end_colour = style.colour;
  if (begin == nullptr || end == nullptr || begin >= end) return;
  const FontMetrics& m = font.Metrics();
  const float sx = style.scale_x;
  const float sy = style.scale_y;
  const bool snap = (style.flags & kFlagSnapGlyphs) != 0;
  const bool plain = (style.flags & kFlagPlainColour) != 0;
  const bool fixed = (style.flags & kFlagFixedPitch) != 0;
  DWORD colour = style.colour;
  float angle = 0, shift_x = 0, shift_y = 0;
  Pen pen;
  out->lines = 1;

  // Reads the current angle, offset and pen, so it must run before pen.x moves past the piece: the
  // pivot is the middle of the piece's cell.
  auto place = [&](TextQuad quad, float advance) {
    quad.left += shift_x;
    quad.right += shift_x;
    quad.top += shift_y;
    quad.bottom += shift_y;
    if (snap) {
      // Moves the whole quad to keep its size: 10.4 to 18.9 becomes 10 to 18.5.
      const float dx = std::round(quad.left) - quad.left;
      const float dy = std::round(quad.top) - quad.top;
      quad.left += dx, quad.right += dx, quad.top += dy, quad.bottom += dy;
    }
    quad.angle = angle;
    quad.pivot_x = pen.x + advance * 0.5f + shift_x;
    quad.pivot_y = pen.line_top + m.cell_height * sy * 0.5f + shift_y;
    out->quads.push_back(quad);
  };

  MarkupReader reader(begin, end);
  MarkupToken token;
  while (reader.Next(&token)) {
    switch (token.kind) {
      case MarkupKind::kNewLine:
        pen.widest = std::max(pen.widest, pen.x);
        pen.x = 0;
        ++pen.line;
        pen.line_top = static_cast<float>(pen.line) * m.line_height * sy;
        ++out->lines;
        break;
      case MarkupKind::kColour:
        // Combined with the style's colour and not the running one, so the alphas of successive
        // tags do not multiply up.
        if (!plain) colour = CombineTagColour(token.colour, style.colour);
        break;
      case MarkupKind::kColourReset:
        colour = style.colour;
        break;
      case MarkupKind::kAngle:
        angle = token.angle * kDegrees;
        shift_x = token.dx * sx;
        shift_y = token.dy * sy;
        break;
      case MarkupKind::kAngleReset:
        angle = shift_x = shift_y = 0;
        break;
      case MarkupKind::kIcon: {
        const D3DFont_UserIcon* icons = style.icons;
        if (icons == nullptr || icons->cell_width <= 0 || icons->cell_height <= 0) break;
        float w = static_cast<float>(icons->cell_width) * sx;
        float h = static_cast<float>(icons->cell_height) * sy;
        if (style.flags & kFlagFitIcons) {
          // A 32 × 16 cell in a 20 pixel line box becomes 40 × 20; scale_x plays no part.
          h = m.cell_height * sy;
          w = h * static_cast<float>(icons->cell_width) / static_cast<float>(icons->cell_height);
        }
        TextQuad quad;
        const bool drawn =
            make_quads && (style.flags & kFlagHideIcons) == 0 && icons->sheet.texture != nullptr &&
            icons->CellRect(token.icon, &quad.src_left, &quad.src_top, &quad.src_right, &quad.src_bottom);
        if (drawn) {
          quad.page = kIconPage;
          quad.left = pen.x;
          quad.right = pen.x + w;
          quad.top = pen.line_top + (m.cell_height * sy - h) * 0.5f;
          quad.bottom = quad.top + h;
          // Replaces the RGB with white and keeps the running alpha, so colour tags affect an
          // icon's alpha alone.
          quad.colour = plain ? colour : ((colour & 0xFF000000u) | 0x00FFFFFFu);
          place(quad, w);
        }
        // Runs for icons that are not drawn too, so hidden or missing cells keep their room.
        pen.x += w;
        break;
      }
      case MarkupKind::kChar: {
        const float natural = font.Advance(token.code);
        float cell = natural;
        if (fixed) cell = token.double_byte ? m.pixel_height : m.pixel_height * 0.5f;
        const float advance = cell * sx;
        if (make_quads) {
          const GlyphImage image = font.Image(token.code);
          if (image.page >= 0) {
            TextQuad quad;
            quad.page = image.page;
            quad.src_left = static_cast<float>(image.x);
            quad.src_top = static_cast<float>(image.y);
            quad.src_right = static_cast<float>(image.x + image.width);
            quad.src_bottom = static_cast<float>(image.y + image.height);
            // A 10 pixel glyph in a 12 pixel fixed cell moves 1 pixel right; one wider than its
            // cell overhangs both sides equally. Without fixed pitch this is 0.
            const float centre = (cell - natural) * 0.5f;
            const float origin = snap ? std::round(pen.x) : pen.x;
            quad.left = origin + (image.left + centre) * sx;
            quad.right = quad.left + static_cast<float>(image.width) * sx;
            quad.top = pen.line_top + (m.ascent - image.top) * sy;
            quad.bottom = quad.top + static_cast<float>(image.height) * sy;
            quad.colour = colour;
            place(quad, advance);
          }
        }
        pen.x += advance;
        break;
      }
    }
  }
  // The last line has no line feed to record its width.
  out->width = std::max(pen.widest, pen.x);
  out->height = static_cast<float>(out->lines) * m.line_height * sy;
  if (style.flags & kFlagWholePixels) {
    out->width = std::ceil(out->width);
    out->height = std::ceil(out->height);
  }
  out->end_x = pen.x;
  out->end_y = pen.line_top;
  out->end_colour = colour;
}

}  // namespace sorvane::font
