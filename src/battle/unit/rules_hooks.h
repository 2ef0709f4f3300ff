// The unit operations whose bodies belong to the rules engine: the unit classes call them through
// these slots, which the rules engine fills when it is built. An empty slot answers as the plain
// unit does (nothing done, no history, not hidden, no condition 19, no reach).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "battle/unit/advance_result.h"
#include "vlib/vdl_node.h"
#include "vlib/vdl_writer.h"

namespace sorvane::battle {
class system_t;
}

namespace sorvane::battle::act {
class order_t;
}

namespace sorvane::battle::unit {

class unit_t;
// The presentation orders a rule appends, played in list order.
using order_list_t = std::vector<std::shared_ptr<act::order_t>>;

struct unit_rules_hooks_t {
  // Condition advance of a unit.
  std::function<std::unique_ptr<advance_conditions_result_t>(unit_t&)> advance_conditions;
  // The ids a valet or an enemy remembers.
  std::function<void(const unit_t&, std::vector<std::int32_t>&)> history;
  // Whether an enemy holds condition 0x24000019.
  std::function<bool(const unit_t&)> has_condition_19;
  // Whether a valet or an enemy is hidden near the player.
  std::function<bool(const unit_t&)> hidden_near_player;
  // The passive-28 counter of a unit.
  std::function<std::int32_t(unit_t&)> passive28_counter;
  // The player's actor record handed to the interface.
  std::function<void(unit_t&)> player_sync_actor;
  // An enemy's own reseed.
  std::function<void(unit_t&)> enemy_reseed;
  // The reach value of a skill list.
  std::function<std::int32_t(const unit_t&, const std::vector<std::int32_t>&)> reach_radius;
  // The unit's logic records inside its saved record, and read back from it.
  std::function<void(const unit_t&, vdl::writer_t&)> save_logic;
  std::function<void(unit_t&, const vdl::node_t&)> load_logic;
  // The proximity state of a unit with passive 91: hides it near the player, shows it after.
  std::function<void(unit_t&, order_list_t&, bool)> proximity_state;
  // The party order's walks: the member ahead of a valet (else the player), the member behind it,
  // and the first member (with the flag the first living one).
  std::function<std::shared_ptr<unit_t>(system_t&, const unit_t&)> party_ahead_of;
  std::function<std::shared_ptr<unit_t>(system_t&, const unit_t&)> party_behind_of;
  std::function<std::shared_ptr<unit_t>(system_t&, bool)> party_first;
};

unit_rules_hooks_t& unit_rules_hooks();

}  // namespace sorvane::battle::unit
