// The options of the action chooser: one per direction a skill could be used in, with the units it
// would reach and the cells it covers, and the target the unit would face. The filters keep the
// options hitting whom the unit's side wants hit; the choice keeps the best of the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "stratum/grid.h"

namespace sorvane::battle::unit {
class unit_t;
}
namespace sorvane::data {
class skill_record_t;
}

namespace sorvane::battle::logic {

struct ai_option_t {
  int direction = -1;  // 0..7, or -1 for an undirected use
  std::vector<unit::unit_t*> targets;
  std::vector<horizontal_t<int>> cells;
  unit::unit_t* faced = nullptr;  // the target to face, when a filter chose one

  bool hits(const unit::unit_t* unit) const;
  // Takes the unit out of the targets and its cells out of the covered cells.
  void take_out(const unit::unit_t& unit);
};

using ai_options_t = std::vector<ai_option_t>;
using option_test_t = std::function<bool(ai_option_t&)>;

// Keeps the options that pass the test, but only when at least one does; true when it filtered.
bool keep_options_if_any(ai_options_t& options, const option_test_t& test);

// The option tests of the chooser (user U): an option hitting that unit.
bool hits_unit(const ai_option_t& option, const unit::unit_t* unit);
// Hitting a unit whose type has bit 0x200.
bool hits_type200(const ai_option_t& option);
// Hitting a unit of the party (type bit 0x2).
bool hits_party(const ai_option_t& option);
// Hitting an enemy-side unit whose record does not spare it.
bool hits_enemy_side(const ai_option_t& option);
// Hitting any unit but the user.
bool hits_other_than_self(const ai_option_t& option, const unit::unit_t& user);

// The options whose skill area (the record's area id) is 0, 0x220000F1 or 0x220000F2 weigh the
// targets they hit; every other area weighs the direction its faced target lies in.
bool weighs_target_count(std::int32_t area_id);
// Narrows several options to the best: the most targets, or the most frequent aimed direction (from
// the user's centre toward each option's faced, else first, target). Ties keep the earlier options.
void keep_best_options(ai_options_t& options, const unit::unit_t& user, std::int32_t area_id);

// The target order of the chooser: nearer to the user (area distance) first, then lower HP; ties
// keep the earlier target.
bool target_before(const unit::unit_t& user, const unit::unit_t& a, const unit::unit_t& b);
// Whether a skill is of the area kind: its area id is not 0 (it covers cells around its aim).
bool is_area_kind(const data::skill_record_t& skill);
// The flag-0x04 option test (byte 83): one of the option's targets lies in the option's direction
// from the user (the direction of the vector between the area centres), so the use aims at it.
bool option_aims_at_target(const ai_option_t& option, const unit::unit_t& user);

}  // namespace sorvane::battle::logic
