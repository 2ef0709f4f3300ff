// Appended values of weapons and protectors (values 1 to 9 in one or two slots, the extra appended
// passive, the curse) and the roll that gives a piece made on a floor its values, curse,
// refinement and identification. The slots are shuffled by a generator whose state is game
// integer variable 23, so that the sequence survives saving and loading.
#pragma once

#include <cstdint>

#include "core/random/xorshift.h"
#include "data/records.h"
#include "data/state/item.h"

namespace sorvane::data {

// The special codes of append_value besides the slot values 1 to 9.
inline constexpr int extra_passive_code = 19;
inline constexpr int curse_code = 41;

bool append_value(item_t& item, int value);
// What append_value would answer; the item and the slot generator are left as they were.
bool append_value_checked(const item_t& item, int value);
bool has_appended_value(const item_t& item, int value);
// Equipment slots holding a value above 0 (0 for other items).
int appended_value_count(const item_t& item);
// appended_value_count plus 1 for the extra appended passive bit.
int appended_count(const item_t& item);
// The item's own passives hold a kind-3 entry whose parameter is 0x24000014.
bool has_extra_passive(const item_t& item);
// The number of slots of the item's kind (2 with btUnit offset 68 bit 3, else 1).
int appended_slot_count(const item_t& item);

// Rolls a new piece on the floor; the caller's generator moves by exactly one step.
void roll_equipment(item_t& item, const floor_record_t& floor, Xorshift::xorshift_t<64>& rng);

}  // namespace sorvane::data
