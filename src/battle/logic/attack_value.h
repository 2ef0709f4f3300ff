// The attack value: one attack of one attacker on one target turned into the damage it deals,
// before it is applied. On the way it decides whether the hit is a sure kill or a critical hit and
// records both on the target's presentation record. Also where the attacker's passives are read
// (the unit itself, or an item's passives that the attack adopts) and the critical check of the
// basic attack.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "battle/actions/effect_record.h"
#include "data/items/passive_index.h"
#include "data/records.h"
#include "data/state/item.h"

namespace sorvane::battle::act {
class subject_t;
}
namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

class target_t;

// One passive row with how many times it counts.
struct counted_passive_t {
  data::passive_record_t row;
  unsigned count = 1;
};

// Where an attacker's passives are read: a passive map when it has one (an adopted item's), else
// the unit's own index and conditions.
class passive_source_t {
 public:
  explicit passive_source_t(unit::unit_t& unit) : unit_(&unit) {}

  bool has(std::int32_t kind) const;
  // The rows of the kind in row order, each with its count.
  std::vector<counted_passive_t> entries(std::int32_t kind) const;
  bool any(std::int32_t kind, const data::passive_predicate_t& predicate) const;
  // Reads the passives of the item (its own rows and appended values, the whole stack) from now on.
  void adopt_item(const data::item_t& item);
  unit::unit_t& unit() const { return *unit_; }

 private:
  unit::unit_t* unit_;
  std::optional<data::passive_index_t> map_;
};

// The inputs of one attack value.
struct attack_inputs_t {
  bool reduced_rate = false;  // the passive-20 rates times btConfig 57
  target_t* user = nullptr;
  passive_source_t* passives = nullptr;
  target_t* target = nullptr;
  effect_record_t record;         // the attack's effect row
  effect_record_t attack_record;  // the use's plain-attack main row, or a null view
  const data::item_t* item = nullptr;
  data::unit_record_t source_record;  // the record of an attacker that is no unit (a trap), or null
  // The inputs come from the basic attack: with a subject its critical check (below) may make the
  // hit critical. Other attacks never hit critically.
  bool basic_attack = false;
  act::subject_t* subject = nullptr;  // enables sure kills and critical hits
  bool* lethal_out = nullptr;
  bool reflected = false;  // the damage turns back onto the attacker: no element step
  double target_hp = 0.0;  // the target's HP under its stored maximum
};

struct attack_value_t {
  double value = 0.0;
  bool weapon_hit = false;  // the value came from an item's or a weapon's power
  bool lethal = false;
  bool critical = false;
};

attack_value_t compute_attack_value(const attack_inputs_t& in);

// The critical check of the basic attack: the rate from the record's percents or the attacker's
// passive-21 rows, capped by the target's passive 83, rolled on the critical stream.
struct critical_inputs_t {
  effect_record_t record;
  bool has_attack_record = false;
  bool has_source_record = false;
  const passive_source_t* passives = nullptr;  // the attacker's
  target_t* target = nullptr;
  bool weapon_hit = false;
};
bool critical_check(const critical_inputs_t& in);

// Whether the attack is direct for the attacker: class bit 0 with bit 0x40 of byte 72 of its unit
// record clear, or class bit 1 with it set.
bool is_direct_attack(std::uint8_t attack_flags, const data::unit_record_t& attacker_record);
// The species of a target: the int at byte 28 of its unit record; passive 30 makes it 0x28000001.
std::int32_t species_of(unit::unit_t& unit);

}  // namespace sorvane::battle::logic
