// The sub-orders of an action that show what happened to units: gauges (HP, level, DP, the valet
// gauge, the consumed points), range effects on a unit, actors shown, hidden, erased, lit, dashed,
// modified or hugged, condition icons, auras, markers, the view scope, the valet cockpit and items
// falling to the floor, and a unit entering the floor. Each keeps the data its step needs and picks
// its moment in the timeline.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/act/suborders.h"
#include "stratum/grid.h"

namespace sorvane::battle::act {

using cell_rect_t = stratum::cell_rect_t;
using mark_pairs = std::vector<std::pair<std::int32_t, float>>;
// A speech list as the Interface plays it: {btUnit record id, 0, speech id} entries.
using speech_list_t = std::vector<std::array<std::int32_t, 3>>;

inline constexpr std::int32_t unset_value = std::numeric_limits<std::int32_t>::min();

using chain_t = std::shared_ptr<driver::has_push_t>;

// What an actor's footer shows: the text when there is one, else the gauge of value over maximum
// with the kind of the change.
struct footer_value_t {
  std::string text;
  double value = 0.0;
  double maximum = 0.0;
  std::int32_t kind = 0;
};

// The pushes that a sub-order and the order of the same change share, each behind `at`:
// - the player's (own) or a valet's HP gauge and the footer's gauge, side by side;
void push_hp_gauges(Interface::interface_t& ui, const chain_t& at, bool own, bool valet, gameid::UNIT_ID unit,
                    double hp, double max_hp, std::int32_t footer_kind);
// - the player's or a valet's level picture, then its HP gauge, then the level-up effect when levels
//   were gained; answers the gauge command (`at` for a unit of neither kind);
chain_t push_level_pictures(Interface::interface_t& ui, const chain_t& at, bool own, bool valet, gameid::UNIT_ID unit,
                            std::int32_t level, double hp, double max_hp, std::int32_t gained, const cell_rect_t& area,
                            bool effect_flag);
// - a new look of the unit's actor, then its footer (the text, else the gauge); answers the footer;
chain_t push_new_look(Interface::interface_t& ui, const chain_t& at, gameid::UNIT_ID unit, std::int32_t record_id,
                      float scale, bool flag, std::int32_t marker, const footer_value_t& footer);
// - a hugged actor placed on the cell, turned to the direction, then unhugged; answers the unhug.
chain_t push_unhug(Interface::interface_t& ui, const chain_t& at, gameid::UNIT_ID unit, horizontal_t<int> cell,
                   std::int32_t direction);

// A number of a sub-order's or order's text: "%g", "nan" for NaN.
std::string number_text(double value);
std::string rect_text(const cell_rect_t& area);

// The side word of a battle unit: 0x1 the player's own unit, 0x2 a valet.
class show_hp_t final : public suborder_t {
 public:
  show_hp_t(std::uint32_t unit_side, gameid::UNIT_ID id, double value, double max, std::int32_t footer, bool start)
      : side(unit_side), unit(id), hp(value), max_hp(max), footer_kind(footer), at_start(start) {}
  std::string describe() const override;
  double moment(const timing_t& timing) const override { return at_start ? 0.0 : timing.kind7_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  std::uint32_t side;
  gameid::UNIT_ID unit;
  double hp, max_hp;
  std::int32_t footer_kind;
  bool at_start;
};

class show_levelup_t final : public suborder_t {
 public:
  show_levelup_t(std::uint32_t unit_side, gameid::UNIT_ID id, const cell_rect_t& cells, std::int32_t new_level,
                 double value, double max, std::int32_t footer, std::int32_t count, bool flag)
      : side(unit_side),
        unit(id),
        area(cells),
        level(new_level),
        hp(value),
        max_hp(max),
        footer_kind(footer),
        effect_count(count),
        effect_flag(flag) {}
  std::string describe() const override;
  double moment(const timing_t& timing) const override { return timing.kind7_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  std::uint32_t side;
  gameid::UNIT_ID unit;
  cell_rect_t area;
  std::int32_t level;
  double hp, max_hp;
  std::int32_t footer_kind;
  std::int32_t effect_count;
  bool effect_flag;
};

class show_dp_t final : public suborder_t {
 public:
  explicit show_dp_t(std::int32_t value) : dp(value) {}
  std::string describe() const override { return "show_dp " + std::to_string(dp); }
  double moment(const timing_t& timing) const override { return timing.kind7_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;

  std::int32_t dp;
};

class show_valet_turn_t final : public suborder_t {
 public:
  show_valet_turn_t(std::int32_t id, std::int32_t value, std::int32_t max) : valet(id), turn(value), turn_max(max) {}
  std::string describe() const override;
  double moment(const timing_t& timing) const override { return timing.kind7_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;

  std::int32_t valet;
  std::int32_t second = 0;
  std::int32_t turn, turn_max;
};

// The player's gauges after an action consumed points, at kind 1: unset values (NaN, the smallest
// int) stay; the speech (the unit's caution lines {record id, 0, line}), when there is one, starts a
// quarter second after kind 6.
class show_consumed_t final : public suborder_t {
 public:
  explicit show_consumed_t(gameid::UNIT_ID id) : unit(id) {}
  std::string describe() const override;
  double moment(const timing_t& timing) const override { return timing.kind1_time; }
  void execute(Interface::interface_t& ui, stage_t& stage, const timing_t& timing) override;
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;

