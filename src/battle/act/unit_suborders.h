// The sub-orders of an action that show what happened to units: gauges (HP, level, DP, the valet
// gauge, the consumed points), range effects on a unit, actors shown, hidden, erased, lit, dashed,
// modified or hugged, condition icons, auras, markers, the view scope, the valet cockpit and items
// falling to the floor. Each keeps the data its step needs and picks its moment in the timeline.
#pragma once

#include <algorithm>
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

inline constexpr std::int32_t unset_value = std::numeric_limits<std::int32_t>::min();

// A number of a sub-order's or order's text: "%g", "nan" for NaN.
std::string number_text(double value);
std::string rect_text(const cell_rect_t& area);

// The side word of a battle unit: 0x1 the player's own unit, 0x2 a valet.
class show_hp_t final : public timed_suborder_t {
 public:
  show_hp_t(std::uint32_t unit_side, gameid::UNIT_ID id, double value, double max, std::int32_t footer, bool start)
      : timed_suborder_t(start ? 0 : 7),
        side(unit_side),
        unit(id),
        hp(value),
        max_hp(max),
        footer_kind(footer),
        at_start(start) {}
  std::string describe() const override;
  std::uint32_t side;
  gameid::UNIT_ID unit;
  double hp, max_hp;
  std::int32_t footer_kind;
  bool at_start;
};

class show_levelup_t final : public timed_suborder_t {
 public:
  show_levelup_t(std::uint32_t unit_side, gameid::UNIT_ID id, const cell_rect_t& cells, std::int32_t new_level,
                 double value, double max, std::int32_t footer, std::int32_t count, bool flag)
      : timed_suborder_t(7),
        side(unit_side),
        unit(id),
        area(cells),
        level(new_level),
        hp(value),
        max_hp(max),
        footer_kind(footer),
        effect_count(count),
        effect_flag(flag) {}
  std::string describe() const override;
  std::uint32_t side;
  gameid::UNIT_ID unit;
  cell_rect_t area;
  std::int32_t level;
  double hp, max_hp;
  std::int32_t footer_kind;
  std::int32_t effect_count;
  bool effect_flag;
};

class show_dp_t final : public timed_suborder_t {
 public:
  explicit show_dp_t(std::int32_t value) : timed_suborder_t(7), dp(value) {}
  std::string describe() const override { return "show_dp " + std::to_string(dp); }
  std::int32_t dp;
};

class show_valet_turn_t final : public timed_suborder_t {
 public:
  show_valet_turn_t(std::int32_t id, std::int32_t value, std::int32_t max)
      : timed_suborder_t(7), valet(id), turn(value), turn_max(max) {}
  std::string describe() const override;
  std::int32_t valet;
  std::int32_t second = 0;
  std::int32_t turn, turn_max;
};

// The player's gauges after an action consumed points: unset values (NaN, the smallest int) stay.
class show_consumed_t final : public timed_suborder_t {
 public:
  explicit show_consumed_t(gameid::UNIT_ID id) : timed_suborder_t(1), unit(id) {}
  std::string describe() const override;
  gameid::UNIT_ID unit;
  double hp = std::numeric_limits<double>::quiet_NaN();
  std::int32_t mp = unset_value, tp = unset_value, dp = unset_value;
  double max_hp = std::numeric_limits<double>::quiet_NaN();
  std::int32_t max_mp = unset_value, max_tp = unset_value, max_dp = unset_value;
  std::shared_ptr<void> speech;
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
  double moment(const timing_record_t& timing) const override { return delay + timing_moment(timing, late ? 7 : 3); }
  std::string describe() const override;
  std::int32_t effect;
  place_t source, target;
  double delay;
  bool late;
};

