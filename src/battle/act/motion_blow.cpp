// The knock-back part: the targets slide (or, when a crash stops them where they stood or times
// them over the whole move, step along) from their cells before to their cells after, and each
// pile-up of a chain follows after its crash delay with the crash sound. Its prepare pass times the
// segments of the chains and lengthens the action by them.
#include <cfloat>
#include <cmath>

#include "battle/act/action.h"
#include "battle/act/motion_parts.h"
#include "battle/act/order_run.h"
#include "battle/act/part_places.h"
#include "core/scene/driver.h"

namespace sorvane::battle::act {
namespace {

using driver::push;

double squared_distance(horizontal_t<int> a, horizontal_t<int> b) {
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  return dx * dx + dy * dy;
}

// The share of the way from a to b at which the point was struck: |a - p|² / (|b - p|² + |a - p|²),
// 1 when both are 0.
double share_at(horizontal_t<int> a, horizontal_t<int> b, horizontal_t<int> p) {
  const double near = squared_distance(a, p);
  const double whole = squared_distance(b, p) + near;
  return whole == 0.0 ? 1.0 : near / whole;
}

bool stepped(const crash_t* crash) { return crash != nullptr && crash->stepped != 0; }

}  // namespace

blow_t::blow_t(part_args_t& args)
    : speed(args.next_float(0.0f)), turn(args.next_bool(false)), cube_root(args.next_bool(false)) {}

double blow_t::travel_time(horizontal_t<int> a, horizontal_t<int> b) const {
  const double d = std::sqrt(squared_distance(a, b));
  return speed * (cube_root ? std::cbrt(d) : d);
}

double blow_t::blow_time(horizontal_t<int> a, horizontal_t<int> b, int direction) const {
  const horizontal_t<float> v = stratum::dir_vector(direction);
  return travel_time(a, b) + std::hypot(v.x, v.y) * stride * 0.05;
}

void blow_t::prepare(run_context_t&, action_t& action, double, timing_t& timing) const {
  const int direction = action.user ? action.user->direction : -1;
  for (subject_t& target : action.targets) {
    horizontal_t<int> a = corner_of(target.cells_before);
    horizontal_t<int> b = corner_of(target.cells_after);
    double total = 0.0;
    if (target.next) {
      const crash_t* crash = target.crash.get();
      for (pileup_t* pileup = target.next.get(); pileup != nullptr; pileup = pileup->next.get()) {
        const horizontal_t<int> struck = corner_of(pileup->cells_before);
        const bool whole = crash != nullptr && (stepped(crash) || a == b);
        const double c = whole ? blow_time(a, b, direction) : travel_time(a, b);
        const double r = whole ? 1.0 : share_at(a, b, struck);
        pileup->segment_time = c;
        pileup->share = r;
        pileup->delay = total + c * r;
        pileup->push_delay = pileup->delay + extra - c * 0.05;
        total = pileup->delay + extra;
        a = struck;
        b = corner_of(pileup->cells_after);
        crash = pileup->crash.get();
      }
    } else if (target.crash) {
      if (stepped(target.crash.get()) || a == b)
        total = blow_time(a, b, direction) + extra;
      else
        total = share_at(a, b, corner_of(target.crash->cells_from)) * travel_time(a, b) + extra;
    }
    timing.kind6_time += total;
    timing.kind7_time += total;
  }
}

void blow_t::apply(const node_pair_t& at, run_context_t& context, action_t& action, double, const timing_t&,
                   bool) const {
  Interface::interface_t& ui = *context.interface;
  // One segment of a knocked unit: its move from its cells before to its cells after, after the
  // delay and the crash sound when it has one. The direction carries on to the next segment.
  const auto blow = [&](const pre_subject_t& part, const pre_unit_t& unit, double delay, int& direction) {
    std::shared_ptr<driver::node_t> from = at.main;
    if (delay > DBL_EPSILON)
      from = push(push(from, ui.wait_time(delay)), ui.play_se_text(basic_string_t<char>::from_cstr("sb005"), 1.0f));
    const horizontal_t<int> start = corner_of(unit.cells_before);
    const horizontal_t<int> end = corner_of(unit.cells_after);
    if (start != end) direction = stratum::dir_from_delta({end.x - start.x, end.y - start.y});
    const double g = blow_time(start, end, direction);
    if (part.crash && (stepped(part.crash.get()) || start == end)) {
      if (turn) from = push(from, ui.turn_actor(unit.unit, part.direction, false, false));
      push(from, ui.step_along(unit.unit, end, direction, 2.0f, stride, g, g + extra, 0.1));
      return;
    }
    push(from, ui.move2(unit.unit, unit.cells_after, turn ? part.direction : -1, 0, g));
  };
  for (const subject_t& target : action.targets) {
    int direction = action.user ? action.user->direction : -1;
    if (target.has_subject() || corner_of(target.cells_before) != corner_of(target.cells_after))
      blow(target, target, 0.0, direction);
    else
      push(at.main, ui.turn_actor(target.unit, target.direction, false, false));
    for (const pileup_t* pileup = target.next.get(); pileup != nullptr; pileup = pileup->next.get())
      blow(*pileup, *pileup, pileup->push_delay, direction);
  }
}

}  // namespace sorvane::battle::act