  gameid::UNIT_ID unit;
  double hp = std::numeric_limits<double>::quiet_NaN();
  std::int32_t mp = unset_value, tp = unset_value, dp = unset_value;
  double max_hp = std::numeric_limits<double>::quiet_NaN();
  std::int32_t max_mp = unset_value, max_tp = unset_value, max_dp = unset_value;
  std::shared_ptr<speech_list_t> speech;
};

// A range effect over a unit; delay seconds after kind 7 (late) or kind 3.
class singly_so final : public suborder_t {
 public:
  struct place_t {
    gameid::UNIT_ID unit = 0;
    cell_rect_t area;
  };
  singly_so(std::int32_t kind, const place_t& place, double wait, bool after)
      : effect(kind), source(place), target(place), delay(wait), late(after) {}
  double moment(const timing_t& timing) const override {
    return delay + (late ? timing.kind7_time : timing.kind3_time);
  }
  std::string describe() const override;
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  std::int32_t effect;
  place_t source, target;
  double delay;
  bool late;
};

class actor_condition_so final : public suborder_t {
 public:
  actor_condition_so(gameid::UNIT_ID id, std::vector<std::int32_t> ids, mark_pairs values, bool after, bool final)
      : unit(id), late(after), last(final), conditions(std::move(ids)), marks(std::move(values)) {}
  double moment(const timing_t& timing) const override {
    return last ? timing.kind7_time : late ? timing.kind6_time : timing.kind4_time;
  }
  std::string describe() const override;
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;

  gameid::UNIT_ID unit;
  bool late, last;
  std::vector<std::int32_t> conditions;
  mark_pairs marks;
};

class begin_hug_so final : public suborder_t {
 public:
  begin_hug_so(gameid::UNIT_ID id, gameid::UNIT_ID other, bool on) : unit(id), partner(other), flag(on) {}
  double moment(const timing_t& timing) const override { return timing.kind3_time < 0.0 ? 0.0 : timing.kind3_time; }
  std::string describe() const override;
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  gameid::UNIT_ID unit, partner;
  bool flag;
};

// Puts the hugged actor on its cell, turns it and ends the hug, at kind 3 on the action's own chain.
class end_hug_so final : public suborder_t {
 public:
  end_hug_so(gameid::UNIT_ID id, horizontal_t<int> at, std::int32_t facing) : unit(id), cell(at), direction(facing) {}
  std::string describe() const override;
  double moment(const timing_t& timing) const override { return timing.kind3_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;

  gameid::UNIT_ID unit;
  horizontal_t<int> cell;
  std::int32_t direction;

 protected:
  bool on_main() const override { return true; }
};

// Hides a unit's marker while the object lives; a little before kind 3.
class hide_marker_t final : public suborder_t {
 public:
  hide_marker_t(gameid::UNIT_ID id, std::weak_ptr<void> held) : unit(id), object(std::move(held)) {}
  double moment(const timing_t& timing) const override { return std::max(timing.kind3_time - 0.1, 0.0); }
  std::string describe() const override { return "hide_marker " + std::to_string(unit); }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;

