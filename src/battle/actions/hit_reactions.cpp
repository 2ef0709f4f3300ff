/*
 * Replaces a struck target with newly spawned units. run_hit_reactions tries the transformation,
 * the call and the split; each builds a reaction_frame_t, which holds the target at cell 0, 0
 * while units are spawned from its old cell with copies of its conditions, then puts it back. When
 * at least one unit was made, the subject is marked down and the erasure of the old actor is
 * queued on the action, which collects the display steps in push order. The spawned units' watch
 * and the erasure share one keep-alive handle.
 */
#include "battle/actions/hit_reactions.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>

#include "battle/act/action.h"
#include "battle/act/aftermath_suborders.h"
#include "battle/actions/effect_action.h"
#include "battle/logic/area_distances.h"
#include "battle/logic/condition_changes.h"
#include "battle/logic/placement.h"
#include "battle/logic/target.h"
#include "battle/system/actor_entry.h"
#include "battle/system/cell_choice.h"
#include "battle/system/system.h"
#include "battle/system/unit_spawn.h"
#include "battle/text/bt_message.h"
#include "battle/unit/unit.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t transform_message = 214;
constexpr std::int32_t call_message = 205;
constexpr std::int32_t split_message = 142;
// The smallest signed 32-bit value. The literal itself is unsigned, so it needs the cast.
constexpr std::int32_t unset_cause = static_cast<std::int32_t>(0x80000000u);
constexpr int shown_before_leaving = -2;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// The shake strength of a unit of the size: 0.5 at size 2 or less, 1.0 from size 3.
float shake_strength(int size) { return static_cast<float>(0.5 * clamp01(size - 2) + 0.5); }

// The lowest type byte is tested first, so a unit with bits in both bytes gets the friend colour.
const char* name_colour(const unit::unit_t& unit) {
  if ((unit.type & 0xFFu) != 0) return colour_friend;
  if (((unit.type >> 8) & 0xFFu) != 0) return colour_enemy;
  return "[]";
}

// The target moved aside while new units are placed around its cells, and put back afterwards.
class reaction_frame_t {
 public:
  // The members read the old cell before the body zeroes it. There are eight directions, so adding
  // 4 turns right round: facing 6 gives (6 + 4) % 8 = 2.
  reaction_frame_t(target_t& target, act::action_t& action, act::subject_t& subject)
      : t_(target.unit()), action_(action), subject_(subject), x0_(t_.x), y0_(t_.z), behind_((t_.dir + 4) % 8) {
    t_.x = 0;
    t_.z = 0;
  }
  // Covers the early returns as well. After an explicit restore it writes the same saved cell once
  // more, so a lasting move of the target has to wait until the frame is gone.
  ~reaction_frame_t() { restore(); }
  reaction_frame_t(const reaction_frame_t&) = delete;
  reaction_frame_t& operator=(const reaction_frame_t&) = delete;

  void restore() {
    t_.x = x0_;
    t_.z = y0_;
  }
  unit::unit_t& target() { return t_; }
  horizontal_t<int> origin() const { return {x0_, y0_}; }
  // The far edges are one past the last cell: size 2 at 5, 5 gives 5, 5, 7, 7.
  stratum::cell_rect_t old_area() const { return {x0_, y0_, x0_ + t_.size, y0_ + t_.size}; }
  int behind() const { return behind_; }

  // A free cell for a unit of the record (placed by its own kind and size) from the centre, in the
  // direction behind the target.
  free_cell_t cell_for(const data::unit_record_t& record, horizontal_t<int> centre) const {
    // record_placement needs the owning system, so a target without one gets a default answer
    // instead of a search.
    if (t_.owner() == nullptr) return {};
    return free_cell_near(centre, behind_, record_placement(*t_.owner(), record, false), false, nullptr);
  }

  // A unit of the record placed from the centre, with the target's facing, level and enemy bits
  // 1 and 2; null when no cell is free.
  std::shared_ptr<unit::unit_t> place(const data::unit_record_t& record, horizontal_t<int> centre) {
    // Call this before restore, while the target does not stand on its own old cells.
    system_t* battle = t_.owner();
    const free_cell_t found = cell_for(record, centre);
    if (battle == nullptr || !found.found) return nullptr;
    unit_request_t request;
    request.level = t_.level();
    // The second type byte is shifted down, so 0x2 and 0x4 below are 0x200 and 0x400 of the whole
    // type.
    const std::uint32_t enemy = (t_.type >> 8) & 0xFFu;
    request.rescue = (enemy & 0x2u) != 0;
    request.special = (enemy & 0x4u) != 0;
    request.watch = {keep_alive_, 0.0};
    std::shared_ptr<unit::unit_t> made = spawn_unit(*battle, record, found.cell, t_.dir, request).object;
    if (!made) return nullptr;
    // Later units do not replace it: the first success is both the reaction's answer and its test
    // for whether the target leaves.
    if (!first_) first_ = made;
    return made;
  }

