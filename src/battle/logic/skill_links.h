// What the computer-controlled units' action choice reads of a btSkill record besides its effect:
// the skill it links to (the two random-cell forms of the whole floor answered as the whole floor)
// and its flag for the units' own choice.
#pragma once

#include <cstdint>

#include "data/records.h"

namespace sorvane::battle::logic {

// The id at offset 16, with 0x220000F6 and 0x220000F7 answered as 0x220000F0.
std::int32_t base_skill_id(const data::skill_record_t& skill);
// The id at offset 16 is not 0.
bool has_linked_skill(const data::skill_record_t& skill);
// Bit 0x80 of byte 80 or bit 0x40 of byte 76.
bool skill_ai_flag(const data::skill_record_t& skill);

}  // namespace sorvane::battle::logic