  gameid::UNIT_ID unit;
  std::weak_ptr<void> object;
};

class update_marker_t final : public suborder_t {
 public:
  explicit update_marker_t(std::int32_t marker_mode) : mode(marker_mode) {}
  std::string describe() const override { return "update_marker " + std::to_string(mode); }
  double moment(const timing_t& timing) const override { return timing.kind3_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;

  bool with_mode = true;
  std::int32_t mode;
};

// Lights the actor's look or puts it out at kind 3; lit with its sound, "sb050" 0.1 s later.
class ignite_actor_t final : public suborder_t {
 public:
  ignite_actor_t(gameid::UNIT_ID id, bool on, bool sound) : unit(id), lit(on), with_sound(sound) {}
  std::string describe() const override;
  double moment(const timing_t& timing) const override { return timing.kind3_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;

  gameid::UNIT_ID unit;
  bool lit, with_sound;
};

// The listed actors leave the field (with a range effect first when effect is not 0); the held
// object goes at that moment.
class erase_actors_t final : public suborder_t {
 public:
  erase_actors_t(std::vector<gameid::UNIT_ID> ids, std::shared_ptr<void> keep, bool after, std::int32_t kind)
      : units(std::move(ids)), held(std::move(keep)), late(after), effect(kind) {}
  std::string describe() const override;
  double moment(const timing_t& timing) const override { return late ? timing.kind4_time : timing.kind3_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;

  std::vector<gameid::UNIT_ID> units;
  std::shared_ptr<void> held;
  bool late;
  std::int32_t effect;
};

// Hides the actor at kind 3 while its watch lives; a tokened one makes the token and hands it to the
// actor, so the actor stays hidden as long as it holds it.
class hide_actor_t final : public suborder_t {
 public:
  explicit hide_actor_t(gameid::UNIT_ID id) : unit(id) {}
  std::string describe() const override { return "hide_actor " + std::to_string(unit); }
  double moment(const timing_t& timing) const override { return timing.kind3_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;

  gameid::UNIT_ID unit;
  std::weak_ptr<void> watch;
  bool option_a = true, option_b = false, tokened = true;
};

// An actor turned and put on a cell during an action.
class turn_actor_t : public suborder_t {
 public:
  turn_actor_t(gameid::UNIT_ID id, horizontal_t<int> at, std::int32_t facing) : unit(id), direction(facing), cell(at) {}
  gameid::UNIT_ID unit;
  std::int32_t direction;
  horizontal_t<int> cell;
};

// Turns the actor and puts it on the cell at kind 6, the camera onto the cell first when asked.
class move_actor_t : public turn_actor_t {
 public:
  move_actor_t(gameid::UNIT_ID id, horizontal_t<int> at, std::int32_t facing, bool follow)
      : turn_actor_t(id, at, facing), camera(follow) {}
  double moment(const timing_t& timing) const override { return timing.kind6_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  bool camera;
};

class dash_actor_t final : public move_actor_t {
 public:
  using move_actor_t::move_actor_t;
  std::string describe() const override;
};

class add_valet_cockpit_t final : public suborder_t {
 public:
  add_valet_cockpit_t(std::int32_t id, std::int32_t at_level, double value, double max, std::int32_t gauge,
                      std::int32_t gauge_max)
      : valet(id), level(at_level), hp(value), max_hp(max), turn(gauge), turn_max(gauge_max) {}
  std::string describe() const override;
  double moment(const timing_t& timing) const override { return timing.kind4_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;

  std::int32_t valet, level;
  double hp, max_hp;
  std::int32_t turn, turn_max;
};

// Items falling to the floor at kind 4; the held object goes at that moment. Each item's figure is
// lifted 1.5 above its place behind its own node (while that lives) and comes down over a second
// in the secondary driver, so the action's chain does not wait for the fall.
class drop_items_t final : public suborder_t {
 public:
  struct item_t {
    gameid::UNIT_ID unit = 0;
    std::weak_ptr<driver::node_t> after;
  };
  drop_items_t(std::vector<item_t> dropped, std::shared_ptr<void> keep)
      : items(std::move(dropped)), held(std::move(keep)) {}
  std::string describe() const override { return "drop_items " + std::to_string(items.size()); }
  double moment(const timing_t& timing) const override { return timing.kind4_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;

  std::vector<item_t> items;
  std::shared_ptr<void> held;
};

// A new look for an actor, with its footer text or HP footer, at kind 3 on the action's own chain.
class modify_actor_s final : public suborder_t {
 public:
  using footer_t = footer_value_t;
  modify_actor_s(gameid::UNIT_ID id, const cell_rect_t& cells, std::int32_t actor, float value, std::uint8_t flag,
                 std::uint8_t flag2, std::int32_t param, footer_t footer)
      : unit(id),
        area(cells),
        actor_id(actor),
        look_value(value),
        look_flag(flag),
        look_flag2(flag2),
        look_param(param),
        footer(std::move(footer)) {}
  std::string describe() const override;
  double moment(const timing_t& timing) const override { return timing.kind3_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;

  gameid::UNIT_ID unit;
  cell_rect_t area;
  std::int32_t actor_id;
  float look_value;
  std::uint8_t look_flag, look_flag2;
  std::int32_t look_param;
  footer_t footer;

 protected:
  bool on_main() const override { return true; }
};

class change_aura_so final : public suborder_t {
 public:
  change_aura_so(gameid::UNIT_ID id, std::pair<std::int32_t, float> pair, bool on) : unit(id), aura(pair), flag(on) {}
  std::string describe() const override;
  double moment(const timing_t& timing) const override { return timing.kind4_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;

  gameid::UNIT_ID unit;
  std::pair<std::int32_t, float> aura;
  bool flag;
};

class scope_so final : public suborder_t {
 public:
  scope_so(std::int32_t id, std::weak_ptr<void> watched, bool on) : unit(id), watch(std::move(watched)), flag(on) {}
  std::string describe() const override { return "scope " + std::to_string(unit) + " " + std::to_string(flag); }
  double moment(const timing_t& timing) const override { return timing.kind4_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;

  std::int32_t unit;
  std::weak_ptr<void> watch;
  bool flag;
};

// A unit that enters the floor during an action (a called or summoned unit), shown at kind 3 by
// mode: 1 falls in from 10 above over a second, then range effect 41; 2 and 3 show up 0.2 s after
// range effect 34 or 31 starts; any other at once (4 also hidden for a second). Its footer and
// condition icons follow. Nothing is shown once the unit object is gone.
class add_actor_t final : public suborder_t {
 public:
  add_actor_t(const std::shared_ptr<unit::unit_t>& entering, gameid::UNIT_ID id, double value, double max,
              std::vector<std::int32_t> ids, mark_pairs values, std::int32_t show_mode, std::uint8_t kept_flag,
              std::shared_ptr<void> keep)
      : unit_ref(entering),
        unit(id),
        hp(value),
        max_hp(max),
        conditions(std::move(ids)),
        marks(std::move(values)),
        mode(show_mode),
        flag(kept_flag),
        unit_hold(entering),
        held{std::move(keep)} {}
  std::string describe() const override;
  double moment(const timing_t& timing) const override { return timing.kind3_time; }
  void execute_at(Interface::interface_t& ui, const std::shared_ptr<driver::node_t>& at) override;
  std::weak_ptr<unit::unit_t> unit_ref;
  gameid::UNIT_ID unit;
  double hp, max_hp;
  std::vector<std::int32_t> conditions;
  mark_pairs marks;
  std::int32_t mode;
  std::uint8_t flag;  // kept, not read
  std::shared_ptr<unit::unit_t> unit_hold;
  std::vector<std::shared_ptr<void>> held;
  std::weak_ptr<void> hide_watch;
};

}  // namespace sorvane::battle::act
