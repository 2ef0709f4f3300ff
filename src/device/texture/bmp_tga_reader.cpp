// BMP and TGA through stb_image with every other format of it left out. stb reads the header first
// (so the size budget is checked before any pixel is allocated); a TGA must also hold at least the
// bytes its pixels need, and a BMP the bytes of its rows, so a few bytes claiming a large picture are
// refused before decoding.
#include <climits>
#include <cstring>

#include "device/texture/picture_readers.h"

#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_MAX_DIMENSIONS 8192
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb_image.h>
#pragma GCC diagnostic pop

static_assert(STBI_MAX_DIMENSIONS == kMaxPictureSide);

namespace sorvane::picture {
namespace {

std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// The fewest bytes a TGA of that header can hold its pixels in: the raw pixels, or for run-length
// kinds (9, 10, 11) one packet of at most 128 pixels per 1 + pixel-size bytes.
bool TgaHoldsItsPixels(const std::uint8_t* b, std::size_t count, std::uint64_t width, std::uint64_t height) {
  if (count < 18) return false;
  const unsigned kind = b[2];
  const std::uint64_t pixel_bytes = (b[16] + 7u) / 8u;
  const std::uint64_t header = 18u + b[0] + (b[1] ? static_cast<std::uint64_t>(Get16(b + 5)) * ((b[7] + 7u) / 8u) : 0);
  const std::uint64_t pixels = width * height;
  const std::uint64_t needed = kind >= 9 ? (pixels + 127) / 128 * (1 + pixel_bytes) : pixels * pixel_bytes;
  return count >= header && count - header >= needed;
}

// The fewest bytes a BMP of that size can hold its rows in: each row padded to four bytes at the
// header's bits per pixel (stb reads the rows of BMPs without run-length packing only).
bool BmpHoldsItsPixels(const std::uint8_t* b, std::size_t count, std::uint64_t width, std::uint64_t height) {
  if (count < 30) return false;
  const std::uint32_t info_size = Get16(b + 14) | (static_cast<std::uint32_t>(Get16(b + 16)) << 16);
  const std::uint64_t bits = info_size == 12 ? Get16(b + 24) : Get16(b + 28);
  const std::uint64_t row = (width * bits + 31) / 32 * 4;
  return count - 14 >= row * height;
}

}  // namespace

bool ReadBmpOrTga(const std::uint8_t* bytes, std::size_t count, DecodedPicture* out, std::string* error) {
  *out = DecodedPicture{};
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (count > static_cast<std::size_t>(INT_MAX)) return fail("picture file too large");
  const bool bmp = count >= 2 && std::memcmp(bytes, "BM", 2) == 0;
  const char* kind = bmp ? "BMP" : "TGA";
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, static_cast<int>(count), &w, &h, &channels)) {
    if (!bmp) return fail("not a PNG, JPEG, BMP or TGA picture");
    return fail(std::string("BMP: ") + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable header"));
  }
  std::string why;
  if (!PictureSizeFits(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h), &why))
    return fail(std::string(kind) + ": " + why);
  if (!bmp && !TgaHoldsItsPixels(bytes, count, static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h)))
    return fail("TGA: file too short for its picture");
  if (bmp && !BmpHoldsItsPixels(bytes, count, static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h)))
    return fail("BMP: file too short for its picture");
  stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(count), &w, &h, &channels, 4);
  if (!pixels) return fail(std::string(kind) + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "broken"));
  out->width = w;
  out->height = h;
  out->channels = channels;
  out->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return true;
}

}  // namespace sorvane::picture
