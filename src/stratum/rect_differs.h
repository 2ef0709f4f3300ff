// Comparing two cell rectangles value by value (the battle rules compare areas so).
#pragma once

#include "stratum/grid.h"

namespace sorvane {

// True when the two rectangles differ in any of their four values.
bool quad_int_differs(const stratum::cell_rect_t& a, const stratum::cell_rect_t& b);

}  // namespace sorvane
