// The description a font is made from: the 60-byte LOGFONTA, then the outline weight (a float) and
// the 32-bit flag word. Fonts made from equal descriptions share one glyph object and so its glyph
// pages; the 68 bytes, written little-endian field by field, are the key under which they meet.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win_types.h"

struct D3DFontDesc {
  LOGFONTA logfont{};
  float factor = 0.0f;  // outline weight: strength by which glyph outlines are thickened (see docs)
  DWORD flags = 0;      // flag word (see D3DFontFlags); also the handle's first flag word
};

namespace sorvane::font {

constexpr std::size_t kLogFontBytes = 60;
constexpr std::size_t kDescriptionBytes = 68;

using DescriptionKey = std::array<std::uint8_t, kDescriptionBytes>;

// The largest font height in pixels, either sign (the glyphs' em size is capped there too). A font
// asked for beyond it is made at this height, so no height (INT_MIN included) overflows when a
// caller takes its magnitude.
constexpr LONG kMaxFontHeight = 1024;

// The stored form, little-endian, field by field.
DescriptionKey EncodeDescription(const D3DFontDesc& desc);
// Reads a stored description; false when fewer than 60 bytes are given. With 60 to 67 bytes the
// factor and flag word read as 0 (a plain LOGFONTA).
bool DecodeDescription(const std::uint8_t* bytes, std::size_t size, D3DFontDesc* desc);
bool DecodeLogFont(const std::uint8_t* bytes, std::size_t size, LOGFONTA* logfont);

// The face name of a LOGFONTA up to its zero (at most 31 bytes), CP932.
std::string FaceName(const LOGFONTA& logfont);
void SetFaceName(LOGFONTA* logfont, const char* face_cp932);

}  // namespace sorvane::font
