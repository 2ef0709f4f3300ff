/*
 * Compares a drawn RGBA picture with a PNG stored in the source tree, and on a mismatch leaves
 * evidence in the build tree. The comparison first rejects malformed pictures, then either
 * overwrites the golden (update mode) or loads it, checks the size, and counts the pixels beyond
 * the tolerance. Cropping and the single-colour check work on pictures in memory alone, so a test
 * can look at a small region more strictly than the whole-picture tolerance would.
 */
#include "support/golden.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sstream>

// The test's own copy of the PNG reader and writer, kept private to this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace golden {
namespace {

namespace fs = std::filesystem;

// Unset, empty and "0" all mean off; any other value, even "no", turns updating on.
bool updating() {
  const char* v = std::getenv("SORVANE_UPDATE_GOLDENS");
  return v && *v && std::strcmp(v, "0") != 0;
}

// <build>/tests/<name> with `suffix` in place of its extension.
fs::path beside(const std::string& name, const char* suffix) {
  // For "e2e/goldens/first_page.png" and ".actual.png" this gives
  // tests/e2e/goldens/first_page.actual.png under the build folder.
  fs::path p = fs::path(SORVANE_BINARY_DIR) / "tests" / name;
  p.replace_extension(suffix);
  return p;
}

}  // namespace

bool read_png(const fs::path& path, image_t* image) {
  int w = 0, h = 0, channels = 0;
  // The last argument forces four channels whatever the file holds, so the size computed below is
  // right for grey or RGB files too. On failure `image` is left untouched.
  stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!pixels) return false;
  image->width = w;
  image->height = h;
  image->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return true;
}

bool write_png(const fs::path& path, const image_t& image) {
  std::error_code ec;
  // An error here is dropped on purpose: if the folder is really missing, the write below fails
  // and reports it.
  fs::create_directories(path.parent_path(), ec);
  return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) != 0;
}

::testing::AssertionResult matches_golden(const image_t& actual, const std::string& name, tolerance_t tolerance) {
  const fs::path golden_path = fs::path(SORVANE_SOURCE_DIR) / "tests" / name;
  // This comes before the update branch, so a malformed picture can never replace a golden. It
  // also guarantees whole pixels for the comparison loop.
  if (actual.width <= 0 || actual.height <= 0 ||
      actual.rgba.size() != static_cast<std::size_t>(actual.width) * actual.height * 4)
    return ::testing::AssertionFailure() << "the picture to compare with " << name << " is empty or malformed";

  if (updating()) {
    if (!write_png(golden_path, actual))
      return ::testing::AssertionFailure() << "could not write the golden " << golden_path;
    std::cout << "golden: updated " << golden_path << "\n";
    return ::testing::AssertionSuccess();
  }

  const fs::path actual_path = beside(name, ".actual.png");
  image_t expected;
  if (!read_png(golden_path, &expected)) {
    write_png(actual_path, actual);
    return ::testing::AssertionFailure() << "no golden " << golden_path << "; the picture drawn is " << actual_path
                                         << " (SORVANE_UPDATE_GOLDENS=1 stores it)";
  }
  if (expected.width != actual.width || expected.height != actual.height) {
    write_png(actual_path, actual);
    return ::testing::AssertionFailure() << name << " is " << expected.width << "x" << expected.height
                                         << ", the picture drawn " << actual.width << "x" << actual.height
                                         << " (written to " << actual_path << ")";
  }

  // Differing pixels are marked red on a dimmed copy of the golden.
  image_t diff = expected;
  std::size_t differing = 0;
  int worst = 0;
  for (std::size_t i = 0; i < actual.rgba.size(); i += 4) {
    int d = 0;
    // The bytes promote to int before the subtraction, so the difference may be negative and abs()
    // is needed. The pixel's value is its largest channel difference, alpha included.
    for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(actual.rgba[i + c] - expected.rgba[i + c]));
    worst = std::max(worst, d);
    std::uint8_t* px = &diff.rgba[i];
    // The limit itself still passes: with a channel tolerance of 8, a difference of 8 is accepted
    // and 9 counts.
    if (d > tolerance.channel) {
      ++differing;
      px[0] = 255, px[1] = 0, px[2] = 0, px[3] = 255;
    } else {
      // Alpha is set to opaque so that the dimmed picture stays visible where the golden is
      // transparent.
      px[0] /= 4, px[1] /= 4, px[2] /= 4, px[3] = 255;
    }
  }
  const std::size_t pixels = actual.rgba.size() / 4;
  // With the default share of 0.001, a 1280 x 720 picture has 921600 pixels and a limit of 921.6,
  // so 921 differing pixels pass and 922 fail.
  if (static_cast<double>(differing) <= tolerance.pixel_share * static_cast<double>(pixels))
    return ::testing::AssertionSuccess();
  write_png(actual_path, actual);
  write_png(beside(name, ".diff.png"), diff);
  return ::testing::AssertionFailure() << differing << " of " << pixels << " pixels differ from " << name
                                       << " by more than " << tolerance.channel << " (largest difference " << worst
                                       << "); the picture drawn is " << actual_path
                                       << " (SORVANE_UPDATE_GOLDENS=1 stores it as the golden)";
}

image_t crop(const image_t& image, int left, int top, int width, int height) {
  image_t part{width, height, {}};
  // The bounds must hold before the copy below, which does its iterator arithmetic unchecked.
  if (left < 0 || top < 0 || width <= 0 || height <= 0 || image.width < left + width || image.height < top + height)
    return image_t{};
  part.rgba.reserve(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    // Widened before multiplying. In a picture 10 wide, left 2 and top 1 start the first row at
    // byte (1 * 10 + 2) * 4 = 48.
    const auto row = image.rgba.begin() + (static_cast<std::ptrdiff_t>(top + y) * image.width + left) * 4;
    part.rgba.insert(part.rgba.end(), row, row + static_cast<std::ptrdiff_t>(width) * 4);
  }
  return part;
}

::testing::AssertionResult one_colour(const image_t& image) {
  if (image.rgba.empty()) return ::testing::AssertionFailure() << "an empty picture";
  for (std::size_t i = 4; i + 3 < image.rgba.size(); i += 4) {
    // Compares three bytes, i to i + 2, with the first pixel, which leaves alpha out.
    if (std::equal(image.rgba.begin() + static_cast<std::ptrdiff_t>(i),
                   image.rgba.begin() + static_cast<std::ptrdiff_t>(i + 3), image.rgba.begin()))
      continue;
    // Turns the byte offset back into a position: in a picture 4 wide, byte 24 is pixel 6,
    // reported as (2, 1).
    const auto at = static_cast<int>(i / 4);
    return ::testing::AssertionFailure() << "the pixel at (" << at % image.width << ", " << at / image.width
                                         << ") differs from the first";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace golden
