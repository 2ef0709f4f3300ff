/*
 * Picks a reader from the first bytes of a file in memory, and averages decoded pixels down to
 * smaller sizes. DecodePicture tries the PNG and JPEG signatures, then the kinds it refuses by
 * name, and hands the rest to the BMP and TGA reader. The PNG and JPEG readers call back into
 * PictureSizeFits once they know the dimensions, before they allocate pixels. ReducePicture and
 * HalveRGBA work on finished RGBA8 rows and keep no state between calls.
 */
#include "device/texture/picture_decoder.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "device/texture/picture_readers.h"

namespace {

// Kinds of picture file that are known but not accepted, by their first bytes.
const char* RefusedKind(const std::uint8_t* b, std::size_t count) {
  auto starts = [&](std::string_view magic) {
    return count >= magic.size() && std::memcmp(b, magic.data(), magic.size()) == 0;
  };
  if (starts("GIF8")) return "GIF";
  if (starts("8BPS")) return "PSD";
  if (starts("#?RADIANCE") || starts("#?RGBE")) return "HDR";
  if (starts("\x76\x2f\x31\x01")) return "OpenEXR";
  if (starts("RIFF") && count >= 12 && std::memcmp(b + 8, "WEBP", 4) == 0) return "WebP";
  // The explicit length 4 keeps the zero byte inside the magic; built from the bare literal, the
  // view would end after "MM" and match far more files.
  if (starts("II*") || starts(std::string_view("MM\0*", 4))) return "TIFF";
  if (count >= 2 && b[0] == 'P' && b[1] >= '1' && b[1] <= '7') return "PNM";
  return nullptr;
}

}  // namespace

namespace sorvane::picture {

bool PictureSizeFits(std::uint64_t width, std::uint64_t height, std::string* error) {
  if (width == 0 || height == 0) {
    if (error) *error = "picture without pixels";
    return false;
  }
  // The sides are checked before the product below, so width * height stays far inside 64 bits
  // even when a header claims huge dimensions.
  if (width > static_cast<std::uint64_t>(kMaxPictureSide) || height > static_cast<std::uint64_t>(kMaxPictureSide)) {
    if (error)
      *error = "picture of " + std::to_string(width) + " x " + std::to_string(height) + " is larger than " +
               std::to_string(kMaxPictureSide) + " pixels on a side";
    return false;
  }
  if (width * height > kMaxPicturePixels) {
    if (error)
      *error = "picture of " + std::to_string(width) + " x " + std::to_string(height) + " has more than " +
               std::to_string(kMaxPicturePixels) + " pixels";
    return false;
  }
  return true;
}

}  // namespace sorvane::picture

// `out` must not be null and is emptied first, so an early refusal leaves no older picture in it;
// `error` may be null.
bool DecodePicture(const void* bytes, std::size_t count, DecodedPicture* out, std::string* error) {
  *out = DecodedPicture{};
  const auto* b = static_cast<const std::uint8_t*>(bytes);
  if (!b || count == 0) {
    if (error) *error = "no picture data";
    return false;
  }
  static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (count >= 8 && std::memcmp(b, kPng, 8) == 0) return sorvane::picture::ReadPng(b, count, out, error);
  if (count >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
    return sorvane::picture::ReadJpeg(b, count, out, error);
  // This has to come before the fallback: TGA has no signature to fail on, so a GIF would
  // otherwise be parsed as one.
  if (const char* kind = RefusedKind(b, count)) {
    if (error) *error = std::string(kind) + " pictures are not accepted (only PNG, JPEG, BMP and TGA)";
    return false;
  }
  // BMP by its signature; anything else can only be a TGA, which has none.
  return sorvane::picture::ReadBmpOrTga(b, count, out, error);
}

DecodedPicture ReducePicture(const DecodedPicture& picture, int divisor) {
  if (divisor <= 1 || picture.width <= 0 || picture.height <= 0) return picture;
  DecodedPicture out;
  out.channels = picture.channels;
  out.width = std::max(1, picture.width / divisor);
  out.height = std::max(1, picture.height / divisor);
  out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
  for (int y = 0; y < out.height; ++y) {
    // Both block edges come from the same scaling, so neighbouring blocks meet without gap or
    // overlap and the last ends at the picture's edge. Width 10 with divisor 4 gives 2 texels,
    // covering columns 0 to 4 and 5 to 9.
    const int y0 = y * picture.height / out.height, y1 = std::max(y0 + 1, (y + 1) * picture.height / out.height);
    for (int x = 0; x < out.width; ++x) {
      const int x0 = x * picture.width / out.width, x1 = std::max(x0 + 1, (x + 1) * picture.width / out.width);
      unsigned sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 4; ++c)
            sum[c] += picture.rgba[(static_cast<std::size_t>(sy) * picture.width + sx) * 4 + c];
      const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
      // Adding n / 2 rounds to nearest: a sum of 6 over 4 texels gives (6 + 2) / 4 = 2, not 1.
      for (int c = 0; c < 4; ++c)
        out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4 + c] =
            static_cast<std::uint8_t>((sum[c] + n / 2) / n);
    }
  }
  return out;
}

std::vector<std::uint8_t> HalveRGBA(const std::vector<std::uint8_t>& rgba, int width, int height, int* out_width,
                                    int* out_height) {
  const int w = std::max(1, width / 2), h = std::max(1, height / 2);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    // The clamp matters for a side of 1, where both samples fall on row 0 and it counts twice. An
    // odd side drops its last line: height 5 gives 2 rows, from source rows 0 to 3.
    const int sy0 = std::min(height - 1, y * 2), sy1 = std::min(height - 1, y * 2 + 1);
    for (int x = 0; x < w; ++x) {
      const int sx0 = std::min(width - 1, x * 2), sx1 = std::min(width - 1, x * 2 + 1);
      for (int c = 0; c < 4; ++c) {
        const unsigned s = rgba[(static_cast<std::size_t>(sy0) * width + sx0) * 4 + c] +
                           rgba[(static_cast<std::size_t>(sy0) * width + sx1) * 4 + c] +
                           rgba[(static_cast<std::size_t>(sy1) * width + sx0) * 4 + c] +
                           rgba[(static_cast<std::size_t>(sy1) * width + sx1) * 4 + c];
        out[(static_cast<std::size_t>(y) * w + x) * 4 + c] = static_cast<std::uint8_t>((s + 2) / 4);
      }
    }
  }
  *out_width = w;
  *out_height = h;
  return out;
}
