// Pictures decoded from the bytes of a picture file (PNG, JPEG, BMP, TGA) into RGBA8 rows, top row
// first, and the small pixel operations the texture loader needs (reduction, mip levels).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DecodedPicture {
  int width = 0;
  int height = 0;
  int channels = 0;                // the file's own: 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes r, g, b, a
};

// The largest side accepted from a file; larger pictures are refused as broken.
inline constexpr int kMaxPictureSide = 16384;

// False with the reason in `error` when the bytes are no picture of a known kind or are broken.
bool DecodePicture(const void* bytes, std::size_t count, DecodedPicture* out, std::string* error);

// The picture's size and channel count without decoding the pixels.
bool ReadPictureInfo(const void* bytes, std::size_t count, int* width, int* height, int* channels);

// The picture reduced to max(1, size / divisor) on each side, each texel the average of the block it
// covers. A divisor of 1 or less gives the picture unchanged.
DecodedPicture ReducePicture(const DecodedPicture& picture, int divisor);

// The next smaller mip level of RGBA8 rows (each side halved, at least 1; 2x2 averages).
std::vector<std::uint8_t> HalveRGBA(const std::vector<std::uint8_t>& rgba, int width, int height, int* out_width,
                                    int* out_height);
