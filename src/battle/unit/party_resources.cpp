/*
 * Reads and writes the MP, TP and DP shared through the player's status record. Setters store the
 * number as given; limits are applied when a value is read, so a lowered maximum leaves the stored
 * amount intact.
 */
#include "battle/unit/party_resources.h"

#include <algorithm>

#include "battle/system/system.h"
#include "battle/unit/unit.h"
#include "data/bt_config.h"
#include "data/state/game_variables.h"
#include "data/state/player_records.h"

namespace sorvane::battle {

namespace {

// The floor is applied last, so a negative limit also gives 0: (120, 100) gives 100, (-5, 100)
// gives 0 and (30, -1) gives 0.
std::int32_t within(std::int32_t value, std::int32_t limit) { return std::max(std::min(value, limit), 0); }

}  // namespace

void set_player_mp(std::int32_t value) { data::status().get_mutable().mp = value; }
void set_player_tp(std::int32_t value) { data::status().get_mutable().tp = value; }
void set_player_dp(std::int32_t value) { data::status().get_mutable().dp = value; }
std::int32_t player_raw_mp() { return data::status().get().mp; }
std::int32_t player_raw_tp() { return data::status().get().tp; }
std::int32_t player_raw_dp() { return data::status().get().dp; }

std::int32_t player_max_mp() { return data::get_variable(data::var::max_mp); }
std::int32_t player_max_tp() { return battle::bt_config_int(3, 1); }

std::int32_t player_mp() { return within(player_raw_mp(), player_max_mp()); }
std::int32_t player_tp() { return within(player_raw_tp(), player_max_tp()); }
std::int32_t player_dp_capped(system_t& battle) { return within(player_raw_dp(), battle.party_count_value()); }

std::int32_t player_mp_upto(std::int32_t limit) { return within(player_raw_mp(), limit); }
std::int32_t player_tp_upto(std::int32_t limit) { return within(player_raw_tp(), limit); }
std::int32_t player_dp(std::int32_t limit) { return within(player_raw_dp(), limit); }

}  // namespace sorvane::battle

namespace sorvane::battle::unit {

// The request's fields act as upper limits. HP is asked of this unit, the rest of the shared
// status: an MP request of 30 yields 30 from a stored 45, but 12 from a stored 12.
resources_t unit_t::capped_resources(const resources_t& request) const {
  return {hp_capped(request.hp), player_mp_upto(request.mp), player_tp_upto(request.tp), player_dp(request.dp)};
}

}  // namespace sorvane::battle::unit
