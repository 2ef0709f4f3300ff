/*
 * Walks the unit map to choose the units for the turn's phases. The selections reset the AI state
 * of units due another phase, and their result tells run_turn.cpp whether to enter the second
 * cycle or pass over it; the gatherings list the units for upkeep. The selections and the checked
 * gatherings both go by the sign of check_passive_27_28.
 */
#include "battle/turn/phase_selections.h"

#include "battle/logic/records.h"
#include "battle/system/system.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/unit.h"
#include "battle/unit/valet_unit.h"

namespace sorvane::battle::logic {
namespace {

bool is_valet(const unit::unit_t& unit) { return dynamic_cast<const unit::valet_unit_t*>(&unit) != nullptr; }
bool is_enemy(const unit::unit_t& unit) { return dynamic_cast<const unit::enemy_unit_t*>(&unit) != nullptr; }

bool takes_no_turns(const unit::unit_t& unit) {
  const data::unit_record_t record = unit.record();
  // Without a record the answer is false, so the unit counts as taking turns. A byte of 0x06 gives
  // true, 0x05 false.
  return record && (record.at<std::uint8_t>(70) & 0x02u) != 0;
}

// Starts the next phase, with its kind's begin, of every unit of the kind that takes part in it.
template <class Kind, class Begin>
bool select_for_phase(const unit_map_t& units, std::set<std::int32_t>& waiting, Kind of_kind, Begin begin) {
  bool selected = false;
  for (const auto& [id, unit] : units) {
    if (!unit || !of_kind(*unit)) continue;
    const int check = unit->check_passive_27_28();
    const ai_t& ai = ai_of(*unit);
    // With check 1 a unit is taken even if it has acted, with -1 only if it has not; 0 or
    // cycle_blocked rules it out either way.
    if (check == 0 || ai.cycle_blocked || (check < 0 && ai.acted)) continue;
    begin(*unit, waiting);
    selected = true;
  }
  return selected;
}

// The units of the kind that do not skip the turn and that the filter accepts, in that order of tests.
template <class Kind, class Filter>
void collect(const unit_map_t& units, unit_list_t& out, Kind of_kind, Filter accepts) {
  // The filter runs last because the checked one also fills the slowed list, where a unit that
  // skips the turn must not land. Units are appended; the list is not cleared first.
  for (const auto& [id, unit] : units)
    if (unit && of_kind(*unit) && !ai_of(*unit).skip_turn && accepts(*unit)) out.push_back(unit);
}

bool any_unit(unit::unit_t&) { return true; }

bool counted_enemy(const unit::unit_t& unit) { return is_enemy(unit) && !takes_no_turns(unit); }

}  // namespace

void begin_valet_phase(unit::unit_t& unit, std::set<std::int32_t>& waiting) {
  ai_t& ai = ai_of(unit);
  const bool moved_again = ai.moved_again;
  ai.reset_turn(unit);
  ai.moved_again = moved_again;
  ++action_serial();
  // run_turn.cpp passes the ids of the units that have acted, so this undoes the unit's mark; an
  // absent id changes nothing.
  waiting.erase(unit.id());
}

void begin_enemy_phase(unit::unit_t& unit, std::set<std::int32_t>& waiting) { begin_valet_phase(unit, waiting); }

bool select_valets_for_phase(const unit_map_t& units, std::set<std::int32_t>& waiting) {
  return select_for_phase(units, waiting, is_valet, begin_valet_phase);
}

bool select_enemies_for_phase(const unit_map_t& units, std::set<std::int32_t>& waiting) {
  return select_for_phase(units, waiting, is_enemy, begin_enemy_phase);
}

bool valet_passive_filter(unit::unit_t& unit, unit_list_t& slowed) {
  const int check = unit.check_passive_27_28();
  // A slowed unit is set aside and also refused, so one walk does not put it in both lists; with
  // check 0 it goes into neither.
  if (check < 0) slowed.push_back(unit.shared_unit());
  return check > 0;
}

void collect_valets(const unit_map_t& units, unit_list_t& out) { collect(units, out, is_valet, any_unit); }

void collect_valets_checked(const unit_map_t& units, unit_list_t& out, unit_list_t& slowed) {
  collect(units, out, is_valet, [&slowed](unit::unit_t& unit) { return valet_passive_filter(unit, slowed); });
}

void collect_enemies(const unit_map_t& units, unit_list_t& out) { collect(units, out, counted_enemy, any_unit); }

void collect_enemies_checked(const unit_map_t& units, unit_list_t& out, unit_list_t& slowed) {
  collect(units, out, counted_enemy, [&slowed](unit::unit_t& unit) { return valet_passive_filter(unit, slowed); });
}

}  // namespace sorvane::battle::logic
