// The text picture of a floor.
#include "stratum/floor_dump.h"

namespace sorvane::stratum {

// Joins a floor's plan lines and then its grid lines into one text, and widens a number into a
// seed that stays non-zero for 0.
seed_t seed_from_number(std::uint32_t number) { return {number, 362436069u, 521288629u, 88675123u}; }

std::string floor_text(const stratum_t& floor) {
  std::string text;
  if (!floor.has_floor()) return text;
  for (const std::string& line : floor.implementation()->map->dump_lines()) text += line + "\n";
  for (const std::string& line : floor.grid_lines()) text += line + "\n";
  return text;
}

}  // namespace sorvane::stratum
