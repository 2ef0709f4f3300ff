// The miss test of the basic attack on one target: a fallen target, the infinite attack that never
// misses, the dodges of passives 36 and 105 and the record's miss percent, drawn on the evasion
// stream.
#pragma once

#include "battle/actions/effect_record.h"

namespace sorvane::battle::logic {

class target_t;

// The dodge marks a target carries through a use.
struct dodge_t {
  bool first = false;      // passive 36 against a class-0 attack
  bool second = false;     // the passive-105 roll
  bool condition = false;  // the target has passive 36
};

// Whether the attack misses the target; sets the marks the way it finds them.
bool attack_misses(target_t& target, const effect_record_t& record, bool has_source_record, dodge_t& dodge);

}  // namespace sorvane::battle::logic
