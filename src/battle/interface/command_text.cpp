/*
 * Turns ids, cells and points into command argument text.
 */
#include "battle/interface/command_text.h"

namespace sorvane::Interface {

std::string ids_text(const std::vector<std::int32_t>& ids) {
  std::string text;
  // The comma depends on the text so far, so none leads or trails; an empty list gives an empty
  // string.
  for (const std::int32_t id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
  return text;
}

std::string cells_text(const stratum::cell_rect_t& cells) {
  return arguments_text(cells.x0, cells.y0, cells.x1, cells.y1);
}

std::string cell_text(horizontal_t<int> cell) { return ids_text({cell.x, cell.y}); }

std::string point_text(horizontal_t<float> point) {
  std::ostringstream out;
  out << point.x << ':' << point.y;
  return out.str();
}

std::string points_text(const std::vector<horizontal_t<float>>& points) {
  std::string text;
  for (const horizontal_t<float>& point : points) text += (text.empty() ? "" : ",") + point_text(point);
  // An empty list becomes "-", so the argument still occupies its place between the spaces.
  return text.empty() ? "-" : text;
}

}  // namespace sorvane::Interface
