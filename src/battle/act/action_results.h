// The pieces of an action's presentation that the composer runs at fixed points: the result
// entries (units that went down, were removed or were captured) and their presentation (log line,
// death animation, death command), the speech lines of a unit record, and the flight of a thrown
// object. All push driver nodes onto the action's stage at times of its timing record.
#pragma once

#include <cstdint>

#include "stratum/horizontal.h"

namespace sorvane::Interface {
class interface_t;
}

namespace sorvane::battle::act {

class action_t;
class pre_unit_t;
class stage_t;
class timing_t;
struct throw_t;

// Rebuilds the action's result entries from its targets, their crash records and pile-up chains,
// and its user.
void build_result_entries(action_t& action);

// The log lines, death animations and deaths of the result entries, and the user's remark when a
// party unit went down.
void present_results(Interface::interface_t& ui, stage_t& stage, const timing_t& timing, const action_t& action);

// The lines the record says during the action, shifted by `shift` seconds where the line's time
// counts from kind 3; the record's lists are consumed.
void say_speech_lines(Interface::interface_t& ui, stage_t& stage, const timing_t& timing, const action_t& action,
                      pre_unit_t& record, double shift);

// The flight of the thrown object from its release (kind 2) to where it lands at the hit time.
void present_throw(Interface::interface_t& ui, stage_t& stage, const timing_t& timing, const throw_t& flight);

// The scale of a thrown figure at the top of its arc: 1.125 along the grid's x axis to 1.5 along
// its y axis.
float throw_scale(horizontal_t<int> from, horizontal_t<int> landing);

}  // namespace sorvane::battle::act
