// The arguments of a recorded command as the recording double logs them: values separated by
// spaces, a list of ids joined by commas, a cell rectangle "x0 y0 x1 y1", a cell "x,y" and a grid
// point "x:y".
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "stratum/grid.h"

namespace battle_test {

template <class... Args>
std::string arguments_text(const Args&... args) {
  std::ostringstream out;
  [[maybe_unused]] const char* separator = "";
  ((out << separator << args, separator = " "), ...);
  return out.str();
}

inline std::string ids_text(const std::vector<std::int32_t>& ids) {
  std::string text;
  for (const std::int32_t id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
  return text;
}

inline std::string cells_text(const sorvane::stratum::cell_rect_t& cells) {
  return arguments_text(cells.x0, cells.y0, cells.x1, cells.y1);
}

inline std::string cell_text(sorvane::horizontal_t<int> cell) { return ids_text({cell.x, cell.y}); }

inline std::string point_text(sorvane::horizontal_t<float> point) {
  std::ostringstream out;
  out << point.x << ':' << point.y;
  return out.str();
}

inline std::string points_text(const std::vector<sorvane::horizontal_t<float>>& points) {
  std::string text;
  for (const sorvane::horizontal_t<float>& point : points) text += (text.empty() ? "" : ",") + point_text(point);
  return text.empty() ? "-" : text;
}

}  // namespace battle_test
