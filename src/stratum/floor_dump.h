// The text picture of a floor for people and for stored comparisons: the plan dump followed by the
// grid dump, one line each, and the seed a plain number stands for.
#pragma once

#include <cstdint>
#include <string>

#include "stratum/stratum.h"

namespace sorvane::stratum {

// The 16-byte floor seed that a number names (the number in the first word, fixed non-zero words
// after it).
seed_t seed_from_number(std::uint32_t number);

// The plan and grid dumps of a floor, lines joined by "\n"; empty without a floor.
std::string floor_text(const stratum_t& floor);

}  // namespace sorvane::stratum
