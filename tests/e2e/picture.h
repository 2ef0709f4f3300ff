// A screenshot the game wrote (BMP, 24 or 32 bits), read into RGB rows, and counts of its pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/game_run.h"

namespace e2e {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // top row first

  bool Read(const std::filesystem::path& path) {
    const std::string b = e2e::read_file(path);
    auto u32 = [&](std::size_t at) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
             static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
             static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
             static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
    };
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
    const std::uint32_t offset = u32(10);
    width = static_cast<int>(u32(18));
    height = static_cast<int>(u32(22));
    const int bytes = static_cast<unsigned char>(b[28]) / 8;
    if (width <= 0 || height <= 0 || (bytes != 3 && bytes != 4)) return false;
    const std::size_t row = (static_cast<std::size_t>(width) * bytes + 3) / 4 * 4;
    if (b.size() < offset + row * height) return false;
    rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::size_t src = offset + row * (height - 1 - y) + static_cast<std::size_t>(x) * bytes;
        std::uint8_t* dst = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        dst[0] = static_cast<std::uint8_t>(b[src + 2]);
        dst[1] = static_cast<std::uint8_t>(b[src + 1]);
        dst[2] = static_cast<std::uint8_t>(b[src]);
      }
    return true;
  }
  const std::uint8_t* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
  // Pixels of the rows [top, bottom) that are lit (any channel above 128).
  int Lit(int top, int bottom) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = At(x, y);
        if (p[0] > 128 || p[1] > 128 || p[2] > 128) ++n;
      }
    return n;
  }
  // Lit pixels of the box [left, right) × [top, bottom).
  int LitIn(int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const std::uint8_t* p = At(x, y);
        if (p[0] > 128 || p[1] > 128 || p[2] > 128) ++n;
      }
    return n;
  }
  // Pixels of the box [left, right) × [top, bottom) in the pale gold of the enter cursor's mark.
  int Gold(int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const std::uint8_t* p = At(x, y);
        if (p[0] > 180 && p[1] > 140 && p[0] - p[2] > 40) ++n;
      }
    return n;
  }
  // Pixels of the rows that are clearly red.
  int Red(int top, int bottom) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = At(x, y);
        if (p[0] > 160 && p[1] < 110 && p[2] < 110) ++n;
      }
    return n;
  }
};

}  // namespace e2e
