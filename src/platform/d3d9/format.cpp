/*
 * Keeps the per-format facts, such as texel size, depth or colour and stencil bits, and the two
 * row converters between a format's bytes and RGBA8. FormatBytes is the base of the rest: a size
 * of 0 marks a format as unsupported, FormatUsable refuses it, and the converters step through
 * rows by that size. The converters work one texel at a time, with Bits rescaling packed channels
 * and Half and FromHalf handling 16-bit floats. Nothing here keeps state, and the caller must
 * supply rows long enough for the width.
 */
#include "platform/d3d9/format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace d3d9 {

// Rows are laid out with this size and no padding, so five texels of D3DFMT_R8G8B8 take 15 bytes.
// A format added here also needs a case in both row converters, or it is written as zeros and read
// back as opaque black. A depth format needs its entry in IsDepthFormat and, with stencil, in
// StencilBits too.
UINT FormatBytes(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_R32F:
    case D3DFMT_G16R16F:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D32:
      return 4;
    case D3DFMT_R8G8B8:
      return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8L8:
    case D3DFMT_R16F:
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D15S1:
      return 2;
    case D3DFMT_A8:
    case D3DFMT_L8:
      return 1;
    case D3DFMT_A16B16G16R16F:
      return 8;
    default:
      return 0;
  }
}

bool IsDepthFormat(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D15S1:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D32:
      return true;
    default:
      return false;
  }
}

bool FormatUsable(DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format) {
  if (FormatBytes(format) == 0) return false;
  if (type != D3DRTYPE_SURFACE && type != D3DRTYPE_TEXTURE && type != D3DRTYPE_CUBETEXTURE) return false;
  // The depth-stencil usage bit decides which family of formats is accepted, and asking for it
  // together with the render-target bit is refused.
  if (usage & D3DUSAGE_DEPTHSTENCIL) return IsDepthFormat(format) && !(usage & D3DUSAGE_RENDERTARGET);
  return !IsDepthFormat(format);
}

UINT StencilBits(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_D24S8:
      return 8;
    case D3DFMT_D24X4S4:
      return 4;
    case D3DFMT_D15S1:
      return 1;
    default:
      return 0;
  }
}

namespace {

// Packs a float into a 16-bit float by moving the exponent from bias 127 to bias 15 and cutting
// the mantissa to ten bits without rounding. For 0.5 the exponent becomes 126 - 127 + 15 = 14,
// which gives 0x3800. Values below the smallest normal half become a zero of the same sign; values
// of 65536 and more, and NaN, become infinity.
std::uint16_t Half(float f) {
  std::uint32_t x;
  std::memcpy(&x, &f, 4);
  const std::uint32_t sign = (x >> 16) & 0x8000u;
  const int exp = static_cast<int>((x >> 23) & 0xFF) - 127 + 15;
  const std::uint32_t mant = x & 0x7FFFFFu;
  if (exp <= 0) return static_cast<std::uint16_t>(sign);
  if (exp >= 31) return static_cast<std::uint16_t>(sign | 0x7C00u);
  return static_cast<std::uint16_t>(sign | (static_cast<std::uint32_t>(exp) << 10) | (mant >> 13));
}

// Widens a half exactly. A zero exponent means zero or a subnormal, worth the mantissa times
// 2^-24; exponent 31 becomes 255, so infinity and NaN stay what they are. Otherwise the bias moves
// back: 0x3C00 has exponent 15, which becomes 127, the value 1.0.
float FromHalf(std::uint16_t h) {
  const std::uint32_t sign = (h & 0x8000u) << 16;
  const std::uint32_t exp = (h >> 10) & 0x1F;
  const std::uint32_t mant = h & 0x3FFu;
  if (exp == 0) return (sign ? -1.0f : 1.0f) * std::ldexp(static_cast<float>(mant), -24);
  std::uint32_t x = sign | ((exp == 31 ? 255u : exp - 15 + 127) << 23) | (mant << 13);
  float f;
  std::memcpy(&f, &x, 4);
  return f;
}

// Rescales a channel from one bit width to another, rounding to the nearest step, so that 0 stays
// 0 and the largest value maps to the largest. Five bits to eight turns 16 into (16 * 255 + 15) /
// 31 = 132. The value must fit in `from` bits, or the result overruns its field.
unsigned Bits(unsigned value, unsigned from, unsigned to) {
  return (value * ((1u << to) - 1) + ((1u << from) - 1) / 2) / ((1u << from) - 1);
}

}  // namespace

