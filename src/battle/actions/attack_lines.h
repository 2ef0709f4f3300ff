// The log lines of the basic attack that carry a number: the damage or recovery of a unit (texts 23
// and 26) and the other gauge lines, each with the unit's coloured name, the number and the colour
// of damage numbers.
#pragma once

#include <cstdint>
#include <string>

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

// The colour text the "<col>" placeholder of the number lines takes.
inline constexpr const char* damage_colour = "[ff6060]";

// The message with <unit> the unit, <num> the number ("%d") and <col> the damage colour.
std::string number_line(std::int32_t message, const unit::unit_t& unit, std::int32_t number);
// A shown HP change: text 23 with its size for a change below 1, else text 26.
std::string damage_line(const unit::unit_t& unit, std::int32_t change);

}  // namespace sorvane::battle::logic