class actor_condition_so final : public suborder_t {
 public:
  actor_condition_so(gameid::UNIT_ID id, std::vector<std::int32_t> ids, mark_pairs values, bool after, bool final)
      : unit(id), late(after), last(final), conditions(std::move(ids)), marks(std::move(values)) {}
  double moment(const timing_record_t& timing) const override { return timing_moment(timing, last ? 7 : late ? 6 : 4); }
  std::string describe() const override;
  gameid::UNIT_ID unit;
  bool late, last;
  std::vector<std::int32_t> conditions;
  mark_pairs marks;
};

class begin_hug_so final : public suborder_t {
 public:
  begin_hug_so(gameid::UNIT_ID id, gameid::UNIT_ID other, bool on) : unit(id), partner(other), flag(on) {}
  double moment(const timing_record_t& timing) const override { return std::max(timing_moment(timing, 3), 0.0); }
  std::string describe() const override;
  gameid::UNIT_ID unit, partner;
  bool flag;
};

class end_hug_so final : public timed_suborder_t {
 public:
  end_hug_so(gameid::UNIT_ID id, horizontal_t<int> at, std::int32_t facing)
      : timed_suborder_t(3), unit(id), cell(at), direction(facing) {}
  std::string describe() const override;
  gameid::UNIT_ID unit;
  horizontal_t<int> cell;
  std::int32_t direction;
};

// Hides a unit's marker while the object lives; a little before kind 3.
class hide_marker_t final : public suborder_t {
 public:
  hide_marker_t(gameid::UNIT_ID id, std::weak_ptr<void> held) : unit(id), object(std::move(held)) {}
  double moment(const timing_record_t& timing) const override { return std::max(timing_moment(timing, 3) - 0.1, 0.0); }
  std::string describe() const override { return "hide_marker " + std::to_string(unit); }
  gameid::UNIT_ID unit;
  std::weak_ptr<void> object;
};

class update_marker_t final : public timed_suborder_t {
 public:
  explicit update_marker_t(std::int32_t marker_mode) : timed_suborder_t(3), mode(marker_mode) {}
  std::string describe() const override { return "update_marker " + std::to_string(mode); }
  bool with_mode = true;
  std::int32_t mode;
};

class ignite_actor_t final : public timed_suborder_t {
 public:
  ignite_actor_t(gameid::UNIT_ID id, bool on, bool sound) : timed_suborder_t(3), unit(id), lit(on), with_sound(sound) {}
  std::string describe() const override;
  gameid::UNIT_ID unit;
  bool lit, with_sound;
};

// The listed actors leave the field (with a range effect first when effect is not 0); the held
// object goes at that moment.
class erase_actors_t final : public timed_suborder_t {
 public:
  erase_actors_t(std::vector<gameid::UNIT_ID> ids, std::shared_ptr<void> keep, bool after, std::int32_t kind)
      : timed_suborder_t(after ? 4 : 3), units(std::move(ids)), held(std::move(keep)), late(after), effect(kind) {}
  std::string describe() const override;
  std::vector<gameid::UNIT_ID> units;
  std::shared_ptr<void> held;
  bool late;
  std::int32_t effect;
};

class hide_actor_t final : public timed_suborder_t {
 public:
  explicit hide_actor_t(gameid::UNIT_ID id) : timed_suborder_t(3), unit(id) {}
  std::string describe() const override { return "hide_actor " + std::to_string(unit); }
  gameid::UNIT_ID unit;
  std::weak_ptr<void> watch;
  bool option_a = true, option_b = false, tokened = true;
};

// Turns the actor and puts it on the cell at kind 6, the camera first when asked.
class dash_actor_t final : public timed_suborder_t {
 public:
  dash_actor_t(gameid::UNIT_ID id, horizontal_t<int> at, std::int32_t facing, bool follow)
      : timed_suborder_t(6), unit(id), direction(facing), cell(at), camera(follow) {}
  std::string describe() const override;
  gameid::UNIT_ID unit;
  std::int32_t direction;
  horizontal_t<int> cell;
  bool camera;
};

