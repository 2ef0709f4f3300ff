/*
 * Turns a facing number into text on the caller's stream, testing the range before the name table
 * is indexed so no value reads outside it.
 */
#include "battle/keys/direction_name.h"

#include <array>

namespace sorvane::battle {

std::ostream& direction_name(std::ostream& out, int direction) {
  static constexpr std::array<const char*, 8> names = {"North", "NE", "East", "SE", "South", "SW", "West", "NW"};
  if (direction >= 0 && direction < 8) return out << names[static_cast<std::size_t>(direction)];
  if (direction == -1) return out << "Unknown";
  return out << direction;
}

}  // namespace sorvane::battle
