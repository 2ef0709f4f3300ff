/*
 * Decides whether one unit can target another: by side, by whether the target's area holds a
 * listed cell, and, where asked, by a line test between the two areas. The searches run these
 * tests over the units of the user's owner and return the first that fits, or null. How hidden
 * units are treated comes from a process-wide stack of scopes, each in force only while a caller
 * keeps its pointer. The remaining functions measure square distances between areas for nearness
 * and sight, and work out the radius a set of skills needs.
 */
#include "battle/logic/reach.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "battle/logic/placement.h"
#include "battle/logic/range_cells.h"
#include "battle/logic/rule_services.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"
#include "data/bt_config.h"
#include "data/record_tables.h"

namespace sorvane::battle::logic {
namespace {

// Holds weak pointers, so the stack never keeps a scope alive: letting go of the returned pointer
// is what ends it.
std::vector<std::weak_ptr<target_scope_t>>& scope_stack() {
  static std::vector<std::weak_ptr<target_scope_t>> stack;
  return stack;
}

// Clears only from the top. An expired scope below a live one stays until that one ends, which
// does no harm because only the top is read.
void pop_expired() {
  auto& stack = scope_stack();
  while (!stack.empty() && stack.back().expired()) stack.pop_back();
}

// The low byte of type marks one side and the next byte the other. A unit can have bits in both,
// so 0x0101 is both on the same side as 0x0001 and opposed to it; a unit with neither is never on
// the same side as, or opposed to, anyone.
bool friendly(const unit::unit_t& u) { return (u.type & 0xFFu) != 0; }
bool hostile(const unit::unit_t& u) { return (u.type & 0xFF00u) != 0; }
bool same_side(const unit::unit_t& a, const unit::unit_t& b) {
  return (friendly(a) && friendly(b)) || (hostile(a) && hostile(b));
}
bool opposed(const unit::unit_t& a, const unit::unit_t& b) {
  return (friendly(a) && hostile(b)) || (hostile(a) && friendly(b));
}

bool record_flag_70_2(const unit::unit_t& u) {
  const data::unit_record_t record = u.record();
  return record && (record.at<std::uint8_t>(70) & 0x02u) != 0;
}

// The cells from `from` towards `to` (k = 1 .. span - 1 along the diagonal between their centres)
// are all walkable.
bool diagonal_clear(const stratum::stratum_t& floor, const stratum::cell_rect_t& from, const stratum::cell_rect_t& to,
                    int span) {
  const horizontal_t<float> a = stratum::center_of(from);
  const horizontal_t<float> b = stratum::center_of(to);
  const int d = stratum::dir_from_vector({b.x - a.x, b.y - a.y});
  const horizontal_t<int> s = stratum::dir_offset(d);
  // From (2, 2) with a span of 3 and a step of (1, 1), this tests (3, 3) and (4, 4). Neither end
  // is tested, and a span of 0 or 1 passes at once.
  for (int k = 1; k < span; ++k)
    if (!cell_walkable(floor, {from.x0 + k * s.x, from.y0 + k * s.y})) return false;
  return true;
}

// The line rule seen from the corridor side: spans within the other's, touching, or a clear diagonal.
bool line_from(const stratum::stratum_t& floor, const stratum::cell_rect_t& from, const stratum::cell_rect_t& to) {
  // The containment works one way only: a `from` of columns 3 to 4 fits a `to` of columns 2 to 5,
  // but not the reverse. No cell between the two is tested on this path.
  if ((to.x0 <= from.x0 && from.x1 <= to.x1) || (to.y0 <= from.y0 && from.y1 <= to.y1)) return true;
  if (is_adjacent(from, to)) return true;
  // Distances run between first cells, so 3 across and 3 down is a diagonal of span 3, while 3
  // across and 2 down fails.
  const int dx = std::abs(to.x0 - from.x0);
  const int dy = std::abs(to.y0 - from.y0);
  if (dx != dy) return false;
  return diagonal_clear(floor, from, to, dx);
}

// A missing or inactive radius sets no limit.
bool in_radius(const radius_t* radius, const unit::unit_t& user, const unit::unit_t& other) {
  return radius == nullptr || !radius->active || near_area(radius->radius, user, other);
}

// Follows the container's own order and skips empty entries. The user is not left out here, so the
// test has to refuse it where it should not count.
template <class Test>
unit_ptr first_unit(unit::unit_t& user, Test test) {
  for (const auto& [id, other] : user.owner()->units)
    if (other && test(*other)) return other;
  return nullptr;
}

}  // namespace

// With no live scope it returns a new default one that is not on the stack, so the result is never
// null.
std::shared_ptr<target_scope_t> current_target_scope() {
  pop_expired();
  auto& stack = scope_stack();
  if (!stack.empty()) return stack.back().lock();
  return std::make_shared<target_scope_t>();
}

// The caller must keep the returned pointer for as long as hidden units are to be allowed. When
// the current scope already allows them it is returned itself, and holding it prolongs that scope.
std::shared_ptr<target_scope_t> push_target_scope() {
  std::shared_ptr<target_scope_t> current = current_target_scope();
  if (current->treatment == IS_MEDDLING_UNIT::hidden_allowed) return current;
  auto scope = std::make_shared<target_scope_t>();
  scope->treatment = IS_MEDDLING_UNIT::hidden_allowed;
  scope_stack().push_back(scope);
  return scope;
}

// Always pushes, even over a scope of the same kind, because the cells may differ. The list is
// copied into the scope.
std::shared_ptr<target_scope_t> push_target_scope_with(const std::deque<stratum::grid_no>& cells) {
  pop_expired();
  auto scope = std::make_shared<target_scope_t>();
  scope->treatment = IS_MEDDLING_UNIT::hidden_in_cells;
  scope->cells = cells;
  scope_stack().push_back(scope);
  return scope;
}

// The flag works beside the side test: filter 2 accepts a flagged unit of the user's own side, and
// filter 1 refuses it. Filters 3 and 8 ignore the flag. A number outside 1 to 8, 0 included,
// matches nobody.
bool side_match(const unit::unit_t& user, const unit::unit_t& candidate, int filter, bool flag) {
  switch (filter) {
    case 1:
      return same_side(user, candidate) && !flag;
    case 2:
      return opposed(user, candidate) || flag;
    case 3:
      return true;
    case 4:
      return same_side(user, candidate) || flag;
    case 5:
      return opposed(user, candidate) && !flag;
    case 6:
      return !flag;
    case 7:
      return flag;
    case 8:
      return opposed(user, candidate) && !candidate.record_flag_2();
    default:
      return false;
  }
}

// Reads the scope once, here, so a later change of scope does not alter an existing object. A unit
// that is not hidden near the player is unaffected by scopes. Only a pointer to the candidate is
// kept, so the candidate must outlive the object.
target_candidate_t::target_candidate_t(const unit::unit_t& candidate)
    : candidate_(&candidate), flag_(record_flag_70_2(candidate)) {
  if (!candidate.hidden_near_player()) return;
  const std::shared_ptr<target_scope_t> scope = current_target_scope();
  if (scope->treatment == IS_MEDDLING_UNIT::hidden_refused) refused_ = true;
  if (scope->treatment == IS_MEDDLING_UNIT::hidden_flagged) flag_ = true;
  if (scope->treatment == IS_MEDDLING_UNIT::hidden_in_cells) {
    // Compares the single cell at the unit's x and z, not its whole area.
    const stratum::grid_no cell = stratum::to_grid_no({candidate.x, candidate.z});
    in_cells_ = std::find(scope->cells.begin(), scope->cells.end(), cell) != scope->cells.end();
  }
}

bool is_target_candidate(const unit::unit_t& candidate, const unit::unit_t& user, int filter) {
  return target_candidate_t(candidate).by(user, filter);
}

// One listed cell inside the target's area is enough, so a large target can be reached by its
// edge.
bool in_reach(const unit::unit_t& user, const stratum::cell_rect_t& target, bool line_check, const cell_list_t& cells) {
  const bool listed =
      std::any_of(cells.begin(), cells.end(), [&](const horizontal_t<int>& p) { return cell_in_area(target, p); });
  if (!listed) return false;
  if (!line_check) return true;
  const stratum::stratum_t& floor = floor_of(*user.owner());
  const stratum::cell_rect_t u = user.area();
  // line_from depends on which side it starts from, so the side whose first cell is open is used,
  // the user before the target. When neither is open, the listed cell alone decides.
  if (cell_is_open(floor, {u.x0, u.y0})) return line_from(floor, u, target);
  if (!cell_is_open(floor, {target.x0, target.y0})) return true;
  return line_from(floor, target, u);
}

// The side test comes first and spares the search through the cells for units that could not be
// targets.
bool can_hit_in(const unit::unit_t& user, const unit::unit_t& candidate, int filter, bool line_check,
                const cell_list_t& cells) {
  return is_target_candidate(candidate, user, filter) && in_reach(user, candidate.area(), line_check, cells);
}

bool can_hit_with_range(const unit::unit_t& user, const unit::unit_t& candidate, int filter, bool line_check,
                        bool lines_only, const rangeinf_t* range) {
  return can_hit_in(user, candidate, filter, line_check, range_cells_of_unit(range, user, lines_only, user.dir));
}

// Yields 0 to 3, and side_match refuses everyone for 0. A byte of 0x60 gives filter 2, and its
// 0x40 bit also turns on the line check.
int skill_side_filter(const data::skill_record_t& skill) { return (skill.at<std::uint8_t>(80) >> 4) & 0x3; }

bool skill_line_check(const data::skill_record_t& skill) { return (skill.at<std::uint8_t>(80) & 0x40u) != 0; }

// The skill supplies only the side filter and the line check; the cells are those of the user's
// basic attack in this facing.
bool can_hit_with_skill(unit::unit_t& user, const unit::unit_t& candidate, const data::skill_record_t& skill, int dir) {
  return can_hit_in(user, candidate, skill_side_filter(skill), skill_line_check(skill), attack_cells(user, dir));
}

// Filter 2 takes opposed or flagged units, here over all facings and with the line check.
bool can_attack(unit::unit_t& user, const unit::unit_t& candidate) {
  return can_hit_in(user, candidate, 2, true, attack_cells_all(user));
}

bool can_hit_with_skill_all(unit::unit_t& user, const unit::unit_t& candidate, const data::skill_record_t& skill) {
  return can_hit_in(user, candidate, skill_side_filter(skill), skill_line_check(skill), attack_cells_all(user));
}

unit_ptr first_attackable(unit::unit_t& user, horizontal_t<int> cell, const radius_t* radius) {
  // Resolved once before the search, since the cells depend on the user and not on the unit
  // tested.
  const cell_list_t cells = attack_cells_all(user);
  return first_unit(user, [&](const unit::unit_t& u) {
    return cell_in_area(u.area(), cell) && is_target_candidate(u, user, 2) && in_reach(user, u.area(), true, cells) &&
           in_radius(radius, user, u);
  });
}

unit_ptr first_at_cell_in_range(unit::unit_t& user, horizontal_t<int> cell, int filter, bool line_check,
                                bool lines_only, const rangeinf_t* range, const radius_t* radius) {
  const cell_list_t cells = range_cells_of_unit(range, user, lines_only, user.dir);
  return first_unit(user, [&](const unit::unit_t& u) {
    return cell_in_area(u.area(), cell) && can_hit_in(user, u, filter, line_check, cells) && in_radius(radius, user, u);
  });
}

namespace {

// The radius changes the rule as well as the distance: without an active one, units below 1 hp are
// skipped; with one, hp is not looked at and the unit must be near.
unit_ptr first_in_cells(unit::unit_t& user, int filter, bool line_check, const cell_list_t& cells,
                        const radius_t* radius) {
  const bool by_radius = radius != nullptr && radius->active;
  return first_unit(user, [&](const unit::unit_t& u) {
    if (!by_radius && u.hp() < 1.0) return false;
    return can_hit_in(user, u, filter, line_check, cells) && (!by_radius || near_area(radius->radius, user, u));
  });
}

}  // namespace

unit_ptr first_in_attack_reach(unit::unit_t& user, int filter, bool line_check, const radius_t* radius) {
  return first_in_cells(user, filter, line_check, attack_cells_all(user), radius);
}

// Returns one unit, the first that fits in this facing, with the line check on.
unit_ptr units_in_attack_reach(unit::unit_t& user, int filter, int dir, const radius_t* radius) {
  return first_in_cells(user, filter, true, attack_cells(user, dir), radius);
}

unit_ptr first_in_skill_reach(unit::unit_t& user, const data::skill_record_t& skill, const radius_t* radius) {
  return first_in_attack_reach(user, skill_side_filter(skill), skill_line_check(skill), radius);
}

// Grows the first area by the radius on all sides and tests for overlap, with x1 and y1 exclusive,
// so the reach is a square. A unit at column 5 (x0 5, x1 6) with radius 2 reaches column 7, since
// 7 < 8, but not column 8. A negative radius counts as 0 and needs a real overlap.
bool near_area(std::int32_t radius, const unit::object_t& unit, const unit::object_t& other) {
  const std::int32_t r = std::max(radius, 0);
  const stratum::cell_rect_t u = unit.area();
  const stratum::cell_rect_t o = other.area();
  return u.x0 - r < o.x1 && o.x0 < u.x1 + r && u.y0 - r < o.y1 && o.y0 < u.y1 + r;
}

bool near_object(std::int32_t radius, const unit::object_t& unit, const unit::object_t& object) {
  return near_area(radius, unit, object);
}

// When hug_first_unit gives a unit, the distance is measured to that one instead of `other`.
bool near_hug_area(std::int32_t radius, const unit::unit_t& unit, const unit::unit_t& other) {
  const unit_ptr first = hug_first_unit(other);
  return near_area(radius, unit, first ? *first : other);
}

sight_t sight_of(unit::unit_t& unit) {
  const unit::move_rate_t rate = unit.move_rate();
  return {rate.rate, rate.immobile};
}

// Sharing the room is enough at any distance, unless the sight is erratic or room is -1; then only
// the square distance counts.
bool can_see(const unit::unit_t& unit, const unit::unit_t& other, int room, const sight_t& sight) {
  if (!sight.erratic && room != -1 && room_index_of(floor_of(*unit.owner()), {other.x, other.z}) == room) return true;
  return near_area(sight.distance, unit, other);
}

bool can_see_from_here(const unit::unit_t& unit, const unit::unit_t& other, const sight_t& sight) {
  return can_see(unit, other, room_index_of(floor_of(*unit.owner()), {unit.x, unit.z}), sight);
}

// Gives the largest offset along either axis over the usable skills, never below config value 158.
// Unknown skills are skipped, as are those without bit 0x20 of byte 80 when the unit has a bit in
// the second byte of its type.
std::int32_t reach_radius(const std::vector<std::int32_t>& skills, const unit::unit_t& unit) {
  const std::int32_t whole_floor = bt_config_int(159, 10);
  std::set<std::pair<std::int32_t, bool>> ranges;
  for (const std::int32_t id : skills) {
    const data::skill_record_t skill = data::find_skill_record_by_id(id);
    if (!skill || skill.id() != id) continue;
    const std::uint8_t b76 = skill.at<std::uint8_t>(76);
    const std::uint8_t b80 = skill.at<std::uint8_t>(80);
    if ((unit.type & 0xFF00u) != 0 && (b80 & 0x20u) == 0) continue;
    const std::int32_t range = skill.at<std::int32_t>(12);
    // One such range settles the answer at once, so neither the other skills nor the bonus at the
    // end is added.
    if (range == 0x220000f0 || (range >= 0x220000f5 && range <= 0x220000fa)) return whole_floor;
    if (range == 0x22ffffff) continue;
    // The order decides: bit 0x04 of byte 76 keeps the whole shape even if 0x08 asks for lines,
    // and the unit's type matters only when neither is set. Then type 0x0100 gives lines if bit
    // 0x80 of byte 80 is clear, while 0x0001 and 0x0200 do not.
    const bool straight = [&] {
      if ((b76 & 0x04u) != 0) return false;
      if ((b76 & 0x08u) != 0) return true;
      if ((b80 & 0x80u) != 0 || (unit.type & 0x01u) != 0) return false;
      return (unit.type & 0x0200u) == 0;
    }();
    // The set drops repeats, but a range used both whole and as lines stays as two pairs, since
    // their offsets can differ.
    ranges.insert({range, straight});
  }
  std::int32_t r = bt_config_int(158, 3);
  for (const auto& [id, straight] : ranges) {
    // The key has no modifiers, so passives do not widen the result. An offset of (2, -4) raises r
    // to at least 4, and a range without an entry adds nothing.
    for (const horizontal_t<int>& p : range_offsets_all_of({id, {}, false}, unit.size, straight))
      r = std::max({r, std::abs(p.x), std::abs(p.y)});
  }
  const data::unit_record_t record = unit.record();
  // Added after the maximum, so it also extends a radius that came from the config value alone.
  if (record && (record.at<std::uint8_t>(72) & 0x08u) != 0) r += bt_config_int(160, 2);
  return r;
}

}  // namespace sorvane::battle::logic
