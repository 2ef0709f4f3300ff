// Who may be chosen as the target of a unit's use and whether it lies within the cells the use
// reaches: the side relation of two units, the targeting scopes that decide whether hidden units may
// be chosen, the reach test with its line check for corridors, proximity and sight tests, the
// searches for the first unit in reach and the reach radius of a computer-controlled unit.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "battle/logic/range_table.h"
#include "stratum/grid.h"

namespace sorvane::battle::unit {
class object_t;
class unit_t;
}  // namespace sorvane::battle::unit
namespace sorvane::data {
class skill_record_t;
}

namespace sorvane::battle::logic {

using cell_list_t = std::vector<horizontal_t<int>>;

// How hidden units are treated while a scope is alive.
struct IS_MEDDLING_UNIT {
  enum TREATMENT : std::int32_t {
    hidden_refused = 0,   // hidden units cannot be targeted
    hidden_in_cells = 1,  // only on the scope's cells
    hidden_flagged = 2,   // can be targeted and count as flagged
    hidden_allowed = 3,   // can be targeted
  };
};

struct target_scope_t {
  IS_MEDDLING_UNIT::TREATMENT treatment = IS_MEDDLING_UNIT::hidden_refused;
  std::deque<stratum::grid_no> cells;
};

// The scope that applies now: the top live scope pushed, else the default (treatment 0, no cells).
std::shared_ptr<target_scope_t> current_target_scope();
// A treatment-3 scope (the current one when it already is one); the scope applies while the caller
// keeps the record.
std::shared_ptr<target_scope_t> push_target_scope();
// A treatment-1 scope over a copy of the cells.
std::shared_ptr<target_scope_t> push_target_scope_with(const std::deque<stratum::grid_no>& cells);

// Side filters: 1 same side and not flag, 2 opposed or flag, 3 always, 4 same side or flag, 5 opposed
// and not flag, 6 not flag, 7 flag, 8 opposed and the candidate lacks record flag 2; else never.
bool side_match(const unit::unit_t& user, const unit::unit_t& candidate, int filter, bool flag);
bool is_target_candidate(const unit::unit_t& candidate, const unit::unit_t& user, int filter);

// What the candidate test asks of the candidate alone (its record flag and, when it hides near the
// player, the current target scope), asked once for a candidate tested against many users.
class target_candidate_t {
 public:
  explicit target_candidate_t(const unit::unit_t& candidate);
  bool by(const unit::unit_t& user, int filter) const {
    return !refused_ && side_match(user, *candidate_, filter, flag_) && in_cells_;
  }

 private:
  const unit::unit_t* candidate_;
  bool flag_ = false;
  bool refused_ = false;  // hidden near the player where the scope refuses such units
  bool in_cells_ = true;  // not hidden, or hidden on a cell the scope lists, or the scope lists none
};

// Whether the target area is within the row-sorted cells, with the corridor line check when asked.
bool in_reach(const unit::unit_t& user, const stratum::cell_rect_t& target, bool line_check, const cell_list_t& cells);

bool can_hit_in(const unit::unit_t& user, const unit::unit_t& candidate, int filter, bool line_check,
                const cell_list_t& cells);
bool can_hit_with_range(const unit::unit_t& user, const unit::unit_t& candidate, int filter, bool line_check,
                        bool lines_only, const rangeinf_t* range);
// The side filter (byte 80 bits 4-5) and line check (bit 6) of a skill record.
int skill_side_filter(const data::skill_record_t& skill);
bool skill_line_check(const data::skill_record_t& skill);
bool can_hit_with_skill(unit::unit_t& user, const unit::unit_t& candidate, const data::skill_record_t& skill, int dir);
bool can_attack(unit::unit_t& user, const unit::unit_t& candidate);
bool can_hit_with_skill_all(unit::unit_t& user, const unit::unit_t& candidate, const data::skill_record_t& skill);

// A search radius: applies only when active.
struct radius_t {
  std::int32_t radius = 0;
  bool active = false;
};
using unit_ptr = std::shared_ptr<unit::unit_t>;

unit_ptr first_attackable(unit::unit_t& user, horizontal_t<int> cell, const radius_t* radius);
unit_ptr first_at_cell_in_range(unit::unit_t& user, horizontal_t<int> cell, int filter, bool line_check,
                                bool lines_only, const rangeinf_t* range, const radius_t* radius);
unit_ptr first_in_attack_reach(unit::unit_t& user, int filter, bool line_check, const radius_t* radius);
unit_ptr units_in_attack_reach(unit::unit_t& user, int filter, int dir, const radius_t* radius);
unit_ptr first_in_skill_reach(unit::unit_t& user, const data::skill_record_t& skill, const radius_t* radius);

// The other's area overlaps the unit's grown by the radius (below 0 counts as 0).
bool near_area(std::int32_t radius, const unit::object_t& unit, const unit::object_t& other);
bool near_object(std::int32_t radius, const unit::object_t& unit, const unit::object_t& object);
// near_area against the first unit of the other's hug when it has one.
bool near_hug_area(std::int32_t radius, const unit::unit_t& unit, const unit::unit_t& other);

struct sight_t {
  std::int32_t distance = 0;
  bool erratic = false;
};
// The unit's move-rate slot read as its sight: the distance, and whether its sight is erratic.
sight_t sight_of(unit::unit_t& unit);
bool can_see(const unit::unit_t& unit, const unit::unit_t& other, int room, const sight_t& sight);
bool can_see_from_here(const unit::unit_t& unit, const unit::unit_t& other, const sight_t& sight);

// How far a computer-controlled unit's attention reaches with its skills (btConfig 158 to 160).
std::int32_t reach_radius(const std::vector<std::int32_t>& skills, const unit::unit_t& unit);

}  // namespace sorvane::battle::logic
