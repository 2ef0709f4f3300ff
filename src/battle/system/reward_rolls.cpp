/*
 * Rolls for the kotodama, youkon and race tokens that units leave behind. The rolls pass their
 * gates first (maximum, battle switches, floor record) and touch their own dungeon stream only
 * afterwards, so a refusal at a gate takes no roll. The youkon and race rolls share drop_chance,
 * and last_of_group, which writes battle.lyriki, can turn a race roll into a special one.
 */
#include "battle/system/reward_rolls.h"

#include <algorithm>

#include "battle/logic/dungeon_streams.h"
#include "battle/system/object_ids.h"
#include "battle/system/setup_routines.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "battle/unit/unit.h"
#include "data/bt_config.h"
#include "data/state/game_variables.h"
#include "data/valets/youkon.h"
#include "script/lua_state.h"

namespace sorvane::battle {
namespace {

// The drop rates of special units, in percent: first and second.
constexpr float special_rates[2] = {100.0f, 100.0f};

// The rate of a roll: the fixed special rates, else the floor record's floats at 84 and 88.
double drop_chance(const system_t& battle, bool special, bool second) {
  if (special) return special_rates[second ? 1 : 0] * 0.01;
  // The record holds percentages: 2.5 at offset 84 gives a chance of 0.025. The floor is
  // dereferenced unchecked, so callers must ask has_floor_record first.
  return static_cast<double>(battle.floor->record.at<float>(second ? 88 : 84)) * 0.01;
}

bool has_floor_record(const system_t& battle) { return battle.floor && battle.floor->record; }

// The race group of a record id: rounded down to ten.
std::int32_t group_of(std::int32_t id) { return id / 10 * 10; }

}  // namespace

std::int32_t youkon_maximum() { return std::max(bt_config_int(162, 999), 0); }

std::int32_t kotodama_check(system_t& battle, std::int32_t id, bool quiet) {
  // Integer division drops the last digit, so id 1234 asks the scripts about group 1230.
  const std::int32_t r = id / 10 * 10;
  const LuaState* host = GetScriptEngineHost();
  const std::optional<lua_Integer> open = call_opened_kotodama(host != nullptr ? host->state : nullptr, r);
  // No answer (no script state, a failed call, a result that is no number) counts as closed, as
  // does a number other than 0.
  if (!open || *open != 0) return 0;
  const std::int32_t k = kotodama_id(r, 1);
  if (k == 0 || bt_text(1, k).empty()) return 0;
  // Quiet callers leave before the drops switch and the roll, so the kotodama stream does not move
  // for them.
  if (quiet) return k;
  if (!battle.kotodama_drops) return 0;
  return logic::stream_chance(logic::dungeon_stream::kotodama, bt_config_double(41, 0.0)) ? k : 0;
}

int roll_youkon_drop(system_t& battle, bool special, bool second) {
  if (data::get_variable(data::var::youkon) >= youkon_maximum()) return 0;
  // A special unit passes the switch, but still needs room below the maximum and a floor record,
  // though its rate does not come from that record.
  if (!special && !battle.youkon_drops) return 0;
  if (!has_floor_record(battle)) return 0;
  const double chance = drop_chance(battle, special, second);
  if (!logic::stream_chance(logic::dungeon_stream::youkon, chance)) return 0;
  return special ? 2 : 1;
}

int floor_kind_flag(system_t& battle, int kind) {
  if (kind == 0) return 0;
  if (!has_floor_record(battle)) return 1;
  return battle.floor->record.at<std::uint8_t>(kind == 2 ? 93 : 92);
}

int race_drop_roll(system_t& battle, std::int32_t unit_id, unit::unit_t& unit, bool second) {
  if (unit_id == 0 || data::valet_youriki(unit_id) >= data::youriki_limit()) return 0;
  // The order matters: last_of_group marks the group as it answers true, so it is asked only when
  // the type bits have not already decided. The mark stays even if the floor check or the roll
  // below returns 0.
  const bool special = (unit.type & 0x404u) != 0 || last_of_group(battle, unit);
  if (!special && !battle.race_drops) return 0;
  if (!has_floor_record(battle)) return 0;
  const double chance = drop_chance(battle, special, second);
  if (!logic::stream_chance(logic::dungeon_stream::race, chance)) return 0;
  return special ? 2 : 1;
}

bool last_of_group(system_t& battle, const unit::unit_t& unit) {
  if ((unit.type & 0x200u) == 0) return false;
  const data::unit_record_t record = unit.record();
  if (!record || (record.at<std::uint8_t>(71) & 0x20) == 0) return false;
  const std::int32_t group = group_of(unit.record_id());
  if (battle.lyriki.count(group) != 0) return false;
  // Units 1203 and 1208 share group 1200. The unit itself is passed over whatever its hp, as are
  // units with a nonzero low type byte; one other member with at least 1 hp is enough to answer
  // no.
  for (const auto& [id, other] : battle.units) {
    if (!other || other.get() == &unit || (other->type & 0xFFu) != 0) continue;
    if (group_of(other->record_id()) == group && other->hp() >= 1.0) return false;
  }
  battle.lyriki.insert(group);
  return true;
}

}  // namespace sorvane::battle
