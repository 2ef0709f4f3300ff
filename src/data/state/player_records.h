// The player side's records of the saved state: the player's level record ("pc"), the latest battle
// result ("result"), and the status of the player side with each valet's saved status ("status"),
// including the condition list that the battle units' own save shares.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>

#include "data/levels.h"
#include "data/records.h"
#include "data/state/lazy.h"

namespace sorvane::data {

// The level record of the player.
lazy_t<player_record_t>& player_record_item();
inline const player_record_t& player_record() { return player_record_item().get(); }
inline player_record_t& player_record_mutable() { return player_record_item().get_mutable(); }

struct latest_result_t {
  std::int32_t result = -1;  // -1 while no battle result is set
  std::int32_t value = 0;
  std::uint32_t flags = 0;  // bit 9: the battle ended by a sacrifice
  bool boss_alive = false;
};
lazy_t<latest_result_t>& latest_result_item();
inline const latest_result_t& latest_result() { return latest_result_item().get(); }
// Back to the defaults, decoded, not current (the reset and the start of a battle).
inline void reset_latest_result() { latest_result_item().reset(); }
// What the result commands answer: 0 while a battle runs and no result is set, else the field.
std::int32_t latest_result_code();
std::int32_t latest_result_value();
std::uint32_t latest_result_flags();
// The stores of the result commands; a code of 0 is stored as -1 (no result).
void set_latest_result(std::int32_t code);
void set_latest_value(std::int32_t value);
void set_latest_flags(std::uint32_t flags);
// Bit 9 of the flags: the battle ended by a sacrifice.
inline bool is_sacrifice() { return (latest_result().flags & 0x200u) != 0; }

// One running condition of a unit.
struct condition_entry_t {
  std::int32_t passive_id = 0;
  std::int32_t key = 0;          // selects the btPassive record of the id whose key matches
  passive_record_t passive;      // null when there is none
  condition_record_t condition;  // null when there is none
  double value = 0.0;            // the remaining duration
};
// The conditions of a unit by the kind of their passive (kind 0 for an id without a record).
using unit_conditions_t = std::multimap<std::int32_t, condition_entry_t>;

// Writes three arrays into the enclosing array: the ids, the keys and the running values.
void encode_unit_state(vdl::writer_t& array, const unit_conditions_t& conditions);
// Reads the next three elements at the cursor (an element that is not an array counts as empty)
// and adds their conditions; the cursor moves past the elements it read.
void decode_unit_state(vdl::element_iterator& cursor, vdl::element_iterator end, unit_conditions_t& conditions);

struct valet_status_value_t {
  double hp = std::numeric_limits<double>::max();  // the largest double: full
  unit_conditions_t conditions;
};
class valet_status_t : public lazy_t<valet_status_value_t> {
 public:
  valet_status_t();
};

struct status_value_t {
  double hp = std::numeric_limits<double>::max();
  std::int32_t mp = std::numeric_limits<std::int32_t>::max();
  std::int32_t tp = std::numeric_limits<std::int32_t>::max();
  std::int32_t dp = 0;
  unit_conditions_t conditions;
  std::map<std::int32_t, valet_status_t> valets;
  // Derived from the player's passives; not saved.
  std::int32_t passive_cache[3] = {0, -1, 0};
};

class status_t : public lazy_t<status_value_t> {
 public:
  status_t();
  // The stored MP limited to 0 .. integer variable 14 (a negative variable counts as 0).
  std::int32_t mp();
};

// The status record, created empty when absent.
status_t& status();
// Whether it exists (the save writes "status" only then).
bool has_status();
// Deletes it (the reset, a load without "status", the status reset command).
void delete_status();
// Creates a fresh record holding the loaded bytes.
void load_status(const std::uint8_t* begin, const std::uint8_t* end);

// A valet's HP: the largest double when the valet has no entry, 0 for id 0.
double valet_hp(std::int32_t valet_id);
// Sets it, creating the entry; false (nothing set) for id 0.
bool set_valet_hp(std::int32_t valet_id, double hp);

}  // namespace sorvane::data