  // The new unit takes a copy of the target's conditions, and its values are worked out again.
  void copy_conditions(unit::unit_t& made) const {
    // The assignment replaces the whole table and merges nothing, so it has to come before a
    // reader that should see the target's conditions.
    made.passive_table() = t_.conditions();
    made.invalidate();
  }

  // The new unit's subject, with the target's hit state; the unit joins the units the turn presents
  // as moved after the action.
  void add_subject(unit::unit_t& made) {
    subject_in(action_, made).hit = subject_.hit;
    displaced_units().push_back(made.shared_unit());
  }
  // Call after copy_conditions, or the copied conditions are not in what is pushed.
  void show_conditions(unit::unit_t& made) {
    if (!made.conditions().empty())
      action_.push_actor_condition(made.id(), made.sorted_ids(), made.passive95_values(), false);
  }

  // The target leaves: its subject defeated with an unset cause, its actor erased.
  void remove_target() {
    subject_.down = true;
    subject_.reason = unset_cause;
    action_.push_erase_actors2(t_.id(), keep_alive_, true, 0);
  }
  void log_named(std::int32_t message) {
    bt_message_t line(message);
    line.fill_wstring(fill_kind_unit, t_.short_name(), name_colour(t_));
    action_.push_show_log4(line.to_string().str());
  }

  const std::shared_ptr<unit::unit_t>& first() const { return first_; }
  const std::shared_ptr<void>& keep_alive() const { return keep_alive_; }

 private:
  unit::unit_t& t_;
  act::action_t& action_;
  act::subject_t& subject_;
  int x0_;
  int y0_;
  int behind_;
  std::shared_ptr<void> keep_alive_ = std::make_shared<int>(0);
  std::shared_ptr<unit::unit_t> first_;
};

// The flag is true when hp reaches the base maximum: hp 80 passes true against a maximum of 60 and
// false against 100.
void set_hp_of_new(unit::unit_t& made, double hp) { made.set_hp(hp, made.base_max_hp() <= hp); }

// The split's first cell: inside the old footprint for a smaller first record, the position whose
// free cell lies nearest the old area and then the action area.
horizontal_t<int> split_origin(const reaction_frame_t& frame, const data::unit_record_t& first,
                               const act::action_t& action, int size) {
  horizontal_t<int> origin = frame.origin();
  const int r = unit::size_of(first);
  // A first unit as large as the target, or larger, has no room to shift inside the footprint and
  // starts from the old corner. The old corner also stays the answer when no free cell is found.
  if (r >= size) return origin;
  bool found = false;
  std::tuple<int, int, int> best;
  for (int y = origin.y; y <= origin.y + size - r; ++y) {
    for (int x = origin.x; x <= origin.x + size - r; ++x) {
      const free_cell_t cell = frame.cell_for(first, {x, y});
      if (!cell.found) continue;
      const stratum::cell_rect_t q{cell.cell.x, cell.cell.y, cell.cell.x + r, cell.cell.y + r};
      const std::tuple<int, int, int> key{area_distance(frame.old_area(), q), area_distance(action.focus_cells, q),
                                          area_distance_manhattan(action.focus_cells, q)};
      // Tuples compare from left to right, so the distance to the old area decides first and the
      // two distances to the action's cells only break ties. On a full tie the earlier find stays.
      if (!found || key < best) {
        found = true;
        best = key;
        origin = cell.cell;
      }
    }
  }
  return origin;
}

}  // namespace

std::shared_ptr<unit::unit_t> apply_transform(target_t& target, act::action_t& action, act::subject_t& subject) {
  if (!target.transform_record) return nullptr;
  reaction_frame_t frame(target, action, subject);
  // Raised to at least 1, so a target struck down to 0 HP still hands on a living unit's HP.
  const double hp = std::max(frame.target().hp_clamped(), 1.0);
  if (const auto made = frame.place(target.transform_record, frame.origin())) {
    // The HP is set against the new unit's own maximum, before the target's conditions join it.
    set_hp_of_new(*made, hp);
    frame.copy_conditions(*made);
    frame.add_subject(*made);
    action.push_show_hp2(*made, made->hp(), made->max_hp(), made->is_dying() ? 1 : 0);
    if (!made->conditions().empty()) apply_passive_list(0, action, *made);
  }
  // The target is back on its cell before its leaving is queued. When no unit was made, this is
  // all that happens to it.
  frame.restore();
  if (frame.first()) {
    frame.remove_target();
    action.push_show_log4(bt_message_t(transform_message).fill_unit(frame.target()).to_string().str());
  }
  return frame.first();
}

