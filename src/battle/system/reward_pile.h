// The reward pile a script puts on the floor (_BTL_AddRewardItem): weapons matching the grade's
// reward records, protectors, an accessory and, at the first grade, three fixed items, drawn from
// the floor's appearance tables and laid out around a cell in a fixed order; a rare extra item by
// chance; and the kotodama or youkon the pile's token stands for. The battle's item and
// acquisition streams are left as they were, so the same call places the same pile.
#pragma once

#include <cstdint>

namespace sorvane::battle {

class system_t;

inline constexpr std::int32_t unset_coordinate = static_cast<std::int32_t>(0x80000000u);

// The pile around (x, z) in facing f; the answer is the kotodama group (1) of an open token, minus
// the youkon of a youkon token, or 0.
std::int32_t add_reward_item(system_t& battle, std::int32_t facing, std::int32_t token, std::int32_t x, std::int32_t z,
                             float rate);

}  // namespace sorvane::battle
