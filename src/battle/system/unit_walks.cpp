// The walks over the battle's units in id order and the questions the rules ask through them.
#include <algorithm>

#include "battle/logic/orderings.h"
#include "battle/logic/placement.h"
#include "battle/logic/reach.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"

namespace sorvane::battle {
namespace {

// Raises the walk depth for the life of a walk, exceptions included.
struct unit_walk_depth_t {
  // Whether this is the outermost walk is decided from the counter before it is raised.
  explicit unit_walk_depth_t(std::int32_t& counter) : depth(counter), outer(counter == 0) { ++depth; }
  ~unit_walk_depth_t() { --depth; }
  unit_walk_depth_t(const unit_walk_depth_t&) = delete;
  unit_walk_depth_t& operator=(const unit_walk_depth_t&) = delete;
  std::int32_t& depth;
  bool outer;
};

horizontal_t<int> first_cell(const unit::unit_t& unit) { return {unit.x, unit.z}; }

}  // namespace

bool system_t::any_unit(const std::function<bool(unit::unit_t&)>& predicate) {
  const unit_walk_depth_t depth(units_depth);
  for (auto it = units.begin(); it != units.end();) {
    // The shared pointer is copied so that the unit outlives the predicate's call even if that
    // call drops it from the map.
    const std::shared_ptr<unit::unit_t> unit = it->second;
    if (!unit) {
      // Only the outermost walk erases empty entries. A nested one steps over them, since the walk
      // around it may hold an iterator to the very entry.
      it = depth.outer ? units.erase(it) : std::next(it);
      continue;
    }
    if (predicate(*unit)) return true;
    ++it;
  }
  return false;
}

void system_t::for_each_unit(const std::function<void(unit::unit_t&)>& visitor) {
  any_unit([&visitor](unit::unit_t& unit) {
    visitor(unit);
    return false;
  });
}

void system_t::erase_dead_entries() {
  // During a walk this does nothing, for the same reason; the empty entries then wait for a later
  // call or an outermost walk.
  if (units_depth == 0) units.erase_empty_entries();
}

void system_t::collect_unit_centres(std::vector<horizontal_t<float>>& out) {
  for_each_unit([&out](unit::unit_t& unit) { out.push_back(logic::area_centre(unit.area())); });
}

bool system_t::any_unit_near_area(const unit::unit_t& unit, std::int32_t margin) {
  const stratum::cell_rect_t a = unit.area();
  // The ends are exclusive: with a unit covering x 4 to 6 and margin 1, an area starting at x = 6
  // counts and one starting at 7 does not.
  return any_unit([&a, margin](unit::unit_t& other) {
    const stratum::cell_rect_t u = other.area();
    return u.x0 < a.x1 + margin && a.x0 - margin < u.x1 && u.y0 < a.y1 + margin && a.y0 - margin < u.y1;
  });
}

// The walk stops with true on reaching the unit itself, so out gains only units of lower id. If
// the unit is not in the map the answer is false and out has everyone on its cell. Earlier
// contents of out are kept.
bool system_t::collect_units_on_cell_before(const unit::unit_t& unit, std::vector<std::shared_ptr<unit::unit_t>>& out) {
  const horizontal_t<int> cell = first_cell(unit);
  return any_unit([this, &unit, &out, cell](unit::unit_t& other) {
    if (&other == &unit) return true;
    if (first_cell(other) == cell) out.push_back(find_unit(other.id()));
    return false;
  });
}

bool system_t::any_other_unit_on_cell(const unit::unit_t& unit) {
  const horizontal_t<int> cell = first_cell(unit);
  // Only the units' own x and z are compared, not the areas they cover.
  return any_unit([&unit, cell](unit::unit_t& other) { return &other != &unit && first_cell(other) == cell; });
}

// Distances are squared (3 across and 4 down give 25) and are only ever lowered, so the caller
// must set both to a high start value. Each unit is left out of its own distance but counts for
// the other's.
void system_t::nearest_to_two_units(const unit::unit_t& a, std::int32_t& distance_a, const unit::unit_t& b,
                                    std::int32_t& distance_b) {
  const auto lower = [](const unit::unit_t& from, const unit::unit_t& other, std::int32_t& distance) {
    if (&other == &from) return;
    const std::int32_t dx = other.x - from.x;
    const std::int32_t dy = other.z - from.z;
    distance = std::min(distance, dx * dx + dy * dy);
  };
  for_each_unit([&](unit::unit_t& other) {
    lower(a, other, distance_a);
    lower(b, other, distance_b);
  });
}

bool system_t::any_adjacent_unit(const unit::unit_t& unit, const std::function<bool(unit::unit_t&)>& test) {
  const stratum::cell_rect_t area = unit.area();
  // Adjacency is checked first, so the test runs only on adjacent units.
  return any_unit(
      [&area, &test](unit::unit_t& other) { return logic::is_adjacent(other.area(), area) && test(other); });
}

bool system_t::any_opponent_in_reach(unit::unit_t& unit) {
  // The unit is excluded before can_attack is asked, so it is never tested against itself.
  return any_unit([&unit](unit::unit_t& other) { return &other != &unit && logic::can_attack(unit, other); });
}

}  // namespace sorvane::battle
