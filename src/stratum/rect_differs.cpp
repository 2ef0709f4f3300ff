/*
 * Compares edges as stored, so two empty rectangles at different places differ.
 */
#include "stratum/rect_differs.h"

namespace sorvane {

bool quad_int_differs(const stratum::cell_rect_t& a, const stratum::cell_rect_t& b) {
  return a.x0 != b.x0 || a.y0 != b.y0 || a.x1 != b.x1 || a.y1 != b.y1;
}

}  // namespace sorvane
