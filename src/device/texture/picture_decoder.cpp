#include "device/texture/picture_decoder.h"

#include <algorithm>
#include <climits>

#define STBI_MAX_DIMENSIONS 16384
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb_image.h>
#pragma GCC diagnostic pop

bool DecodePicture(const void* bytes, std::size_t count, DecodedPicture* out, std::string* error) {
  *out = DecodedPicture{};
  if (!bytes || count == 0 || count > static_cast<std::size_t>(INT_MAX)) {
    if (error) *error = "no picture data";
    return false;
  }
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), static_cast<int>(count), &w, &h,
                                          &channels, 4);
  if (!pixels) {
    if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable picture";
    return false;
  }
  if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
    stbi_image_free(pixels);
    if (error) *error = "picture too large";
    return false;
  }
  out->width = w;
  out->height = h;
  out->channels = channels;
  out->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return true;
}

bool ReadPictureInfo(const void* bytes, std::size_t count, int* width, int* height, int* channels) {
  if (!bytes || count == 0 || count > static_cast<std::size_t>(INT_MAX)) return false;
  int w = 0, h = 0, c = 0;
  if (!stbi_info_from_memory(static_cast<const stbi_uc*>(bytes), static_cast<int>(count), &w, &h, &c)) return false;
  if (width) *width = w;
  if (height) *height = h;
  if (channels) *channels = c;
  return true;
}

DecodedPicture ReducePicture(const DecodedPicture& picture, int divisor) {
  if (divisor <= 1 || picture.width <= 0 || picture.height <= 0) return picture;
  DecodedPicture out;
  out.channels = picture.channels;
  out.width = std::max(1, picture.width / divisor);
  out.height = std::max(1, picture.height / divisor);
  out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
  for (int y = 0; y < out.height; ++y) {
    const int y0 = y * picture.height / out.height, y1 = std::max(y0 + 1, (y + 1) * picture.height / out.height);
    for (int x = 0; x < out.width; ++x) {
      const int x0 = x * picture.width / out.width, x1 = std::max(x0 + 1, (x + 1) * picture.width / out.width);
      unsigned sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 4; ++c) sum[c] += picture.rgba[(static_cast<std::size_t>(sy) * picture.width + sx) * 4 + c];
      const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
      for (int c = 0; c < 4; ++c)
        out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4 + c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
    }
  }
  return out;
}

std::vector<std::uint8_t> HalveRGBA(const std::vector<std::uint8_t>& rgba, int width, int height, int* out_width,
                                    int* out_height) {
  const int w = std::max(1, width / 2), h = std::max(1, height / 2);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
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
