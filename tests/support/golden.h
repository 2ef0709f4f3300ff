// Golden pictures for render and end-to-end tests: a picture is compared with a stored PNG within a
// tolerance. On a mismatch the actual picture (and a map of the differing pixels) is written into the
// build tree beside where the golden would be; with SORVANE_UPDATE_GOLDENS=1 in the environment the
// golden is written from the actual picture instead, for a deliberate change of what is drawn.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace golden {

// RGBA8 pixels, top row first.
struct image_t {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

struct tolerance_t {
  int channel = 8;             // a pixel differs when a channel differs by more than this
  double pixel_share = 0.001;  // the share of differing pixels allowed
};

// Screens of small icons beside text (the camp's rows and panels): glyph edges may move a little, but
// an icon of 8 x 8 pixels that comes or goes on a whole 1280 x 720 picture is a difference.
inline constexpr tolerance_t kSmallIcons{40, 0.00005};

// Reads or writes a PNG file; false when it cannot.
bool read_png(const std::filesystem::path& path, image_t* image);
bool write_png(const std::filesystem::path& path, const image_t& image);

// The rectangle of the picture from (left, top), width by height; empty when it does not lie wholly
// inside the picture.
image_t crop(const image_t& image, int left, int top, int width, int height);

// Whether every pixel of the picture has the colour of the first (alpha aside): a mark drawn faintly
// over a plain panel, which the tolerance of a whole picture lets pass, shows here.
::testing::AssertionResult one_colour(const image_t& image);

// Compares `actual` with the golden tests/<name> (e.g. "e2e/goldens/first_page.png"). Mismatches
// write <build>/tests/<name> with ".actual.png" and ".diff.png" in place of ".png".
::testing::AssertionResult matches_golden(const image_t& actual, const std::string& name, tolerance_t tolerance = {});

}  // namespace golden
