// The predicates of the battle rules over the objects lying on the floor and over the belongings a
// thief may take.
#pragma once

#include <cstdint>

#include "data/records.h"
#include "data/state/item.h"

namespace sorvane::battle::unit {
class lower_t;
class unit_t;
}  // namespace sorvane::battle::unit

namespace sorvane::battle::logic {

// A trap whose object record holds 5 at byte 20.
bool is_kind5_trap(const unit::lower_t& object);
// Whether the unit stands on a kind-5 trap: its area is exactly one cell and that cell holds one.
bool stands_on_kind5_trap(const unit::unit_t& unit);
// Any trap.
bool is_trap(const unit::lower_t& object);
// The AI's move test: false only for a trap that shows (its hidden flag clear).
bool ai_may_step_on(const unit::lower_t& object);
// An object whose record id is 1014.
bool is_object_1014(const unit::lower_t& object);
// The placement test: every object counts except an item (record kind 6 to 11) whose record id is the given one.
bool blocks_placement(const unit::lower_t& object, std::int32_t placed_id);
// A belonging a thief may take: it has a btUnit record, and the thief is not restricted (bit 1 of
// byte 72 of its record clear) or the belonging's group (byte 8 of its record) is 0x21000060.
bool thief_may_take(const data::item_t& item, const data::unit_record_t& thief);

}  // namespace sorvane::battle::logic
