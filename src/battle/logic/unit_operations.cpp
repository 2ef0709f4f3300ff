#include "battle/logic/unit_operations.h"

#include "app/clock/clock.h"
#include "battle/logic/condition_advance.h"
#include "battle/logic/proximity_hiding.h"
#include "battle/logic/reach.h"
#include "battle/logic/records.h"
#include "battle/services/interface.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/rules_hooks.h"

namespace sorvane::battle::logic {
namespace {

// One step count of the reseed: the counter is read, then stepped.
std::uint32_t reseed_steps() {
  const std::uint32_t c = reseed_counter()++;
  return (c + static_cast<std::uint32_t>(timeGetTime()) / 55u) % 13u;
}

}  // namespace

std::uint32_t& reseed_counter() {
  static std::uint32_t counter = 0;
  return counter;
}

void reseed_enemy(unit::unit_t& unit) {
  if ((unit.type & 0x200u) == 0) return;
  unit.seeds.discard(reseed_steps());
  ai_t& ai = ai_of(unit);
  for (stream64_t& stream : ai.streams) stream.discard(reseed_steps());
  if (ai.gauge_stream) ai.gauge_stream->discard(reseed_steps());
}

std::int32_t passive28_counter(unit::unit_t& unit) {
  log_t& record = log_of(unit);
  if (record.passive28_count != 0 && !unit.has_passive(28)) record.passive28_count = 0;
  return record.passive28_count;
}

bool turn_log_flag(unit::unit_t& unit) {
  pc_t& record = pc_of(unit);
  if (record.turn_log_flag && !unit.has_passive(27)) record.turn_log_flag = false;
  return record.turn_log_flag;
}

std::vector<std::int32_t> history_cells(unit::unit_t& unit) {
  const log_t& record = log_of(unit);
  return {record.history.begin(), record.history.end()};
}

void install_rules_hooks() {
  unit::unit_rules_hooks_t& hooks = unit::unit_rules_hooks();
  hooks.history = [](const unit::unit_t& unit, std::vector<std::int32_t>& out) {
    const ai_t& ai = ai_of(const_cast<unit::unit_t&>(unit));
    out.assign(ai.recent_exits.begin(), ai.recent_exits.end());
  };
  hooks.has_condition_19 = [](const unit::unit_t& unit) { return unit.has_condition(0x24000019); };
  hooks.passive28_counter = [](unit::unit_t& unit) { return passive28_counter(unit); };
  hooks.player_sync_actor = [](unit::unit_t& unit) {
    if (unit.owner() == nullptr) return;
    unit.owner()->ui().attach_to_actor(unit.id(), pc_of(unit).actor);
  };
  hooks.enemy_reseed = [](unit::unit_t& unit) { reseed_enemy(unit); };
  hooks.save_logic = [](const unit::unit_t& unit, vdl::writer_t& record) { save_logic_records(record, unit); };
  hooks.load_logic = [](unit::unit_t& unit, const vdl::node_t& record) { load_logic_records(record, unit); };
  hooks.party_ahead_of = [](system_t& battle, const unit::unit_t& valet) { return party_ahead_of_unit(battle, valet); };
  hooks.party_behind_of = [](system_t& battle, const unit::unit_t& valet) {
    return party_behind_of(battle, valet, true);
  };
  hooks.party_first = [](system_t& battle, bool alive_only) { return party_first(battle, alive_only); };
  hooks.reach_radius = [](const unit::unit_t& unit, const std::vector<std::int32_t>& skills) {
    return reach_radius(skills, unit);
  };
  install_proximity_rules();
  install_condition_advance();
}

}  // namespace sorvane::battle::logic
