// The battle-log lines of the rules: btText messages naming a unit and a number, level lines and
// condition lines, in the log flavour (sub-orders of the action being composed) and the play flavour
// (orders of their own in an order list, bound to a unit and, when given, a companion). The timing of
// a line that goes through a timing callback is a CL_TIMING code: 0 takes the callback's default,
// -4 to -1 show at kinds 0 to 3, 1 to 4 at kinds 5 to 8, 5 shows nothing, anything else kind 4.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/act/action.h"
#include "battle/act/toppable.h"
#include "data/levels.h"
#include "data/records.h"
#include "stratum/grid.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::logic {

using CL_TIMING = std::int32_t;

// The line at the timing (0: the default timing); none for 5.
act::suborder_t* push_timed_log(act::action_t& action, CL_TIMING timing, CL_TIMING default_timing,
                                const std::string& text);
// The log-flavour timing callback with its default timing.
std::function<void(CL_TIMING, const std::string&)> log_timing_callback(act::action_t& action, CL_TIMING default_timing);

// Message id with <unit> the unit and <num> the number ("%d").
std::string unit_number_line(std::int32_t message, const unit::unit_t& unit, std::int32_t n);

// Log flavour: a show_log_t<8> of the action. log_msg273 adds nothing for 0.
void log_msg33(act::action_t& action, const unit::unit_t& unit, std::int32_t n);
void log_msg251(act::action_t& action, const unit::unit_t& unit, std::int32_t n);
void log_msg273(act::action_t& action, const unit::unit_t& unit, std::int32_t n);
// 229 naming the source when the gainer is the player, else 33 naming the gainer.
void log_gain_line(act::action_t& action, const unit::unit_t& gainer, const unit::unit_t& source, std::int32_t n);

// Play flavour, nothing for 0: a log_t order naming unit, bound to other (33, 251) or unit (273)
// and the companion.
void play_msg33(act::order_list& list, const unit::unit_t& unit, const unit::unit_t& other, std::int32_t n,
                const unit::unit_t* companion);
void play_msg251(act::order_list& list, const unit::unit_t& unit, const unit::unit_t& other, std::int32_t n,
                 const unit::unit_t* companion);
void play_msg273(act::order_list& list, const unit::unit_t& unit, std::int32_t n, const unit::unit_t* companion);

// The units that learned skills, by object id: the unit and the rectangle its effect plays over.
struct learned_t {
  const unit::unit_t* unit = nullptr;
  stratum::cell_rect_t area;
};
using learned_map = std::map<std::int32_t, learned_t>;

// The lines of a level change: 4 for a loss, 3 for a gain followed by one line 5 per skill learned
// (the player: between the result's two levels when it reached a new best; a valet: between
// level_before and its current level). Learners enter the map; a valet's rectangle moves onto the
// position when one is given.
std::vector<std::string> level_lines(const unit::unit_t& unit, const data::level_change_t& result,
                                     std::int32_t level_before, learned_map& learned,
                                     const horizontal_t<int>* position);

// The level change in the action: the level-up gauges, the lines, a range effect 345 on each
// learner; nothing for an unchanged level.
void level_suborders(act::action_t& action, const unit::unit_t& unit, const data::level_change_t& result,
                     std::int32_t level_before, bool first, const horizontal_t<int>* position);
// The same as orders bound to the unit and the companion.
void level_orders(act::order_list& list, const unit::unit_t& unit, const data::level_change_t& result,
                  std::int32_t level_before, bool first, const unit::unit_t* companion);

// A condition change of the unit in the action: line 283, each record's effect text, and the unit's
// condition icons (late and last).
void condition_suborders(act::action_t& action, unit::unit_t& unit,
                         const std::vector<const data::conditioninf_t*>& records,
                         const std::vector<std::int32_t>& before, const std::vector<std::int32_t>& after);
void condition_orders(act::order_list& list, unit::unit_t& unit,
                      const std::vector<const data::conditioninf_t*>& records, const std::vector<std::int32_t>& before,
                      const std::vector<std::int32_t>& after, const unit::unit_t* companion);

}  // namespace sorvane::battle::logic
