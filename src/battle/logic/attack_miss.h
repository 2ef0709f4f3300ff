// The miss test of the basic attack on one target: a fallen target, the infinite attack that never
// misses, the dodges of passives 36 and 105 and the record's miss percent, drawn on the evasion
// stream.
#pragma once

#include "battle/actions/effect_record.h"
#include "battle/logic/target.h"

namespace sorvane::battle::logic {

// Whether the attack misses the target; sets the marks the way it finds them.
bool attack_misses(target_t& target, const effect_record_t& record, bool has_source_record, dodge_t& dodge);

}  // namespace sorvane::battle::logic
