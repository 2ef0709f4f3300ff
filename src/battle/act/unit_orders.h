// The makers of the play flavour's orders that show what happened to units on their own, after the
// orders before them: log lines, DP and valet gauges, a level change, a range effect on a unit,
// condition icons, held objects and a dead unit's actor. Each binds its order to the unit and a
// companion when one is given (non-zero, the vector form), else to the unit alone (the unit form).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/act/bound_orders.h"
#include "battle/act/death_orders.h"
#include "battle/act/gauge_orders.h"
#include "battle/act/toppable.h"
#include "battle/act/unit_records.h"
#include "battle/act/unit_suborders.h"
#include "data/levels.h"

namespace sorvane::battle::act {

std::shared_ptr<log_t> make_log_order(gameid::UNIT_ID unit, gameid::UNIT_ID companion, std::string text);
// The highlighted line: shown the highlight value's seconds after the orders before it.
std::shared_ptr<log_t> make_log_order_marked(gameid::UNIT_ID unit, gameid::UNIT_ID companion, const std::string& text,
                                             std::int32_t highlight);
std::shared_ptr<change_dp_t> make_change_dp_order(gameid::UNIT_ID unit, gameid::UNIT_ID companion, std::int32_t dp);
std::shared_ptr<change_valet_turn_t> make_change_valet_turn_order(gameid::UNIT_ID unit, gameid::UNIT_ID companion,
                                                                  std::int32_t valet, std::int32_t gauge,
                                                                  std::int32_t second);
// dying: the footer's kind; first: the level-up effect's flag; the levels gained are the result's.
std::shared_ptr<change_lv_t> make_change_lv_order(gameid::UNIT_ID companion, const unit::unit_t& unit,
                                                  std::int32_t level, double hp, double max_hp, bool dying, bool first,
                                                  const data::level_change_t& result);
// late is the sub-order form's; the order plays after its delay either way.
std::shared_ptr<singly_od> make_singly_order(gameid::UNIT_ID unit, gameid::UNIT_ID companion,
                                             const singly_so::place_t& place, std::int32_t effect, double delay,
                                             bool late);
std::shared_ptr<actor_condition_t> make_actor_condition_order(gameid::UNIT_ID companion, const unit::unit_t& unit,
                                                              std::vector<std::int32_t> ids, mark_pairs values);
std::shared_ptr<discard_t> make_discard_order(gameid::UNIT_ID unit, gameid::UNIT_ID companion,
                                              std::shared_ptr<void> handle);
// The whole death of the unit (free, no flags); of the second unit, bound to the unit and waited,
// quiet when flag is set.
std::shared_ptr<dead_to_hide_t> make_dead_to_hide_order(const unit::unit_t& unit);
std::shared_ptr<dead_to_hide_t> make_dead_to_hide_order(gameid::UNIT_ID unit, const unit::unit_t& second, bool flag);
}  // namespace sorvane::battle::act
