// The effects that bring units onto the floor during a use: random enemies of the floor called around
// a target (type 13), an enemy's summons of a chosen or drawn roster around the player's party (type
// 41), and the fallen valets brought back beside the player (type 54); the presentation step they
// share, the call of one valet to the tail of the party outside any use, and the AI's check of a
// summons.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/actions/effect_action.h"
#include "battle/logic/check_result.h"
#include "battle/services/interface.h"
#include "data/records.h"

namespace sorvane::battle::unit {
class valet_unit_t;
}

namespace sorvane::battle::logic {

using called_units_t = std::vector<std::shared_ptr<unit::unit_t>>;

// The base of the effects that bring units onto the floor.
class base_call_t : public action_t {
 public:
  using action_t::action_t;

  // The new units, in the order they were made, arrive: while the player sees only a radius, each is
  // first looked at by the player's sighting; unless kept asleep an AI unit wakes (its record marked
  // as having acted and moved, sitting out the rest of the turn, and called in: its defeat yields no
  // youkon, kotodama or mutant drop); each appears on the use's presentation by the appear kind (1
  // falls in, 2 and 3 behind an effect, 4 hidden for one the sighting found out of sight, kept hidden
  // while its hide handle lives; the first of the list marked, the extra handle held until it shows)
  // and counts as moved. False for an empty list. The spawners make the units without their actors.
  bool present_called(const called_units_t& called, bool keep_asleep, int appear_kind,
                      const std::shared_ptr<void>& extra = nullptr);
};

// Type 13. Calls param0 random enemies of the floor around the target (param1: they stay asleep).
class call_t final : public base_call_t {
 public:
  using base_call_t::base_call_t;
  bool compute(act::subject_t& subject, target_t& target) override;
};

// Type 41. Summons param2 units of the roster param0 (> 0 a btUnit id, 0 the floor's races, -1 and
// -2 the deliverable table of the record) at param4 cells from each member of the player's party, at
// level param1 (below 1: added to the floor's level) times fparam0, kept within 1 to 99.
class e_summon_t final : public base_call_t {
 public:
  using base_call_t::base_call_t;
  bool compute(act::subject_t& subject, target_t& target) override;
  // Up to param2 records drawn from the floor's race distribution.
  void default_roster(std::vector<data::unit_record_t>& roster);

  const std::uint8_t* params = record.params();  // from param0 on
};

// Type 54. Brings every party valet that is not on the floor back beside the player, full of HP.
class restorative_t final : public base_call_t, public has_global_before_compute_t {
 public:
  using base_call_t::base_call_t;
  bool global_before_compute(target_list& targets) override;

 private:
  std::vector<std::unique_ptr<target_t>> added_;  // the records of the valets brought back
};

// The level of a summons from the base level and the factor: rounded half to even, 99 at 100 or
// more, 1 at 0 or less (and for a product that is no number).
std::int32_t summon_level(double base, double factor);

// One valet called onto the floor beside the last unit of the party chain, outside any use: the new
// unit, the handle that keeps it hidden until the caller lets go of it, and the first node of its
// actor's orders for the caller to chain; all empty when none was made.
struct called_valet_t {
  std::shared_ptr<unit::valet_unit_t> unit;
  std::shared_ptr<void> handle;
  Interface::node_ptr node;
};
called_valet_t call_valet_to_tail(system_t& battle, std::int32_t valet_id);

// The AI's check of a summons: worth using while the floor holds no more living enemies than param3
// (2147483647: no limit).
check_result check_e_summon(unit::unit_t& acting, unit::unit_t& candidate, const effect_record_t& record);

}  // namespace sorvane::battle::logic