std::shared_ptr<unit::unit_t> apply_call(act::subject_t& subject, act::action_t& action, target_t& target) {
  if (!target.call_spec || target.call_spec->records.empty()) return nullptr;
  reaction_frame_t frame(target, action, subject);
  // Half the target's HP, rounded up for whole numbers and never below 1: 7 gives floor(8 * 0.5) =
  // 4, and 0 counts as 1 and gives 1. Each called unit gets this amount; it is not shared out.
  const double hp = std::max(std::floor((std::max(frame.target().hp_clamped(), 1.0) + 1.0) * 0.5), 1.0);
  int largest = 0;
  for (const data::unit_record_t& record : target.call_spec->records) {
    const auto made = frame.place(record, frame.origin());
    // A record that finds no place is passed over, and the remaining ones are still tried.
    if (!made) continue;
    largest = std::max(largest, unit::size_of(record));
    // Unlike in apply_transform, the conditions are in place before the HP is set.
    frame.copy_conditions(*made);
    set_hp_of_new(*made, hp);
    frame.add_subject(*made);
    action.push_show_hp2(*made, made->hp(), made->max_hp(), made->is_dying() ? 1 : 0);
    frame.show_conditions(*made);
  }
  frame.restore();
  if (!frame.first()) return nullptr;
  frame.remove_target();
  frame.log_named(call_message);
  // Judged by the largest unit that was really placed; a call that made only units of size 1
  // neither shakes nor sounds.
  if (largest >= 2) {
    const float v = shake_strength(largest);
    action.push_owned(act::new_shake_so(v, v, true, 0.0f));
    action.push_sound_sc165(1.0f, true);
  }
  return frame.first();
}

std::shared_ptr<unit::unit_t> apply_split(act::subject_t& subject, act::action_t& action, target_t& target) {
  if (!target.split_spec || target.split_spec->records.empty()) return nullptr;
  const spawn_spec_t& spec = *target.split_spec;
  system_t* battle = target.unit().owner();
  // The interface is tested before ui() is used, so a battle without one counts as not fading.
  const bool fading = battle != nullptr && battle->interface && battle->ui().is_fading(target.unit().id());
  reaction_frame_t frame(target, action, subject);
  const int size = frame.target().size;
  horizontal_t<int> origin = split_origin(frame, spec.records.front(), action, size);
  int k = 0;
  for (const data::unit_record_t& record : spec.records) {
    const auto made = frame.place(record, origin);
    if (!made) continue;
    frame.copy_conditions(*made);
    // The maximum already includes the copied conditions. Scale 0.5 of a maximum of 45 sets 22.5,
    // and a result below 1 is raised to 1. From scale 1 upwards the spawned HP stays and no HP
    // display is queued here.
    if (spec.scale < 1.0) {
      const double maximum = made->max_hp();
      made->set_hp_capped(std::max(1.0, spec.scale * maximum), false, maximum);
      action.push_show_hp2(*made, made->hp(), maximum, made->is_dying() ? 1 : 0);
    }
    frame.add_subject(*made);
    frame.show_conditions(*made);
    const int z = unit::size_of(record);
    // k counts the units made, not the records tried. After a large first unit the others start
    // further behind: size 3 with a step of 0, 1 moves the origin by 2 cells in y.
    if (k == 0 && z > 1) {
      const horizontal_t<int> step = stratum::dir_offset(frame.behind());
      origin = {origin.x + (z - 1) * step.x, origin.y + (z - 1) * step.y};
    }
    ++k;
  }
  frame.restore();
  if (!frame.first()) return nullptr;
  unit::unit_t& old = frame.target();
  // The same marks as in remove_target, set here because the target has to be shown between them
  // and its erasure.
  subject.down = true;
  subject.reason = unset_cause;
  // A fading actor is shown by a step queued on the action; otherwise it is shown by a direct
  // call, provided there is an interface.
  if (fading) {
    action.push_shows3({{old.id(), frame.keep_alive()}}, true, true, shown_before_leaving);
  } else if (battle != nullptr && battle->interface) {
    show_unit_actor(*battle, old, frame.keep_alive());
  }
  action.push_erase_actors2(old.id(), frame.keep_alive(), true, 0);
  frame.log_named(split_message);
  if (size > 1) {
    const float v = shake_strength(size);
    action.push_owned(act::new_shake_so(v, v, true, 0.0f));
  }
  // A spec without a source counts as sound 0, which plays nothing.
  const std::int32_t sound = spec.source ? spec.source.at<std::int32_t>(20) : 0;
  if (sound != 0) {
    char name[16];
    // Pads to three digits, so 7 becomes sc007. The longest 32-bit number takes 14 bytes with
    // prefix and end mark, which fits the buffer.
    std::snprintf(name, sizeof name, "sc%03d", sound);
    // Size 1 plays at 0.75, size 2 at 0.875, size 3 and above at 1.0.
    const double volume = 0.25 * clamp01((size - 1) * 0.5) + 0.75;
    action.push_sound(name, static_cast<float>(volume), true);
  }
  return frame.first();
}

std::shared_ptr<unit::unit_t> run_hit_reactions(act::action_t& action, act::subject_t& subject, target_t& target) {
  // All three run whatever the others gave; the order of the tests below only picks which unit is
  // returned.
  std::shared_ptr<unit::unit_t> first = apply_transform(target, action, subject);
  std::shared_ptr<unit::unit_t> called = apply_call(subject, action, target);
  std::shared_ptr<unit::unit_t> split = apply_split(subject, action, target);
  if (!first) first = std::move(called);
  if (!first) first = std::move(split);
  return first;
}

}  // namespace sorvane::battle::logic
