// A cell written as the developer console writes cells: "(x,z)".
#pragma once

#include <ostream>

#include "stratum/horizontal.h"

namespace sorvane::battle {

std::ostream& format_cell(std::ostream& out, horizontal_t<int> cell);

}  // namespace sorvane::battle
