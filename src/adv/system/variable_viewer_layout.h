// Where the variable viewer stands on the screen: a box at its lower right, a title line over the
// rows and a free line under them, as tall as the rows it shows. It shows at most 30 rows, and no
// more than the screen holds; the rest of the list is scrolled into them.
#pragma once

#include <cstddef>
#include <string>

#include "platform/win_types.h"

inline constexpr int kVariableViewerRowHeight = 18;

struct VariableViewerLayout {
  RECT box{};             // in client pixels
  std::size_t shown = 0;  // rows on screen
};

VariableViewerLayout LayOutVariableViewer(std::size_t row_count, int screen_width, int screen_height);

// The title line's note of the place in a list longer than the screen: "rows 31-60 of 100"
// (counted from 1); empty when every row is on screen.
std::string VariableViewerPlace(std::size_t first, std::size_t shown, std::size_t count);
