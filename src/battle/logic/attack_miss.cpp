// The miss test of the basic attack, first rule that applies.
#include "battle/logic/attack_miss.h"

#include "battle/logic/dungeon_streams.h"
#include "battle/logic/rule_predicates.h"
#include "battle/logic/target.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {

// The order of the tests matters: a target below 1 HP is missed even by an attack that otherwise
// cannot miss, and both tests come before any roll.
bool attack_misses(target_t& target, const effect_record_t& record, bool has_source_record, dodge_t& dodge) {
  unit::unit_t& unit = target.unit();
  const std::uint8_t b32 = record.at<std::uint8_t>(32);
  if (unit.hp() < 1.0) return true;
  if ((record.at<std::uint8_t>(33) & 0x08) != 0) return false;
  // A mark left by an earlier call with the same dodge_t makes this attack miss too, without
  // another roll.
  if (dodge.first || dodge.second) return true;
  if (!has_source_record && unit.has_passive(36)) {
    // The condition mark is set even when class bit 0 is clear; such an attack goes on to the
    // rules below.
    dodge.condition = true;
    if ((b32 & 0x1) != 0) {
      dodge.first = true;
      return true;
    }
  }
  if (unit.has_passive(105)) {
    double chance = 0.0;
    for (const data::passive_record_t& row : unit.find_passives(105)) {
      // Rows add up, and an attack with both class bits takes both values of a row.
      if ((b32 & 0x1) != 0) chance += passive_value(row, 0);
      if ((b32 & 0x2) != 0) chance += passive_value(row, 1);
    }
    if (chance > 0.0 && stream_chance(dungeon_stream::evasion, chance)) {
      dodge.second = true;
      return true;
    }
  }
  const int miss = record.at<std::int8_t>(41);  // a negative percent never misses
  return miss != 0 && stream_chance(dungeon_stream::evasion, miss / 100.0);
}

}  // namespace sorvane::battle::logic
