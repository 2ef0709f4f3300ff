#include "adv/system/variable_viewer_layout.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxRows = 30;
constexpr int kWidth = 520;
constexpr int kMargin = 8;      // between the box and the screen's edges
constexpr int kFrameLines = 2;  // the title line and the free line under the rows

}  // namespace

VariableViewerLayout LayOutVariableViewer(std::size_t row_count, int screen_width, int screen_height) {
  // At least one row, even on a screen too low for it.
  const int fit = std::max(1, (screen_height - 2 * kMargin) / kVariableViewerRowHeight - kFrameLines);
  VariableViewerLayout layout;
  layout.shown = std::min({row_count, kMaxRows, static_cast<std::size_t>(fit)});
  const int height = (static_cast<int>(layout.shown) + kFrameLines) * kVariableViewerRowHeight;
  const int left = screen_width - kWidth - kMargin, top = screen_height - height - kMargin;
  layout.box = RECT{left, top, left + kWidth, top + height};
  return layout;
}

std::string VariableViewerPlace(std::size_t first, std::size_t shown, std::size_t count) {
  if (shown >= count) return {};
  return "rows " + std::to_string(first + 1) + "-" + std::to_string(first + shown) + " of " + std::to_string(count);
}
