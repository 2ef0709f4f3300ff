// The result entries of an action, the speech lines of its unit records and the flight of a thrown
// object, as the composer runs them.
#include "battle/act/action_results.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "battle/act/action.h"
#include "battle/act/stage.h"
#include "battle/act/throw.h"
#include "battle/act/timing.h"
#include "battle/services/interface.h"
#include "core/random/xorshift.h"
#include "core/scene/driver.h"

namespace sorvane::battle::act {
namespace {

using node_ptr = std::shared_ptr<driver::node_t>;
using driver::push;

// Of each pair, the first line gives way to the second when a unit would say both.
constexpr std::array<std::array<std::int32_t, 2>, 4> superseded{{{33, 34}, {15, 16}, {15, 17}, {16, 17}}};
// Said at kind 3 only under action flag 0x1; without it these ids stay in the list and go out with
// the rest at the kind 6 time.
constexpr std::array<std::int32_t, 2> opening_lines{12, 13};  // said when a sequence begins
constexpr std::array<std::int32_t, 2> closing_lines{33, 34};  // said when it ends
constexpr float thrown_offset = 3.0f;
// A flight at or below this height counts as flat: it gets neither toss nor scaling.
constexpr float no_arc = 0.01f;
constexpr double vanish_sink = 3.0;
constexpr double subside_seconds = 1.0;
// An arced object whose ratio reaches the float 0.99 does not sink at the end.
constexpr double settled_ratio = static_cast<double>(0.99f);

bool contains(const std::vector<std::int32_t>& lines, std::int32_t id) {
  return std::find(lines.begin(), lines.end(), id) != lines.end();
}

// Removes the line when the list holds it; true when it did.
bool take(std::vector<std::int32_t>& lines, std::int32_t id) {
  const auto found = std::find(lines.begin(), lines.end(), id);
  if (found == lines.end()) return false;
  lines.erase(found);
  return true;
}

void sort_unique(std::vector<std::int32_t>& ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

void say(Interface::interface_t& ui, const node_ptr& at, const pre_unit_t& record, std::int32_t line) {
  auto speech = std::make_shared<Interface::interface_t::speech_list_t>(
      Interface::interface_t::speech_list_t{{record.record_id, 0, line}});
  push(at, ui.speak_consumed(std::move(speech), record.speak_extra));
}

}  // namespace

// Entries come out as targets first, then crash records, then the user. They keep the addresses of
// the targets and the user, so neither may move or go away while the results are in use.
void build_result_entries(action_t& action) {
  std::vector<result_entry_t>& results = action.results;
  results.clear();
  results.reserve(action.targets.size() + 1);
  std::set<gameid::UNIT_ID> listed;
  std::set<gameid::UNIT_ID> crashed;
  const user_t* user = action.user ? &*action.user : nullptr;
  // Listing the user up front keeps a crash record of the same unit from adding a second entry;
  // the user's own follows last.
  if (user != nullptr && user->fate != 0) listed.insert(user->unit);

  // All crashed units are gathered before an entry is made, because a target's lateness can hang
  // on a later target: if the second target's chain crashes into the first, the first must already
  // be marked late.
  for (const subject_t& target : action.targets) {
    if (target.crash) crashed.insert(target.crash->unit);
    for (const pileup_t* pile = target.next.get(); pile != nullptr; pile = pile->next.get()) {
      if (pile->crash) crashed.insert(pile->crash->unit);
      if (pile->second_crash) crashed.insert(pile->second_crash->unit);
    }
  }
  for (const subject_t& target : action.targets) {
    // A target with fate 0 still gets an entry when its capture is 1 or more.
    if (target.fate == 0 && target.capture < 1) continue;
    const bool late = crashed.count(target.unit) != 0 || target.crash || target.next;
    results.push_back({&target, target.unit, target.record_id, target.record, target.side, target.fate, target.reason,
                       target.capture, late});
    listed.insert(target.unit);
  }
  // The fate is tested before the insert, so a record with fate 0 does not claim the unit, and a
  // later record of it with a fate can still be added.
  const auto add_crash = [&](const crash_t* crash) {
    if (crash == nullptr || crash->fate == 0 || !listed.insert(crash->unit).second) return;
    results.push_back(
        {nullptr, crash->unit, crash->record_id, crash->record, crash->side, crash->fate, crash->reason, 0, true});
  };
  for (const subject_t& target : action.targets) {
    add_crash(target.crash.get());
    for (const pileup_t* pile = target.next.get(); pile != nullptr; pile = pile->next.get()) {
      add_crash(pile->crash.get());
      add_crash(pile->second_crash.get());
    }
  }
  if (user != nullptr && user->fate != 0)
    results.push_back(
        {user, user->unit, user->record_id, user->record, user->side, user->fate, user->reason, user->capture, false});
}

void say_speech_lines(Interface::interface_t& ui, stage_t& stage, const timing_t& timing, const action_t& action,
                      pre_unit_t& record, double shift) {
  if (record.muted || !record.record || (record.record.at<std::uint8_t>(70) & 0x20u) == 0) return;
  std::vector<std::int32_t>& lines = record.speak_lines;
  std::vector<std::int32_t>& candidates = record.speak_candidates;
  if (lines.empty() && candidates.empty()) return;
  if (!candidates.empty()) {
    sort_unique(candidates);
    // With no negative ids, a zero can only be in front after sorting; it is dropped so that the
    // draw cannot pick it.
    if (candidates.front() == 0) candidates.erase(candidates.begin());
    // Three candidates and a random value of 10 pick index 1, the second smallest id. The shared
    // generator is advanced only when a candidate is left.
    if (!candidates.empty()) lines.push_back(candidates[Xorshift::shared_next() % candidates.size()]);
  }
  // The drawn line was appended and may repeat one already there, so the list is sorted and
  // thinned again.
  sort_unique(lines);
  if (lines.empty()) return;
  // The pairs are applied in order: 15, 16 and 17 together lose 15 to 16, then 16 to 17, and only
  // 17 is said.
  for (const auto& [first, second] : superseded)
    if (contains(lines, first) && contains(lines, second)) take(lines, first);
  if ((action.flags & 0x1u) != 0)
    for (const std::int32_t line : opening_lines)
      if (take(lines, line)) say(ui, stage.parallel.wait_at(timing.kind3_time + shift), record, line);
  if ((action.flags & 0x2u) != 0)
    for (const std::int32_t line : closing_lines)
      if (take(lines, line)) say(ui, stage.parallel.wait_at(timing.kind7_time), record, line);
  if (lines.empty()) return;
  // What is left hangs side by side on one node, pushed in ascending id order.
  const node_ptr at = stage.parallel.wait_at(timing.kind6_time);
  for (const std::int32_t line : lines) say(ui, at, record, line);
  lines.clear();
}

// Absolute distances keep the angle between 0 and a quarter turn, so the signs of the direction do
// not matter. Equal distances give 0.5 * 0.375 + 1.125 = 1.3125; no distance at all gives angle 0
// and 1.125.
float throw_scale(horizontal_t<int> from, horizontal_t<int> landing) {
  const auto dx = static_cast<float>(std::abs(static_cast<double>(landing.x) - from.x));
  const auto dy = static_cast<float>(std::abs(static_cast<double>(landing.y) - from.y));
  const float scale = std::atan2(dy, dx) / 1.5707964f * 0.375f + 1.125f;
  return std::clamp(scale, 1.125f, 1.5f);
}

void present_throw(Interface::interface_t& ui, stage_t& stage, const timing_t& timing, const throw_t& flight) {
  node_ptr at = stage.parallel.wait_at(timing.kind2_time);
  at = push(push(at, ui.set_actor_height(flight.unit, thrown_offset)), ui.discard(flight.held));
  // The figure grows with its height while this token lives: it is released when the flight ends.
  std::shared_ptr<void> scaling;
  if (flight.height > no_arc) {
    if (flight.from.x != flight.landing.x || flight.from.y != flight.landing.y) {
      scaling = std::make_shared<int>(0);
      push(at, ui.hiscale(flight.unit, scaling, flight.height, throw_scale(flight.from, flight.landing)));
    }
    push(at,
         ui.toss(flight.unit, flight.height, flight.vanish != 0 ? vanish_sink : 0.0, timing.aux_time, flight.ratio));
  }
  // Toss and scaling hang on the same node as this flight and run beside it; only the flight
  // carries the chain on.
  at = push(at, ui.fly(flight.unit, flight.landing, timing.aux_time));
  if (scaling) at = push(at, ui.discard(std::move(scaling)));
  if (flight.vanish != 0) {
    push(push(at, ui.erase_actor(flight.unit)), ui.discard_shared(flight.held));
    return;
  }
  // A flat flight that does not vanish sinks here whatever its ratio.
  if (flight.height <= no_arc || flight.ratio < settled_ratio) at = push(at, ui.subside(flight.unit, subside_seconds));
  push(push(at, ui.locate_actor(flight.unit, flight.rest)), ui.discard_shared(flight.held));
}

}  // namespace sorvane::battle::act
