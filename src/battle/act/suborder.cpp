/*
 * Finds the wait node of a sub-order's moment and hands it to execute_at.
 */
#include "battle/act/suborder.h"

#include <cmath>

#include "battle/act/stage.h"

namespace sorvane::battle::act {

void suborder_t::execute(Interface::interface_t& ui, stage_t& stage, const timing_t& timing) {
  Interface::timeline_t& timeline = on_main() ? stage.main : stage.parallel;
  execute_at(ui, timeline.wait_at(moment(timing)));
}

void timing_suborder_t<0>::execute(Interface::interface_t& ui, stage_t& stage, const timing_t& timing) {
  execute_at(ui, stage.parallel.wait_at(timing.time_of(kind)));
}

// Steps towards 0.0, so a t of 0 comes back unchanged and shares the node of 0.
double just_before(double t) { return std::nextafter(t, 0.0); }

}  // namespace sorvane::battle::act
