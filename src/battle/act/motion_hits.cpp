// The parts that show the hit on the units: hit marks, range effects on the user, the effects of
// the effect table at their positions, and the valets' flash.
#include <algorithm>
#include <cmath>

#include "battle/act/action.h"
#include "battle/act/motion_parts.h"
#include "battle/act/order_run.h"
#include "battle/act/part_places.h"
#include "battle/logic/range_cells.h"
#include "core/driver.h"

namespace sorvane::battle::act {
namespace {

using driver::push;

constexpr std::int32_t all_targets = 0x220000F3;
constexpr std::int32_t valet_subjects = 0x220000F8;
constexpr std::int32_t one_point = 0x220000F1;

bool subject_mode(std::int32_t positions) {
  return positions == 0x220000F4 || positions == 0x220000F6 || positions == 0x220000F7;
}

// The entry of a subject for a list of hit marks: the user's cells after the action when the marks
// show on the user, else the subject's own.
Interface::unit_area_t mark_entry(const subject_t& subject, const user_t& user, bool on_user) {
  return {subject.unit, on_user ? user.cells_after : subject.cells_after};
}

// The points of the cells of a range of the range table, from the source cells in the user's
// direction with the user's range modifiers.
std::vector<horizontal_t<float>> range_points(std::int32_t range, const action_t& action,
                                              const stratum::cell_rect_t& source) {
  std::vector<horizontal_t<float>> points;
  if (action.system == nullptr || !action.user) return points;
  logic::range_key_t key;
  key.id = range;
  for (const data::passive_record_t& entry : action.user->passives86) ++key.modifiers[entry.data()];
  const auto axis = [](int value) { return value == unset_int ? NAN : static_cast<float>(value); };
  for (const horizontal_t<int>& cell :
       logic::range_cells_for_area(key, *action.system, source, false, action.user->direction))
    points.push_back({axis(cell.x), axis(cell.y)});
  return points;
}

}  // namespace

hitmark_t::hitmark_t(part_args_t& args) : kind(args.next_int(0)), on_user((args.flags & 0x200000) != 0) {}

void hitmark_t::apply(const node_pair_t& at, run_context_t& context, action_t& action, double, const timing_t&,
                      bool) const {
  if (kind == 0 || !action.user) return;
  Interface::interface_t& ui = *context.interface;
  const user_t& user = *action.user;
  const bool centred = on_user || action.centred;
  const Interface::unit_area_t source = area_after(user);
  if (action.subjects.size() == 1 && !centred) {
    const subject_t& subject = *action.subjects.front();
    std::int32_t mark = kind;
    // The plain mark of a hit becomes the critical one or the defended one.
    if (kind == 52 && (subject.defended & 0xFF) != 0)
      mark = 51;
    else if (kind == 52 && subject.hit == 3)
      mark = 50;
    push(at.parallel, ui.range_effect_hit(mark, source, area_after(subject)));
    return;
  }
  if (kind == 52) {
    std::vector<Interface::unit_area_t> plain;
    std::vector<Interface::unit_area_t> critical;
    for (const subject_t* subject : action.subjects) {
      if (subject->hit < 3) plain.push_back(mark_entry(*subject, user, centred));
      if (subject->hit == 3) critical.push_back(mark_entry(*subject, user, centred));
    }
    if (!plain.empty()) push(at.parallel, ui.range_effect_list(52, source, plain));
    if (!critical.empty()) push(at.parallel, ui.range_effect_list(50, source, critical));
    return;
  }
  std::vector<Interface::unit_area_t> all;
  for (const subject_t* subject : action.subjects) all.push_back(mark_entry(*subject, user, centred));
  push(at.parallel, ui.range_effect_list(kind, source, all));
}

singly_t::singly_t(part_args_t& args) : kind(args.next_int(0)) {}

void singly_t::apply(const node_pair_t& at, run_context_t& context, action_t& action, double, const timing_t&,
                     bool) const {
  if (kind == 0 || !action.user) return;
  const Interface::unit_area_t user = area_after(*action.user);
  push(at.parallel, context.interface->range_effect_hit(kind, user, user));
}

effect_t::effect_t(part_args_t& args)
    : effect_id(args.next_int(0)),
      positions(args.next_int(one_point)),
      prepared(args.next_bool(true)),
      from_start((args.flags & 0x40000) != 0) {}

void effect_t::prepare(run_context_t& context, action_t& action, double time, timing_t& timing) const {
  if (!prepared || !action.user) return;
  const stratum::cell_rect_t& before = action.user->cells_before;
  const horizontal_t<float> source = stratum::center_of(from_start ? action.focus_cells : before);
  const std::array<double, 4> e = context.interface->effect_record_timing(effect_id, before, source);
  timing.kind3_time = time + e[1];
  // Kind 5, from which the hit reactions wait, falls where the effect reaches its third time.
  timing.kind5_time = time + e[2];
  timing.kind6_time = std::max(timing.kind6_time, time + e[3]);
  timing.kind7_time = std::max(timing.kind7_time, timing.kind6_time);
}

void effect_t::apply(const node_pair_t& at, run_context_t& context, action_t& action, double, const timing_t&,
                     bool) const {
  if (action.throw_record && action.throw_record->vanish != 1) return;
  if (!action.user) return;
  const user_t& user = *action.user;
  for (subject_t& target : action.targets) target.centre_cache.computed = false;
  std::vector<horizontal_t<float>> subjects;
  for (subject_t* subject : action.subjects) subjects.push_back(cached_centre(*subject));
  std::vector<horizontal_t<float>> points;
  const stratum::cell_rect_t& source = from_start ? action.focus_cells : user.cells_before;
  if (positions == all_targets) {
    for (subject_t& target : action.targets) points.push_back(cached_centre(target));
  } else if (positions == valet_subjects) {
    for (subject_t* subject : action.subjects)
      if ((subject->side & 0x2u) != 0) points.push_back(cached_centre(*subject));
  } else if (subject_mode(positions)) {
    points = subjects;
  } else if (positions == 0 || positions == one_point) {
    points.push_back(stratum::center_of(source));
  } else {
    points = range_points(positions, action, source);
  }
  push(at.parallel, context.interface->effect(effect_id, user.cells_before, user.direction, points, subjects,
                                              action.area_cells));
}

valets_flash_t::valets_flash_t(part_args_t&) {}

void valets_flash_t::apply(const node_pair_t& at, run_context_t& context, action_t& action, double, const timing_t&,
                           bool) const {
  for (const gameid::UNIT_ID valet : action.valets) push(at.parallel, context.interface->flash_unit(11, valet));
}

}  // namespace sorvane::battle::act
