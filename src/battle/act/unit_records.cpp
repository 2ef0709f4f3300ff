#include "battle/act/unit_records.h"

#include "battle/logic/records.h"
#include "battle/unit/npc_unit.h"

namespace sorvane::battle::act {

namespace {

constexpr std::int32_t kMutedCondition = 0x24000005;

}  // namespace

detail::pre_unit_t::pre_unit_t(const unit::unit_t& unit)
    : unit(unit.id()),
      record_id(unit.record_id()),
      record(unit.record()),
      side(unit.type),
      muted(unit.has_condition(kMutedCondition)),
      hidden(unit.hidden_near_player()) {}

pre_unit_t::pre_unit_t(const unit::unit_t& unit)
    : detail::pre_unit_t(unit), cells_before(unit.area()), cells_after(cells_before) {}

user_t::user_t(unit::unit_t& unit, std::int32_t pause_after_turn, std::int32_t refresh_conditions)
    : unit_t(unit),
      system(unit.owner()),
      direction(unit.dir),
      pause_after_turn(pause_after_turn),
      passives86(unit.find_passives(86)),
      refresh_conditions(refresh_conditions) {
  // Read without making the record: a unit without one has no place in a chain.
  if (dynamic_cast<const unit::npc_unit_t*>(&unit) != nullptr && unit.ai_record)
    chain_key = unit.ai_record->chain_depth;
  if ((refresh_conditions & 0xFF) != 0) {
    condition_ids = unit.sorted_ids();
    passive95_values = unit.passive95_values();
  }
}

}  // namespace sorvane::battle::act
