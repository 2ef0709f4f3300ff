/*
 * Turns a font description into a fixed 68-byte key and reads it back. Integers pass through Put32
 * and Get32 with the lowest byte first, so the bytes depend neither on the machine's byte order
 * nor on struct padding. The encoder and the decoders must keep the same offsets: five 32-bit
 * values from 0, eight single bytes from 20, the face from 28, the factor's bits at 60 and the
 * flags at 64.
 */
#include "device/font/font_description.h"

#include <cstring>

namespace sorvane::font {
namespace {

void Put32(std::uint8_t* out, std::uint32_t value) {
  out[0] = static_cast<std::uint8_t>(value);
  out[1] = static_cast<std::uint8_t>(value >> 8);
  out[2] = static_cast<std::uint8_t>(value >> 16);
  out[3] = static_cast<std::uint8_t>(value >> 24);
}

std::uint32_t Get32(const std::uint8_t* in) {
  return static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
         (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
}

}  // namespace

DescriptionKey EncodeDescription(const D3DFontDesc& desc) {
  // The zero fill matters: a face shorter than its 32-byte field leaves the rest zero, so equal
  // names give equal keys.
  DescriptionKey key{};
  const LOGFONTA& lf = desc.logfont;
  std::uint8_t* p = key.data();
  Put32(p + 0, static_cast<std::uint32_t>(lf.lfHeight));
  Put32(p + 4, static_cast<std::uint32_t>(lf.lfWidth));
  Put32(p + 8, static_cast<std::uint32_t>(lf.lfEscapement));
  Put32(p + 12, static_cast<std::uint32_t>(lf.lfOrientation));
  Put32(p + 16, static_cast<std::uint32_t>(lf.lfWeight));
  p[20] = lf.lfItalic;
  p[21] = lf.lfUnderline;
  p[22] = lf.lfStrikeOut;
  p[23] = lf.lfCharSet;
  p[24] = lf.lfOutPrecision;
  p[25] = lf.lfClipPrecision;
  p[26] = lf.lfQuality;
  p[27] = lf.lfPitchAndFamily;
  // The face is compared up to its zero: bytes after it do not make another font.
  const std::string face = FaceName(lf);
  std::memcpy(p + 28, face.data(), face.size());
  // The factor is stored by its bit pattern, not its value, so 0.0f and -0.0f give different keys.
  std::uint32_t factor_bits = 0;
  std::memcpy(&factor_bits, &desc.factor, sizeof factor_bits);
  Put32(p + 60, factor_bits);
  Put32(p + 64, desc.flags);
  return key;
}

bool DecodeLogFont(const std::uint8_t* bytes, std::size_t size, LOGFONTA* logfont) {
  // On failure the caller's struct is left untouched; the result is built in a local and copied
  // out at the end.
  if (bytes == nullptr || size < kLogFontBytes) return false;
  LOGFONTA lf{};
  lf.lfHeight = static_cast<LONG>(Get32(bytes + 0));
  lf.lfWidth = static_cast<LONG>(Get32(bytes + 4));
  lf.lfEscapement = static_cast<LONG>(Get32(bytes + 8));
  lf.lfOrientation = static_cast<LONG>(Get32(bytes + 12));
  lf.lfWeight = static_cast<LONG>(Get32(bytes + 16));
  lf.lfItalic = bytes[20];
  lf.lfUnderline = bytes[21];
  lf.lfStrikeOut = bytes[22];
  lf.lfCharSet = bytes[23];
  lf.lfOutPrecision = bytes[24];
  lf.lfClipPrecision = bytes[25];
  lf.lfQuality = bytes[26];
  lf.lfPitchAndFamily = bytes[27];
  std::memcpy(lf.lfFaceName, bytes + 28, 32);
  // A stored face that fills its 32 bytes loses the last one, so the name is terminated for later
  // readers.
  lf.lfFaceName[31] = '\0';
  *logfont = lf;
  return true;
}

bool DecodeDescription(const std::uint8_t* bytes, std::size_t size, D3DFontDesc* desc) {
  D3DFontDesc out;
  if (!DecodeLogFont(bytes, size, &out.logfont)) return false;
  if (size >= kDescriptionBytes) {
    const std::uint32_t factor_bits = Get32(bytes + 60);
    std::memcpy(&out.factor, &factor_bits, sizeof out.factor);
    out.flags = Get32(bytes + 64);
  }
  *desc = out;
  return true;
}

std::string FaceName(const LOGFONTA& logfont) {
  const std::size_t length = strnlen(logfont.lfFaceName, sizeof logfont.lfFaceName - 1);
  return std::string(logfont.lfFaceName, length);
}

void SetFaceName(LOGFONTA* logfont, const char* face_cp932) {
  // Clearing first supplies the terminator, since at most 31 bytes are copied after it. A null
  // face leaves an empty name.
  std::memset(logfont->lfFaceName, 0, sizeof logfont->lfFaceName);
  if (face_cp932 != nullptr) {
    std::strncpy(logfont->lfFaceName, face_cp932, sizeof logfont->lfFaceName - 1);
  }
}

}  // namespace sorvane::font
