// The parts that move the figures about their cells: the step out and back, the user's walk to its
// new cells, the move toward a point and back, and the warp out and in.
#include <algorithm>
#include <cmath>
#include <optional>

#include "battle/act/action.h"
#include "battle/act/motion_parts.h"
#include "battle/act/order_run.h"
#include "battle/act/part_places.h"
#include "core/scene/driver.h"

namespace sorvane::battle::act {
namespace {

using driver::push;
using pace_t = Interface::interface_t::step_pace_t;

// The time a step or walk holds until: the base time of `until` plus the hold, at most kind 7,
// counted from the part's time and never negative.
double held_for(double base, double hold, double time, const timing_t& timing) {
  // With base 1.0, hold 0.25, kind 7 at 1.1 and the part at 0.4, the end is cut from 1.25 to 1.1
  // and the duration is 0.7.
  const double end = std::min(hold + base, timing.kind7_time);
  const double duration = end - time;
  return duration < 0.0 ? 0.0 : duration;
}

// The step command of one unit. Strides scale with the root of the unit's size (or by √2 for the
// side bits 0x4 and 0x400); with an aim point the unit reaches that share of the way toward it,
// otherwise `reach` cells, widened for a larger unit and by 2^(1/3) when the user faces a diagonal.
Interface::node_ptr step_command(Interface::interface_t& ui, const pre_unit_t& unit, int direction,
                                 const std::shared_ptr<Interface::warp_t>& warp,
                                 const std::optional<horizontal_t<float>>& aim, const step_t& part, pace_t pace,
                                 int user_direction) {
  const std::int32_t size = unit_size(unit);
  float scale = 1.0f;
  // The side bits count only for a unit of size 1 or less; a unit of size 4 doubles both strides.
  // The pace is a copy, so one unit's scaling does not reach the next.
  if (size > 1)
    scale = std::sqrt(static_cast<float>(size));
  else if ((unit.side & 0x404u) != 0)
    scale = std::sqrt(2.0f);
  pace.stride *= scale;
  pace.second_stride *= scale;
  if (aim) {
    const horizontal_t<float> c = stratum::center_of(unit.cells_after);
    // A reach of 0.45 from x 2 toward x 6 ends at 3.8; a negative reach leads away from the aim.
    const horizontal_t<float> q{c.x + part.reach * (aim->x - c.x), c.y + part.reach * (aim->y - c.y)};
    return ui.step_back(unit.unit, unit.cells_after, direction, warp, q, pace);
  }
  float reach = part.reach;
  if (size > 1 && unit.record) {
    // Size 2 with reach 0.45 gives 0.95, and about 1.2 on a diagonal. The sum uses the bare amount
    // and copysign puts the sign back, so a backward step grows backward. Units of size 1 keep the
    // reach as given, on diagonals too.
    reach = std::copysign(static_cast<float>(size) + std::fabs(part.reach) - 1.5f, part.reach);
    if ((user_direction & 1) != 0) reach = std::copysign(std::cbrt(2.0f) * std::fabs(reach), reach);
  }
  return ui.step(unit.unit, unit.cells_after, direction, warp, reach, pace);
}

}  // namespace

// Each initializer takes the next argument, and members are initialized in the order the class
// declares them, so moving a field in the header changes which argument it receives. NaN marks a
// second stride or second time that was not given. Without 0x400000 the user steps even if
// 0x200000 is not set, so an entry with no flags moves the user alone.
step_t::step_t(part_args_t& args)
    : stride(args.next_float(0.0f)),
      second_stride(args.next_float(NAN)),
      first_time(args.next_double(0.1)),
      second_time(args.next_double(NAN)),
      hold(args.next_double(0.25)),
      until(args.next_int(1)),
      reach(args.next_float(0.45f)),
      units{(args.flags & 0x200000) != 0 || (args.flags & 0x400000) == 0, (args.flags & 0x400000) != 0,
            (args.flags & 0x410000) == 0x410000},
      toward_user((args.flags & 0x800000) != 0) {}

void step_t::prepare(run_context_t&, action_t&, double, timing_t& timing) const { timing.flag = true; }

void step_t::apply(const node_pair_t& at, run_context_t& context, action_t& action, double time, const timing_t& timing,
                   bool thrown) const {
  if (thrown || !action.user) return;
  const user_t& user = *action.user;
  Interface::interface_t& ui = *context.interface;
  // An `until` outside 1 to 3 keeps kind 7, where held_for's cap makes a positive hold add
  // nothing.
  double base = timing.kind7_time;
  if (until == 1)
    base = timing.hit_offset + timing.kind3_time;
  else if (until == 2)
    base = timing.kind4_time;
  else if (until == 3)
    base = timing.kind5_time;
  // The held time goes in before second_time, unlike the argument order of the table entry.
  const pace_t pace{stride, second_stride, first_time, held_for(base, hold, time, timing), second_time};
  const std::shared_ptr<driver::node_t> from = at.main;
  if (units.on_user) {
    const auto stepped =
        push(from, step_command(ui, user, user.direction, action.warp, std::nullopt, *this, pace, user.direction));
    // The wait hangs on the user's step, while the targets' steps below hang on the part's own
    // node and so do not queue behind it.
    push(stepped, ui.wait_time(0.1));
  }
  if (!units.on_missed && !units.on_hit) return;
  const horizontal_t<float> k = stratum::center_of(user.cells_after);
  // The opposite of eight directions: 6 becomes 2. A direction outside 0 to 7 gives -1.
  const int away = user.direction >= 0 && user.direction <= 7 ? (user.direction + 4) % 8 : -1;
  const std::int32_t user_size = unit_size(user);
  for (const subject_t& target : action.targets) {
    if (!units.picks(target.hit)) continue;
    std::optional<horizontal_t<float>> aim;
    if (toward_user) {
      const std::int32_t size = unit_size(target);
      // A target of size 3 and a user of size 1 shift the aim by -1.0 on both axes; equal sizes
      // leave it on the user's centre.
      const float shift = size != user_size ? -static_cast<float>(size - user_size) * 0.5f : 0.0f;
      aim = horizontal_t<float>{k.x + shift, k.y + shift};
    }
    push(from, step_command(ui, target, away, nullptr, aim, *this, pace, user.direction));
  }
}

user_move_t::user_move_t(part_args_t& args)
    : until(args.next_int(1)), offset(args.next_double(0.0)), turn(args.next_bool(false)) {}

void user_move_t::prepare(run_context_t&, action_t& action, double, timing_t& timing) const {
  if (!action.user) return;
  const horizontal_t<float> from = stratum::center_of(action.user->cells_before);
  const horizontal_t<float> to = stratum::center_of(action.user->cells_after);
  const double distance = std::hypot(static_cast<double>(to.x - from.x), static_cast<double>(to.y - from.y));
  const double m = distance / 5.0 * 0.5;
  // A walk over 5 cells of distance gives 0.5 seconds. A user whose centre stays put leaves the
  // timing record untouched, and the negated test turns away NaN as well.
  if (!(m > 0.0)) return;
  timing.aux_time = m;
  // Kind 2 and the delay's start take the old kind 1 and kind 7, so both must be read before the
  // loop below moves those times.
  timing.kind2_time = timing.kind1_time;
  timing.delay = std::make_shared<timing_t::delay_t>(
      timing_t::delay_t{m, timing.kind7_time, basic_string_t<char>::from_cstr("READY")});
  // motion_t::prepare resolves each time as it walks the lists, so parts prepared after this one,
  // and the motion's end, already see the moved times.
  for (double* kind :
       {&timing.kind1_time, &timing.kind3_time, &timing.kind5_time, &timing.kind6_time, &timing.kind7_time})
    *kind += m;
}

void user_move_t::apply(const node_pair_t& at, run_context_t& context, action_t& action, double time,
                        const timing_t& timing, bool thrown) const {
  if (thrown || !action.user) return;
  const user_t& user = *action.user;
  Interface::interface_t& ui = *context.interface;
  double base = timing.kind7_time;
  // These numbers select other times than those of step_t: 1 is kind 1 here. With 0 the offset
  // alone is the end, counted from the start of the action. If prepare moved kind 1 from 0.5 to
  // 1.0, a part at 0.5 with `until` 1 and no offset walks for 0.5 seconds.
  switch (until) {
    case 0:
      base = 0.0;
      break;
    case 1:
      base = timing.kind1_time;
      break;
    case 2:
      base = timing.kind3_time;
      break;
    case 3:
      base = timing.kind4_time;
      break;
    case 4:
      base = timing.kind5_time;
      break;
    default:
      break;
  }
  const double duration = held_for(base, offset, time, timing);
  const bool player = (user.side & 0x1u) != 0;
  if (player) push(at.main, ui.regard(user.unit));
  const auto moved = push(at.main, ui.move2(user.unit, user.cells_after, -1, turn ? 1 : 0, duration));
  // The camera is released only after the move's node, then sent to the centre of the new cells;
  // regard above starts beside the move.
  if (player) push(push(moved, ui.end_regard()), ui.camera_to_default(stratum::center_of(user.cells_after)));
}

recipro_t::recipro_t(part_args_t& args)
    : mode(args.next_int(0)),
      first(args.next_double(0.0)),
      second(args.next_double(0.0)),
      third(args.next_double(0.0)),
      dx(args.next_float(0.0f)),
      dy(args.next_float(0.0f)) {}

void recipro_t::apply(const node_pair_t& at, run_context_t& context, action_t& action, double, const timing_t&,
                      bool thrown) const {
  if (thrown || !action.user) return;
  const user_t& user = *action.user;
  // An unset corner becomes NaN and stays NaN through the additions below, so the marker value is
  // never used as a coordinate.
  const auto axis = [](int corner) { return corner == unset_int ? NAN : static_cast<float>(corner); };
  horizontal_t<float> aim = mode == 1 ? stratum::center_of(action.focus_cells)
                                      : horizontal_t<float>{axis(user.cells_after.x0), axis(user.cells_after.y0)};
  // A NaN offset leaves its axis alone. In modes other than 1 the offsets count from the user's
  // own corner: x0 of 3 with dx -1.5 aims at 1.5.
  if (!std::isnan(dx)) aim.x += dx;
  if (!std::isnan(dy)) aim.y += dy;
  push(at.main, context.interface->recipro(user.unit, user.cells_after, aim, first, second, third));
}

warp_t::warp_t(part_args_t& args) : phase(args.next_int(0)) {}

void warp_t::apply(const node_pair_t& at, run_context_t& context, action_t& action, double, const timing_t&,
                   bool) const {
  // The default phase 0 does nothing. Unlike the other parts here, the warp ignores `thrown` and
  // works on the subjects, so it needs no user.
  if (phase != 1 && phase != 2) return;
  Interface::interface_t& ui = *context.interface;
  for (const subject_t* record : action.subjects) {
    const gameid::UNIT_ID unit = record->unit;
    if (phase == 1) {
      // Phase 1 puts the other moved units at their first places and phase 2 at their second,
      // matching cells_before and cells_after of the subject.
      for (const auto& [other, places] : record->moved_others)
        push(at.main, ui.locate_actor(other, corner_of(places.first)));
      auto node = push(at.main, ui.locate_actor(unit, corner_of(record->cells_before)));
      node = push(node, ui.range_effect_inline(41, {unit, record->cells_before}));
      push(node, ui.launch(unit));
      continue;
    }
    std::shared_ptr<driver::node_t> node = at.main;
    // For a unit with side bit 0x1 the camera commands come first in the chain, so the placing of
    // all figures hangs behind them.
    if ((record->side & 0x1u) != 0) {
      node = push(node, ui.end_regard());
      node = push(node, ui.camera_default(0.0f, corner_of(record->cells_after)));
    }
    for (const auto& [other, places] : record->moved_others)
      push(node, ui.locate_actor(other, corner_of(places.second)));
    // Each command hangs on the one before: the figure must stand at its new cells before it
    // subsides, and both range effects follow the short wait.
    node = push(node, ui.locate_actor(unit, corner_of(record->cells_after)));
    node = push(node, ui.subside(unit, 1.0));
    node = push(node, ui.wait_time(0.05));
    node = push(node, ui.range_effect_inline(41, {unit, record->cells_after}));
    push(node, ui.range_effect_inline(40, {unit, record->cells_after}));
  }
}

}  // namespace sorvane::battle::act
