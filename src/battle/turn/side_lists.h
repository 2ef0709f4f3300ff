// The valets and the enemies of the unit map in id order, as one run of a turn keeps them between its
// selections of candidates: taken again whenever a unit comes into the map (a unit the map let go since
// is passed over where they are read), each entry marked while its unit is in the run's set of units
// that acted, so that a selection finds those without a look into the set.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "battle/turn/turn_phases.h"

namespace sorvane::battle {
class system_t;
}

namespace sorvane::battle::logic {

class side_lists_t {
 public:
  // The valets (sides 0 and 1) or the enemies (sides 2 and 3), taken again when the map's revision
  // differs from the one they were taken at; the marks are read from the acted set then.
  const std::vector<side_unit_t>& of_side(const system_t& battle, int side, const std::set<std::int32_t>& acted);
  // The unit of the id went into the acted set.
  void acted(std::int32_t id);
  // The acted set lost units: every mark is read from it again.
  void reread(const std::set<std::int32_t>& acted);
  // A number that changes whenever the lists are taken again or their marks read again (a mark that
  // went from acted to not acted), so that what was kept of an earlier selection can be told stale.
  std::uint64_t generation() const { return generation_; }
  // The places in the enemies' list of the entries marked since the generation began, in the order
  // they were marked, each once.
  const std::vector<std::size_t>& enemies_marked() const { return enemies_marked_; }

 private:
  bool taken_ = false;
  std::int32_t revision_ = 0;
  std::uint64_t generation_ = 0;
  std::vector<side_unit_t> valets_;
  std::vector<side_unit_t> enemies_;
  std::vector<std::size_t> enemies_marked_;
};

}  // namespace sorvane::battle::logic