void RowFromRGBA(D3DFORMAT format, const std::uint8_t* src, void* out, UINT width) {
  auto* dst = static_cast<std::uint8_t*>(out);
  // The pictures' usual formats in a loop of their own, which chooses no case per texel.
  if (std::endian::native == std::endian::little && (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8)) {
    // Bytes r g b a read as one little-endian word, written as b g r a: red and blue swap places.
    const std::uint32_t alpha = format == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u;
    for (UINT i = 0; i < width; ++i, src += 4, dst += 4) {
      std::uint32_t texel = 0;
      std::memcpy(&texel, src, 4);
      // Green and alpha stay in place while the outer colour bytes trade places: bytes 11 22 33 44
      // load as 0x44332211, become 0x44112233 and are stored as 33 22 11 44. For the X format the
      // OR forces alpha to 255.
      texel = (texel & 0xFF00FF00u) | ((texel >> 16) & 0xFFu) | ((texel & 0xFFu) << 16) | alpha;
      std::memcpy(dst, &texel, 4);
    }
    return;
  }
  // Byte-wise cases advance dst themselves and continue; the 16-bit packed cases fill w and break,
  // to be stored below the switch. A new case must do one or the other, or the row loses its step.
  for (UINT i = 0; i < width; ++i, src += 4) {
    const unsigned r = src[0], g = src[1], b = src[2], a = src[3];
    std::uint16_t w = 0;
    switch (format) {
      case D3DFMT_A8R8G8B8:
      case D3DFMT_X8R8G8B8:
        dst[0] = static_cast<std::uint8_t>(b);
        dst[1] = static_cast<std::uint8_t>(g);
        dst[2] = static_cast<std::uint8_t>(r);
        dst[3] = static_cast<std::uint8_t>(format == D3DFMT_X8R8G8B8 ? 0xFF : a);
        dst += 4;
        continue;
      case D3DFMT_A8B8G8R8:
      case D3DFMT_X8B8G8R8:
        dst[0] = static_cast<std::uint8_t>(r);
        dst[1] = static_cast<std::uint8_t>(g);
        dst[2] = static_cast<std::uint8_t>(b);
        dst[3] = static_cast<std::uint8_t>(format == D3DFMT_X8B8G8R8 ? 0xFF : a);
        dst += 4;
        continue;
      case D3DFMT_R8G8B8:
        dst[0] = static_cast<std::uint8_t>(b);
        dst[1] = static_cast<std::uint8_t>(g);
        dst[2] = static_cast<std::uint8_t>(r);
        dst += 3;
        continue;
      case D3DFMT_A8:
        *dst++ = static_cast<std::uint8_t>(a);
        continue;
      case D3DFMT_L8:
        *dst++ = static_cast<std::uint8_t>((r * 77 + g * 150 + b * 29 + 128) >> 8);
        continue;
      case D3DFMT_A8L8:
        // The weights add up to 256, so the shift by 8 divides by their sum and white stays 255.
        // Adding 128 rounds to nearest: pure red gives (255 * 77 + 128) >> 8 = 77.
        dst[0] = static_cast<std::uint8_t>((r * 77 + g * 150 + b * 29 + 128) >> 8);
        dst[1] = static_cast<std::uint8_t>(a);
        dst += 2;
        continue;
      case D3DFMT_R32F: {
        const float f = static_cast<float>(r) / 255.0f;
        std::memcpy(dst, &f, 4);
        dst += 4;
        continue;
      }
      case D3DFMT_R5G6B5:
        w = static_cast<std::uint16_t>((Bits(r, 8, 5) << 11) | (Bits(g, 8, 6) << 5) | Bits(b, 8, 5));
        break;
      case D3DFMT_A1R5G5B5:
      case D3DFMT_X1R5G5B5:
        // One bit of alpha is a threshold at half: 127 is stored as clear and 128 as set.
        w = static_cast<std::uint16_t>(((format == D3DFMT_X1R5G5B5 || a >= 128) ? 0x8000u : 0u) |
                                       (Bits(r, 8, 5) << 10) | (Bits(g, 8, 5) << 5) | Bits(b, 8, 5));
        break;
      case D3DFMT_A4R4G4B4:
      case D3DFMT_X4R4G4B4:
        w = static_cast<std::uint16_t>(((format == D3DFMT_X4R4G4B4 ? 15u : Bits(a, 8, 4)) << 12) |
                                       (Bits(r, 8, 4) << 8) | (Bits(g, 8, 4) << 4) | Bits(b, 8, 4));
        break;
      case D3DFMT_R16F:
        // Only red is kept. The cut mantissa costs less than an eighth of an 8-bit step in this
        // range, so RowToRGBA rounds back to the same red.
        w = Half(static_cast<float>(r) / 255.0f);
        break;
      // Formats without a conversion, depth formats among them, get zero bytes of the right size,
      // so the row still fills its full length.
      default: {
        const UINT n = FormatBytes(format);
        std::memset(dst, 0, n);
        dst += n;
        continue;
      }
    }
    // The low byte goes first whatever the machine's byte order, matching how RowToRGBA puts w
    // together.
    dst[0] = static_cast<std::uint8_t>(w & 0xFF);
    dst[1] = static_cast<std::uint8_t>(w >> 8);
    dst += 2;
  }
}

