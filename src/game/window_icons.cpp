#include "game/window_icons.h"

#include <cmath>

#include "disguise/disguise.h"
#include "disguise/disguise_window.h"

namespace window_icons {

namespace {

// 0xAARRGGBB.
constexpr std::uint32_t kClear = 0x00000000;

constexpr std::size_t kSide = kIconSize;

std::size_t at(int x, int y) { return static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x); }

struct canvas_t {
  std::vector<std::uint32_t> px = std::vector<std::uint32_t>(kSide * kSide, kClear);
  void fill(int x0, int y0, int x1, int y1, std::uint32_t c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) px[at(x, y)] = c;
  }
};

// A monitor with a black screen.
std::vector<std::uint32_t> dark_screen() {
  canvas_t c;
  c.fill(2, 4, 30, 24, 0xFF9A9A9A);
  c.fill(4, 6, 28, 22, 0xFF000000);
  c.fill(13, 24, 19, 27, 0xFF7A7A7A);
  c.fill(8, 27, 24, 29, 0xFF9A9A9A);
  return c.px;
}

// A white page with blue rules and a spiral binding along the top.
std::vector<std::uint32_t> ruled_page() {
  canvas_t c;
  c.fill(5, 3, 27, 30, 0xFF707070);
  c.fill(6, 4, 26, 29, 0xFFFFFFFF);
  for (int y = 10; y < 28; y += 4) c.fill(8, y, 24, y + 1, 0xFF6A8FD8);
  for (int x = 8; x < 25; x += 4) c.fill(x, 2, x + 2, 6, 0xFF404040);
  return c.px;
}

// The game's own: a violet umbrella on a dark round field.
std::vector<std::uint32_t> game_icon() {
  canvas_t c;
  const double mid = (kIconSize - 1) / 2.0;
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      const double dx = x - mid, dy = y - mid;
      const double r = std::sqrt(dx * dx + dy * dy);
      std::uint32_t colour = kClear;
      if (r <= 15.5) colour = 0xFF1E1830;
      // The canopy: the upper half of a disc, its lower edge scalloped.
      const double cy = 15.0;
      const double cr = std::sqrt(dx * dx + (y - cy) * (y - cy));
      const double scallop = 1.5 * std::fabs(std::sin(dx * 3.14159265 / 6.0));
      if (cr <= 12.0 && y <= cy - scallop + 1.0) colour = 0xFFB48CE6;
      // The shaft and the hook.
      if (std::fabs(dx) <= 1.0 && y > cy && y <= 25) colour = 0xFFE0E0E0;
      if (y >= 24 && y <= 26 && dx >= -4.0 && dx <= 0.0) colour = 0xFFE0E0E0;
      c.px[at(x, y)] = colour;
    }
  return c.px;
}

}  // namespace

std::vector<std::uint32_t> IconPixels(int icon) {
  switch (icon) {
    case kDisguiseIcon:
      return dark_screen();
    case kNotepadIcon:
      return ruled_page();
    default:
      return game_icon();
  }
}

}  // namespace window_icons
