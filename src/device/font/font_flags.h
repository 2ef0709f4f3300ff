// The bits of a font's flag word (written down in docs/formats.md). Bits not named here have no
// effect and are kept as given.
#pragma once

#include "platform/win_types.h"

namespace sorvane::font {

// Pen positions of glyphs rounded to whole pixels (crisp text at a whole-pixel origin).
constexpr DWORD kFlagSnapGlyphs = 0x1;
// The run's origin (x, y plus each offset) rounded to whole pixels.
constexpr DWORD kFlagSnapOrigin = 0x2;
// Glyph-object flag 2: kept in the description; callers may test it, the drawer gives it no meaning.
constexpr DWORD kFlagGlyphObject2 = 0x4;
// One colour: colour tags are read but the whole run (icons too) takes the drawing colour.
// Outline, shadow and mask passes draw with it.
constexpr DWORD kFlagPlainColour = 0x100;
// Icons keep their place but are not drawn.
constexpr DWORD kFlagHideIcons = 0x200;
// Icons fitted to the line: drawn as high as the font's cell, width by the sheet's cell proportions.
// Without it an icon is drawn at the sheet's cell size (times the scale).
constexpr DWORD kFlagFitIcons = 0x800;
// Measured width and height rounded up to whole pixels.
constexpr DWORD kFlagWholePixels = 0x10000;
// Fixed pitch: a single-byte character takes half the pixel height, a double-byte one the whole
// pixel height, each glyph centred in its cell.
constexpr DWORD kFlagFixedPitch = 0x2000000;

}  // namespace sorvane::font