void RowToRGBA(D3DFORMAT format, const void* in, std::uint8_t* dst, UINT width) {
  const auto* src = static_cast<const std::uint8_t*>(in);
  for (UINT i = 0; i < width; ++i, dst += 4) {
    // Channels a format lacks keep these defaults: D3DFMT_A8 reads back as black with its alpha,
    // and colour formats without alpha as opaque.
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The second byte is read only for two-byte formats; with one-byte texels it would lie past
    // the end of the row at the last one.
    const unsigned w = FormatBytes(format) == 2 ? static_cast<unsigned>(src[0] | (src[1] << 8)) : 0u;
    switch (format) {
      case D3DFMT_A8R8G8B8:
      case D3DFMT_X8R8G8B8:
        b = src[0], g = src[1], r = src[2], a = format == D3DFMT_X8R8G8B8 ? 255 : src[3];
        break;
      case D3DFMT_A8B8G8R8:
      case D3DFMT_X8B8G8R8:
        r = src[0], g = src[1], b = src[2], a = format == D3DFMT_X8B8G8R8 ? 255 : src[3];
        break;
      case D3DFMT_R8G8B8:
        b = src[0], g = src[1], r = src[2];
        break;
      case D3DFMT_A8:
        a = src[0];
        break;
      case D3DFMT_L8:
        r = g = b = src[0];
        break;
      case D3DFMT_A8L8:
        r = g = b = src[0], a = src[1];
        break;
      case D3DFMT_R32F: {
        float f;
        std::memcpy(&f, src, 4);
        // Floats outside 0 to 1 are clamped before scaling, since the result must fit a byte.
        // Green and blue, which the format does not hold, read as full.
        r = static_cast<unsigned>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
        g = b = 255;
        break;
      }
      case D3DFMT_R16F:
        r = static_cast<unsigned>(
            std::lround(std::clamp(FromHalf(static_cast<std::uint16_t>(w)), 0.0f, 1.0f) * 255.0f));
        g = b = 255;
        break;
      case D3DFMT_R5G6B5:
        r = Bits((w >> 11) & 31, 5, 8), g = Bits((w >> 5) & 63, 6, 8), b = Bits(w & 31, 5, 8);
        break;
      case D3DFMT_A1R5G5B5:
      case D3DFMT_X1R5G5B5:
        r = Bits((w >> 10) & 31, 5, 8), g = Bits((w >> 5) & 31, 5, 8), b = Bits(w & 31, 5, 8);
        a = (format == D3DFMT_X1R5G5B5 || (w & 0x8000u)) ? 255 : 0;
        break;
      case D3DFMT_A4R4G4B4:
      case D3DFMT_X4R4G4B4:
        // Four bits widen exactly by 17, since 15 * 17 = 255.
        r = ((w >> 8) & 15) * 17, g = ((w >> 4) & 15) * 17, b = (w & 15) * 17;
        a = format == D3DFMT_X4R4G4B4 ? 255 : ((w >> 12) & 15) * 17;
        break;
      default:
        break;
    }
    dst[0] = static_cast<std::uint8_t>(r);
    dst[1] = static_cast<std::uint8_t>(g);
    dst[2] = static_cast<std::uint8_t>(b);
    dst[3] = static_cast<std::uint8_t>(a);
    src += FormatBytes(format);
  }
}

}  // namespace d3d9
