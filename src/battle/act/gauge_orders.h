// The orders that let the cockpit gauges, the number pop-ups, the footer under an actor and the actor
// itself follow a change of a unit's HP, TP, DP, level or look at the right moment. Each runs beside
// its units' chains: it pushes behind the prior position and the chains go on from there. Makers
// come in the vector form (no flag) and the unit form (waited), as the orders bound to units.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/act/toppable.h"
#include "battle/act/unit_suborders.h"
#include "battle/logic/stat_change.h"
#include "stratum/grid.h"

namespace sorvane::battle::unit {
class unit_t;
}

namespace sorvane::battle::act {

using logic::stat_change_t;

// The HP number pop-up of a change (its effective delta) over the target, after the delay.
class pop_hp_t final : public toppable_t, public has_target_t {
 public:
  pop_hp_t(binding_t bound, std::uint16_t order_flags, const unit::unit_t& shown, const stat_change_t& changed,
           bool loss, double wait);
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  stat_change_t change;  // its kind is not read
  stratum::cell_rect_t area;
  bool negative;
  double delay;
};

// The HP gauge of the player or a valet, the footer's gauge and, with `pop` and a change that shows,
// the pop-up: all together after the delay.
class change_hp_t final : public toppable_t, public has_target_t {
 public:
  change_hp_t(binding_t bound, std::uint16_t order_flags, const unit::unit_t& changed, const stat_change_t& values,
              bool with_pop, double wait);
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  stat_change_t change;
  stratum::cell_rect_t area;
  bool is_player;
  bool is_valet;
  bool pop;
  double delay;
};

// The party's TP gauge.
class change_tp_t final : public toppable_t, public has_target_t {
 public:
  change_tp_t(gameid::UNIT_ID unit, gameid::UNIT_ID id, std::int32_t tp, std::int32_t tp_max);
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  std::int32_t value;
  std::int32_t maximum;
};

// The DP gauge.
class change_dp_t final : public toppable_t {
 public:
  change_dp_t(binding_t bound, std::uint16_t order_flags, std::int32_t dp) : toppable_t(std::move(bound)), value(dp) {
    flags = order_flags;
  }
  std::string describe() const override { return "change_dp " + describe_binding() + " " + std::to_string(value); }
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  std::int32_t value;
};

// A valet's turn gauge; nothing without a valet (0).
class change_valet_turn_t final : public toppable_t {
 public:
  change_valet_turn_t(binding_t bound, std::uint16_t order_flags, std::int32_t id, std::int32_t turn,
                      std::int32_t turn_max)
      : toppable_t(std::move(bound)), valet(id), value(turn), maximum(turn_max) {
    flags = order_flags;
  }
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  std::int32_t valet;
  std::int32_t value;
  std::int32_t maximum;
};

// A level change: the player's or a valet's level picture, then its HP gauge, then the level-up
// effect when levels were gained; the footer's gauge beside them.
class change_lv_t final : public toppable_t, public has_target_t {
 public:
  change_lv_t(binding_t bound, std::uint16_t order_flags, const unit::unit_t& changed, std::int32_t new_level,
              double value, double max, std::int32_t footer_kind, bool flag, std::int32_t levels_gained);
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  std::int32_t level;
  double hp;
  double hp_max;
  std::int32_t gained;
  stratum::cell_rect_t area;
  std::int32_t kind;
  bool is_player;
  bool is_valet;
  bool effect_flag;
};

// A new look of the target's actor (modify_int, modify_float, modify_flag and marker are the
// Interface's modify_actor arguments) with its footer: at once when `immediate`, or when not
// `animate` and the actor is fading; otherwise behind effects 40 to 43, the sound "sc112" and half a
// second, with 0.3 s after it.
class modify_actor_t final : public toppable_t, public has_target_t {
 public:
  struct look_t {
    std::int32_t modify_int = 0;
    float modify_float = 0.0f;
    bool modify_flag = false;
    std::int32_t marker = 0;
  };
  modify_actor_t(binding_t bound, const unit::unit_t& changed, bool animated, const look_t& look, bool at_once,
                 footer_value_t shown);
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  stratum::cell_rect_t area;
  bool animate;
  std::int32_t modify_int;
  float modify_float;
  bool modify_flag;
  bool immediate;
  std::int32_t marker;
  footer_value_t footer;
};

// A range effect of a kind on one unit's area (the same entry as source and target), after the
// delay.
class singly_od final : public toppable_t {
 public:
  struct entry_t {
    gameid::UNIT_ID unit = 0;
    stratum::cell_rect_t range;
  };
  singly_od(binding_t bound, std::int32_t effect_kind, const entry_t& entry, double wait)
      : toppable_t(std::move(bound)), kind(effect_kind), first(entry), second(entry), delay(wait) {}
  std::string describe() const override;
  void step(position_t& result, Interface::interface_t& ui, const position_t& prior) override;
  std::int32_t kind;
  entry_t first;
  entry_t second;
  double delay;
};

// The makers: the vector form without flags, the unit form (_for) waited, unless noted.
std::shared_ptr<pop_hp_t> new_pop_hp_t(unit_ids units, const unit::unit_t& target, const stat_change_t& change,
                                       bool negative, double delay);
std::shared_ptr<pop_hp_t> new_pop_hp_t_for(gameid::UNIT_ID unit, const unit::unit_t& target,
                                           const stat_change_t& change, bool negative, double delay);
std::shared_ptr<change_hp_t> new_change_hp_t(unit_ids units, const unit::unit_t& target, const stat_change_t& change,
                                             bool pop, double delay);
std::shared_ptr<change_hp_t> new_change_hp_t_for(gameid::UNIT_ID unit, const unit::unit_t& target,
                                                 const stat_change_t& change, bool pop, double delay);
std::shared_ptr<change_dp_t> new_change_dp_t(unit_ids units, std::int32_t value);
std::shared_ptr<change_dp_t> new_change_dp_t_for(gameid::UNIT_ID unit, std::int32_t value);
std::shared_ptr<change_valet_turn_t> new_change_valet_turn_t(unit_ids units, std::int32_t valet, std::int32_t value,
                                                             std::int32_t maximum);
std::shared_ptr<change_lv_t> new_change_lv_t(unit_ids units, const unit::unit_t& target, std::int32_t level, double hp,
                                             double hp_max, std::int32_t kind, bool effect_flag, std::int32_t gained);
std::shared_ptr<change_lv_t> new_change_lv_t_for(gameid::UNIT_ID unit, const unit::unit_t& target, std::int32_t level,
                                                 double hp, double hp_max, std::int32_t kind, bool effect_flag,
                                                 std::int32_t gained);
std::shared_ptr<singly_od> new_singly_od(unit_ids units, std::int32_t kind, const singly_od::entry_t& entry);
// The unit form, no flags; the delay is whole seconds.
std::shared_ptr<singly_od> new_singly_od_for(gameid::UNIT_ID unit, std::int32_t kind, const singly_od::entry_t& entry,
                                             std::int32_t delay);

}  // namespace sorvane::battle::act
