/*
 * Tells an image's pixel format from its first bytes and picks the texture format to load it in.
 * probe_image_format tries four header readers in turn, and the first that recognises the bytes
 * decides; each checks the length before it reads. effect_texture_format_for then weighs that
 * format against the back buffer's and is a pure table of cases.
 */
#include "effect/image_format_probe.h"

#include <cstdint>
#include <cstring>

namespace {

using bytes_t = const std::uint8_t*;

std::uint32_t big32(bytes_t p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
// PNG and JPEG store numbers high byte first, BMP and TGA low byte first: the bytes 01 02 are 258
// here and 513 in little16.
std::uint16_t big16(bytes_t p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
std::uint16_t little16(bytes_t p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

D3DFORMAT png_format(bytes_t p, std::size_t n) {
  // Signature, then the IHDR chunk: length, type, width, height, bit depth, colour type.
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The colour type at offset 25 is the last byte read, hence the minimum of 26.
  if (n < 26 || std::memcmp(p, kSignature, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0) return D3DFMT_UNKNOWN;
  if (big32(p + 16) == 0 || big32(p + 20) == 0) return D3DFMT_UNKNOWN;
  const bool deep = p[24] == 16;
  switch (p[25]) {
    case 0:
      return D3DFMT_L8;
    case 2:
      return deep ? D3DFMT_A16B16G16R16 : D3DFMT_R8G8B8;
    case 3:
      return D3DFMT_P8;
    case 4:
      return D3DFMT_A8L8;
    case 6:
      return deep ? D3DFMT_A16B16G16R16 : D3DFMT_A8R8G8B8;
    default:
      return D3DFMT_UNKNOWN;
  }
}

D3DFORMAT jpeg_format(bytes_t p, std::size_t n) {
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return D3DFMT_UNKNOWN;
  std::size_t at = 2;
  // Segments up to the frame header (SOF0..SOF15 but DHT, JPG and DAC).
  while (at + 4 <= n) {
    if (p[at] != 0xFF) return D3DFMT_UNKNOWN;
    const std::uint8_t marker = p[at + 1];
    // A marker may be preceded by extra 0xFF fill bytes, so one byte is skipped and the next pair
    // is tried.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    // These markers stand alone without a length field; reading one would take picture data for a
    // length.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    const std::size_t length = big16(p + at + 2);
    // The length counts its own two bytes, so less than 2 is malformed.
    if (length < 2) return D3DFMT_UNKNOWN;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Marker, length, precision, height and width take 2 + 2 + 1 + 2 + 2 = 9 bytes, which puts
      // the component count at offset 9.
      if (at + 10 > n) return D3DFMT_UNKNOWN;
      const int components = p[at + 9];
      if (components == 1) return D3DFMT_L8;
      return components == 3 || components == 4 ? D3DFMT_X8R8G8B8 : D3DFMT_UNKNOWN;
    }
    if (marker == 0xDA || marker == 0xD9) return D3DFMT_UNKNOWN;  // data before any frame header
    // The marker's two bytes are not part of the length: a segment at 2 with length 16 leads to
    // 20.
    at += 2 + length;
  }
  return D3DFMT_UNKNOWN;
}

D3DFORMAT bmp_format(bytes_t p, std::size_t n) {
  if (n < 30 || p[0] != 'B' || p[1] != 'M') return D3DFMT_UNKNOWN;
  switch (little16(p + 28)) {
    case 1:
    case 4:
    case 8:
      return D3DFMT_P8;
    case 16:
      return D3DFMT_X1R5G5B5;
    case 24:
      return D3DFMT_R8G8B8;
    case 32:
      return D3DFMT_X8R8G8B8;
    default:
      return D3DFMT_UNKNOWN;
  }
}

D3DFORMAT tga_format(bytes_t p, std::size_t n) {
  // No magic: the header's own fields must agree (colour map type, image type, sides, pixel depth).
  if (n < 18 || p[1] > 1) return D3DFMT_UNKNOWN;
  if (little16(p + 12) == 0 || little16(p + 14) == 0) return D3DFMT_UNKNOWN;
  const int type = p[2], depth = p[16];
  switch (type) {
    case 1:
    case 9:
      return p[1] == 1 && depth == 8 ? D3DFMT_P8 : D3DFMT_UNKNOWN;
    case 2:
    case 10:
      if (p[1] != 0) return D3DFMT_UNKNOWN;
      if (depth == 32) return D3DFMT_A8R8G8B8;
      if (depth == 24) return D3DFMT_R8G8B8;
      // The low four bits of the descriptor count the alpha bits per pixel; none means the top bit
      // carries no alpha.
      if (depth == 16) return (p[17] & 0x0F) ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
      return D3DFMT_UNKNOWN;
    case 3:
    case 11:
      return p[1] == 0 && depth == 8 ? D3DFMT_L8 : D3DFMT_UNKNOWN;
    default:
      return D3DFMT_UNKNOWN;
  }
}

bool any_of(D3DFORMAT f, std::initializer_list<int> set) {
  for (int v : set)
    if (static_cast<int>(f) == v) return true;
  return false;
}

}  // namespace

D3DFORMAT probe_image_format(const void* bytes, std::size_t count) {
  if (!bytes) return D3DFMT_UNKNOWN;
  const auto* p = static_cast<bytes_t>(bytes);
  // The order matters: TGA has no signature and is recognised by plausibility, so it comes after
  // the formats that have one.
  for (D3DFORMAT (*probe)(bytes_t, std::size_t) : {png_format, jpeg_format, bmp_format, tga_format})
    if (const D3DFORMAT f = probe(p, count); f != D3DFMT_UNKNOWN) return f;
  return D3DFMT_UNKNOWN;
}

// The numbers are D3DFORMAT values. A palette picture (41) becomes A8R8G8B8 under back buffer 22
// but A1R5G5B5 under 23; a 24-bit one (20) stays as it is under 22 and becomes R5G6B5 under 23. An
// unknown image format passes through unchanged.
D3DFORMAT effect_texture_format_for(D3DFORMAT back_buffer, D3DFORMAT image) {
  if (any_of(back_buffer, {20, 21, 22, 32, 33})) {
    if (any_of(image, {31, 35, 36, 40, 41})) return D3DFMT_A8R8G8B8;
    return image;
  }
  if (any_of(back_buffer, {23, 24, 25, 26, 30})) {
    if (any_of(image, {20, 22, 33})) return D3DFMT_R5G6B5;
    if (any_of(image, {21, 31, 32, 35, 36, 40})) return D3DFMT_A4R4G4B4;
    if (any_of(image, {41})) return D3DFMT_A1R5G5B5;
    return image;
  }
  if (any_of(image, {40, 41})) return D3DFMT_A8R8G8B8;
  return image;
}
