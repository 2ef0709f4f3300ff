// The effect rows of a skill in the order a use runs them: its additional rows (the id with bit
// 0x800000), in table order, with the rows of flags81 bit 5 first, the skill's own row between the
// two groups.
#pragma once

#include <vector>

#include "data/records.h"

namespace sorvane::battle::logic {

std::vector<data::skill_record_t> skill_variants(const data::skill_record_t& record);

}  // namespace sorvane::battle::logic
