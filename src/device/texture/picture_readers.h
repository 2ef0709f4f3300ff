// The readers behind DecodePicture, one per accepted file kind. Each takes the whole file in memory,
// checks the picture's size against the budget of picture_decoder.h before it allocates the pixels,
// and fills RGBA8 rows, top row first; false with the reason in `error` otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "device/texture/picture_decoder.h"

namespace sorvane::picture {

bool ReadPng(const std::uint8_t* bytes, std::size_t count, DecodedPicture* out, std::string* error);
bool ReadJpeg(const std::uint8_t* bytes, std::size_t count, DecodedPicture* out, std::string* error);
// BMP and TGA.
bool ReadBmpOrTga(const std::uint8_t* bytes, std::size_t count, DecodedPicture* out, std::string* error);

// True when a picture of that size fits the budget; otherwise false with the reason in `error`.
bool PictureSizeFits(std::uint64_t width, std::uint64_t height, std::string* error);

}  // namespace sorvane::picture
