// What the floor-wide effects read and write besides their records: the side bytes of a unit's type
// word, the parts of the battle's marker record that detection uses (the permanent marker word and
// the detection level), the saved status's detection value, and the list of units whose position the
// rules look at again after the step.
#pragma once

#include <cstdint>

#include "battle/system/general_record.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

class context_t;

// A computer-driven unit (an enemy or a companion).
bool is_npc_unit(const unit::unit_t& unit);

// The marker word that holds detections for the rest of the battle.
inline std::int32_t& permanent_marks(general_record_t& general) { return general.marker(2); }
// The level value last set by a detector.
inline std::int32_t& detection_level(general_record_t& general) { return general.extra; }
// Clears the detection value the saved status keeps for the player, so that it is worked out again,
// and marks the status for saving.
void clear_saved_detection();

// A use derived from another whose context names a second record and no targets.
bool derived_without_targets(const context_t* context);

// Puts the unit on the list of displaced units, whose position the action use takes in with its
// moved units after the step.
void note_moved_unit(unit::unit_t& unit);

}  // namespace sorvane::battle::logic
