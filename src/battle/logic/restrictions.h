// Whether a unit may act at all, may use a given skill or item, and whether the party can pay for
// it: the restriction code from the unit's state, the masks of its restricting passives (kind 25)
// and the usability of a skill record.
#pragma once

#include <cstdint>

namespace sorvane::battle::unit {
class unit_t;
}
namespace sorvane::data {
class skill_record_t;
}

namespace sorvane::battle::logic {

// 0 free; 1 cannot act; 2..5 the states of passive 54 by conditions 0x24000004 and 0x24000002.
int restriction_code(unit::unit_t& unit);
bool can_use_skills(unit::unit_t& unit);
bool acts_freely(unit::unit_t& unit);
// The restriction code, else 6 when the restricting passives leave no act, else 0.
int passive25_target(unit::unit_t& unit);
bool unit_passive25_ok(unit::unit_t& unit);
// The OR of the 16-bit restriction words of the unit's kind-25 passives.
std::uint16_t restriction_word(unit::unit_t& unit);
bool skill_allowed(unit::unit_t& unit, const data::skill_record_t& skill);
// skill_allowed, and the party MP covers the cost (127: all remaining MP, at least 1) unless the
// battle's difficulty makes skills free.
bool can_use_skill(unit::unit_t& unit, const data::skill_record_t& skill);
bool can_use_with_dp(unit::unit_t& unit, const data::skill_record_t& skill);

}  // namespace sorvane::battle::logic
