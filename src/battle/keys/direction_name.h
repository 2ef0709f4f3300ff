// The name of a facing for the battle's debug overlay: "North" to "NW" for 0 to 7, "Unknown" for -1,
// any other value as its number.
#pragma once

#include <ostream>

namespace sorvane::battle {

std::ostream& direction_name(std::ostream& out, int direction);

}  // namespace sorvane::battle