class add_valet_cockpit_t final : public timed_suborder_t {
 public:
  add_valet_cockpit_t(std::int32_t id, std::int32_t at_level, double value, double max, std::int32_t gauge,
                      std::int32_t gauge_max)
      : timed_suborder_t(4), valet(id), level(at_level), hp(value), max_hp(max), turn(gauge), turn_max(gauge_max) {}
  std::string describe() const override;
  std::int32_t valet, level;
  double hp, max_hp;
  std::int32_t turn, turn_max;
};

// Items falling to the floor at kind 4; the held object goes at that moment.
class drop_items_t final : public timed_suborder_t {
 public:
  struct item_t {
    gameid::UNIT_ID unit = 0;
    std::weak_ptr<void> after;
  };
  drop_items_t(std::vector<item_t> dropped, std::shared_ptr<void> keep)
      : timed_suborder_t(4), items(std::move(dropped)), held(std::move(keep)) {}
  std::string describe() const override { return "drop_items " + std::to_string(items.size()); }
  std::vector<item_t> items;
  std::shared_ptr<void> held;
};

// An actor to show or hide, while its watch lives.
struct actor_entry_t {
  gameid::UNIT_ID unit = 0;
  std::weak_ptr<void> watch;
};

// Shows (Show true) or hides the listed actors at timing kind Kind.
template <bool Show, int Kind>
class show_hide_so final : public timed_suborder_t {
 public:
  using entry_t = actor_entry_t;
  show_hide_so(std::vector<entry_t> listed, bool a, bool b, std::int32_t c)
      : timed_suborder_t(Kind), entries(std::move(listed)), option_a(a), option_b(b), option_c(c) {}
  std::string describe() const override {
    std::string line = std::string(Show ? "shows<" : "hides<") + std::to_string(Kind) + ">";
    for (const entry_t& entry : entries) line += " " + std::to_string(entry.unit);
    return line;
  }
  std::vector<entry_t> entries;
  bool option_a, option_b;
  std::int32_t option_c;
};
template <int Kind>
using shows_so = show_hide_so<true, Kind>;
template <int Kind>
using hides_so = show_hide_so<false, Kind>;

// A new look for an actor, with its footer text or HP footer.
class modify_actor_s final : public timed_suborder_t {
 public:
  struct footer_t {
    std::string text;
    double hp = 0.0;
    double max_hp = 0.0;
    std::int32_t kind = 0;
  };
  modify_actor_s(gameid::UNIT_ID id, const cell_rect_t& cells, std::int32_t actor, float value, std::uint8_t flag,
                 std::uint8_t flag2, std::int32_t param, footer_t footer)
      : timed_suborder_t(3),
        unit(id),
        area(cells),
        actor_id(actor),
        look_value(value),
        look_flag(flag),
        look_flag2(flag2),
        look_param(param),
        footer_text(std::move(footer.text)),
        hp(footer.hp),
        max_hp(footer.max_hp),
        footer_kind(footer.kind) {}
  std::string describe() const override;
  gameid::UNIT_ID unit;
  cell_rect_t area;
  std::int32_t actor_id;
  float look_value;
  std::uint8_t look_flag, look_flag2;
  std::int32_t look_param;
  std::string footer_text;
  double hp, max_hp;
  std::int32_t footer_kind;
};

class change_aura_so final : public timed_suborder_t {
 public:
  change_aura_so(gameid::UNIT_ID id, std::pair<std::int32_t, float> pair, bool on)
      : timed_suborder_t(4), unit(id), aura(pair), flag(on) {}
  std::string describe() const override;
  gameid::UNIT_ID unit;
  std::pair<std::int32_t, float> aura;
  bool flag;
};

class scope_so final : public timed_suborder_t {
 public:
  scope_so(std::int32_t id, std::weak_ptr<void> watched, bool on)
      : timed_suborder_t(4), unit(id), watch(std::move(watched)), flag(on) {}
  std::string describe() const override { return "scope " + std::to_string(unit) + " " + std::to_string(flag); }
  std::int32_t unit;
  std::weak_ptr<void> watch;
  bool flag;
};

}  // namespace sorvane::battle::act
