// The orders of the play flavour that show what happened to units on their own, after the orders
// before them: DP and valet gauges, a level change, a range effect on a unit, condition icons, a dead
// unit's actor hidden; and the makers that bind them to a unit and, when given, a companion.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/act/death_orders.h"
#include "battle/act/toppable.h"
#include "battle/act/unit_records.h"
#include "battle/act/unit_suborders.h"
#include "data/levels.h"

namespace sorvane::battle::act {

class change_dp_t final : public toppable_t {
 public:
  change_dp_t(binding_t bound, std::int32_t value) : toppable_t(std::move(bound)), dp(value) {}
  std::string describe() const override { return "change_dp " + describe_binding() + " " + std::to_string(dp); }
  std::int32_t dp;
};

class change_valet_turn_t final : public toppable_t {
 public:
  change_valet_turn_t(binding_t bound, std::int32_t id, std::int32_t gauge, std::int32_t second_gauge)
      : toppable_t(std::move(bound)), valet(id), turn(gauge), second(second_gauge) {}
  std::string describe() const override;
  std::int32_t valet, turn, second;
};

// The level change of a unit, as show_levelup_t shows it inside an action.
class change_lv_t final : public toppable_t {
 public:
  change_lv_t(binding_t bound, const show_levelup_t& shown);
  std::string describe() const override;
  std::uint32_t side;
  gameid::UNIT_ID target;
  cell_rect_t area;
  std::int32_t level;
  double hp, max_hp;
  std::int32_t footer_kind, effect_count;
  bool effect_flag;
};

// A range effect over a unit's area.
class singly_od final : public toppable_t {
 public:
  singly_od(binding_t bound, gameid::UNIT_ID id, const cell_rect_t& cells, std::int32_t kind, double wait, bool after)
      : toppable_t(std::move(bound)), target(id), area(cells), effect(kind), delay(wait), late(after) {}
  std::string describe() const override;
  gameid::UNIT_ID target;
  cell_rect_t area;
  std::int32_t effect;
  double delay;
  bool late;
};

class actor_condition_t final : public toppable_t {
 public:
  actor_condition_t(binding_t bound, gameid::UNIT_ID id, std::vector<std::int32_t> ids, mark_pairs values)
      : toppable_t(std::move(bound)), target(id), conditions(std::move(ids)), marks(std::move(values)) {}
  std::string describe() const override;
  gameid::UNIT_ID target;
  std::vector<std::int32_t> conditions;
  mark_pairs marks;
};

// Makers of the play flavour: bound to {unit, companion} when a companion is given (non-zero), else
// to the unit alone.
std::shared_ptr<log_t> make_log_order(gameid::UNIT_ID unit, gameid::UNIT_ID companion, std::string text);
std::shared_ptr<log_t> make_log_order_marked(gameid::UNIT_ID unit, gameid::UNIT_ID companion, std::string text,
                                             std::int32_t highlight);
std::shared_ptr<change_dp_t> make_change_dp_order(gameid::UNIT_ID unit, gameid::UNIT_ID companion, std::int32_t dp);
std::shared_ptr<change_valet_turn_t> make_change_valet_turn_order(gameid::UNIT_ID unit, gameid::UNIT_ID companion,
                                                                  std::int32_t valet, std::int32_t gauge,
                                                                  std::int32_t second);
std::shared_ptr<change_lv_t> make_change_lv_order(gameid::UNIT_ID companion, const unit::unit_t& unit,
                                                  std::int32_t level, double hp, double max_hp, bool dying, bool first,
                                                  const data::level_change_t& result);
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
