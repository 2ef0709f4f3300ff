// The arguments of an actor command as the text the command carries (what the actors' service and
// the test doubles read): values separated by spaces, a list of ids joined by commas, a cell
// rectangle "x0 y0 x1 y1", a cell "x,y" and a grid point "x:y".
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "stratum/grid.h"

namespace sorvane::Interface {

template <class... Args>
std::string arguments_text(const Args&... args) {
  std::ostringstream out;
  [[maybe_unused]] const char* separator = "";
  ((out << separator << args, separator = " "), ...);
  return out.str();
}

std::string ids_text(const std::vector<std::int32_t>& ids);
std::string cells_text(const stratum::cell_rect_t& cells);
std::string cell_text(horizontal_t<int> cell);
std::string point_text(horizontal_t<float> point);
std::string points_text(const std::vector<horizontal_t<float>>& points);

}  // namespace sorvane::Interface
