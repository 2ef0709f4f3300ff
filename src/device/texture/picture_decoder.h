// Pictures decoded from the bytes of a picture file into RGBA8 rows, top row first, and the small
// pixel operations the texture loader needs (reduction, mip levels). Only PNG (libpng), JPEG
// (libjpeg-turbo), BMP and TGA are accepted; every picture the game shows comes through
// DecodePicture, which takes the file in memory. Pictures beyond the size budget are refused before
// their pixels are allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9_constants.h"

struct DecodedPicture {
  int width = 0;
  int height = 0;
  int channels = 0;                // the file's own: 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes r, g, b, a
};

// The size budget: each side within the device's texture size cap, and at most this many pixels
// (128 MiB of RGBA) in all.
inline constexpr int kMaxPictureSide = static_cast<int>(kMaxTextureSide);
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{8192} * 4096;

// False with the reason in `error` when the bytes are no picture of an accepted kind, are broken,
// or exceed the size budget.
bool DecodePicture(const void* bytes, std::size_t count, DecodedPicture* out, std::string* error);

// The picture reduced to max(1, size / divisor) on each side, each texel the average of the block it
// covers. A divisor of 1 or less gives the picture unchanged.
DecodedPicture ReducePicture(const DecodedPicture& picture, int divisor);

// The next smaller mip level of RGBA8 rows (each side halved, at least 1; 2x2 averages).
std::vector<std::uint8_t> HalveRGBA(const std::vector<std::uint8_t>& rgba, int width, int height, int* out_width,
                                    int* out_height);
