/*
 * Writes a cell as "(x,z)"; the y member holds z.
 */
#include "battle/scene/format_cell.h"

namespace sorvane::battle {

std::ostream& format_cell(std::ostream& out, horizontal_t<int> cell) {
  return out << "(" << cell.x << "," << cell.y << ")";
}

}  // namespace sorvane::battle
