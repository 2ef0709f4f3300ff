// The parts that show the hit on the units: the figures' hit reactions, hit marks, range effects on
// the user, the effects of the effect table at their positions, and the valets' flash.
#include <algorithm>
#include <cmath>
#include <set>

#include "battle/act/action.h"
#include "battle/act/motion_parts.h"
#include "battle/act/order_run.h"
#include "battle/act/part_places.h"
#include "battle/logic/range_cells.h"
#include "core/scene/driver.h"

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

// The hit reactions of one presentation of the damage part: every reaction holds its figure in
// "DAMAGE" while the hold token lives; hidden units reappear under the show token.
class reactions_t {
 public:
  reactions_t(Interface::interface_t& ui, const action_t& action, std::shared_ptr<driver::node_t> from, double time,
              const timing_t& timing)
      : ui_(ui),
        action_(action),
        from_(std::move(from)),
        time_(time),
        timing_(timing),
        wait_(std::max(timing.kind5_time - time, 0.5)),
        latest_(wait_) {}

  // The subject list: a record heading a pile-up chain reacts with its pile-ups, each shown 1/15 s
  // after its crash delay; a unit downed anywhere in the chain falls.
  void present_subjects() {
    for (const subject_t* record : action_.subjects) {
      if (!record->next) {
        const bool crash_downs = record->crash && record->crash->fate == 1;
        present(*record, from_, record->fate == 1 || crash_downs, !record->struck || record->crash != nullptr);
        continue;
      }
      const std::set<gameid::UNIT_ID> downed = downed_in_chain(*record);
      present(*record, from_, downed.count(record->unit) != 0, true);
      for (const pileup_t* pileup = record->next.get(); pileup != nullptr; pileup = pileup->next.get()) {
        const auto at = push(from_, ui_.wait_time(pileup->delay + 1.0 / 15.0));
        present(*pileup, at, downed.count(pileup->unit) != 0, true);
        latest_ = std::max(latest_, pileup->delay + wait_);
      }
    }
  }

  // Hidden targets reappear 0.25 s before kind 3.
  void show_targets() {
    for (const subject_t& target : action_.targets) show(target);
  }

  // The show token goes near the end of the hit; the hold token once the latest reaction is over.
  void finish() {
    if (show_) {
      const double until = std::min(std::max(timing_.kind6_time - 0.25, timing_.kind5_time), wait_ - 0.075);
      push(push(from_, ui_.wait_time(std::max(until, 0.0))), ui_.discard(std::move(show_)));
    }
    push(push(from_, ui_.wait_time(latest_)), ui_.discard(std::move(hold_)));
  }

 private:
  static std::set<gameid::UNIT_ID> downed_in_chain(const subject_t& record) {
    std::set<gameid::UNIT_ID> downed;
    const auto note = [&downed](const crash_t* crash) {
      if (crash != nullptr && crash->fate == 1) downed.insert(crash->unit);
    };
    if (record.fate == 1) downed.insert(record.unit);
    note(record.crash.get());
    for (const pileup_t* pileup = record.next.get(); pileup != nullptr; pileup = pileup->next.get()) {
      note(pileup->crash.get());
      note(pileup->second_crash.get());
    }
    return downed;
  }

  template <class Record>
  void present(const Record& record, const std::shared_ptr<driver::node_t>& at, bool downed, bool react) {
    const gameid::UNIT_ID unit = record.unit;
    if (record.direction != -1) push(at, ui_.turn_actor(unit, record.direction, false, false));
    if (downed || react) {
      if (action_.user && unit == action_.user->unit)
        push(push(push(at, ui_.passive_default(unit, nullptr, wait_)), ui_.wait_time(wait_)), ui_.puppet_call(unit));
      else
        push(at, ui_.motion(unit, 7, hold_, nullptr));
    }
    if (downed) {
      auto fallen = std::make_shared<int>(0);
      push(push(at, ui_.motion(unit, 3, fallen, nullptr)), ui_.hold_with_actor(unit, fallen));
    }
    show(record);
  }

  void show(const pre_unit_t& record) {
    if (!record.hidden) return;
    if (!show_) show_ = std::make_shared<int>(0);
    const double before = std::max(timing_.kind3_time - time_ - 0.25, 0.0);
    push(push(from_, ui_.wait_time(before)), ui_.show_actor(record.unit, show_, 1, 0.0, 0));
  }

  Interface::interface_t& ui_;
  const action_t& action_;
  std::shared_ptr<driver::node_t> from_;
  double time_;
  const timing_t& timing_;
  double wait_;    // the hit wait: from the part's time to kind 5, at least 0.5 s
  double latest_;  // when the latest reaction is over
  std::shared_ptr<void> hold_ = std::make_shared<int>(0);
  std::shared_ptr<void> show_;
};

}  // namespace

damage_t::damage_t(part_args_t& args) : from_subjects(args.next_bool(true)) {}

void damage_t::apply(const node_pair_t& at, run_context_t& context, action_t& action, double time,
                     const timing_t& timing, bool) const {
  reactions_t reactions(*context.interface, action, at.parallel, time, timing);
  if (from_subjects)
    reactions.present_subjects();
  else
    reactions.show_targets();
  reactions.finish();
}

hitmark_t::hitmark_t(part_args_t& args) : kind(args.next_key(0, "a hit mark")), on_user((args.flags & 0x200000) != 0) {}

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
  const Interface::effect_timing_t e = context.interface->effect_record_timing(effect_id, before, source);
  timing.kind3_time = time + e.time1;
  // Kind 5, from which the hit reactions wait, falls at the effect's second time mark.
  timing.kind5_time = time + e.time2;
  timing.kind6_time = std::max(timing.kind6_time, time + e.time3);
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
  push(at.parallel,
       context.interface->effect(effect_id, user.cells_before, user.direction, points, subjects, action.area_cells));
}

valets_flash_t::valets_flash_t(part_args_t&) {}

void valets_flash_t::apply(const node_pair_t& at, run_context_t& context, action_t& action, double, const timing_t&,
                           bool) const {
  for (const gameid::UNIT_ID valet : action.valets) push(at.parallel, context.interface->flash_unit(11, valet));
}

}  // namespace sorvane::battle::act
