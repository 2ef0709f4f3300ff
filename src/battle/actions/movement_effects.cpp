/*
 * Moves units about the floor for four effects, walk, dash, knockback and swap, and lets the AI
 * try a knockback or a swap beforehand. Positions are written straight into the units, while the
 * order collects the log lines, dash entries and subject data that present them. A walk has two
 * stages: a plan stored on the user, then carry_out_walk, which applies it. A knockback pushes its
 * targets one by one after they have been computed, and deals collision damage once each push is
 * over. Trials shift the real units, so the saved places must be put back before the trial
 * returns.
 */
#include "battle/actions/movement_effects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "battle/act/action.h"
#include "battle/act/unit_orders.h"
#include "battle/actions/attack.h"
#include "battle/actions/attack_lines.h"
#include "battle/actions/effect_values.h"
#include "battle/logic/departure.h"
#include "battle/logic/hold_link.h"
#include "battle/logic/orderings.h"
#include "battle/logic/party_visitors.h"
#include "battle/logic/placement.h"
#include "battle/logic/records.h"
#include "battle/logic/rule_services.h"
#include "battle/logic/unit_lift.h"
#include "battle/logic/unit_sides.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/unit/npc_unit.h"
#include "data/bt_config.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t text_in_hug = 277;
constexpr std::int32_t text_pushed_friend = 252;
constexpr std::int32_t text_pushed_other = 253;
constexpr std::int32_t text_hit_unit = 254;
constexpr std::int32_t text_hit_wall = 255;
constexpr std::int32_t text_struck = 256;
constexpr std::int32_t text_damage = 23;

using cell_t = horizontal_t<int>;

// Bit 0 of the ally flags marks the player; elsewhere in this code any nonzero value of them
// counts as the party's side.
bool is_player(const unit::unit_t& unit) { return (ally_flags(unit) & 0x1u) != 0; }
// A unit without a record answers false, so it does not count as immovable.
bool record_bit(const unit::unit_t& unit, std::size_t offset, std::uint8_t bit) {
  const data::unit_record_t record = unit.record();
  return record && (record.at<std::uint8_t>(offset) & bit) != 0;
}
bool immovable(const unit::unit_t& unit) { return record_bit(unit, 70, 0x02); }
// Half a turn is four of the eight directions: 6 becomes 10 % 8 = 2.
int turned_round(int dir) { return (dir + 4) % 8; }
// A direction outside 0 to 7 gives a zero step instead of reaching the direction lookup.
cell_t offset_of(int dir) { return dir >= 0 && dir < 8 ? stratum::dir_offset(dir) : cell_t{0, 0}; }
// A unit's place is the low corner of its area, and the y of a cell holds the unit's z.
cell_t corner(const unit::unit_t& unit) { return {unit.x, unit.z}; }
void move_unit(unit::unit_t& unit, cell_t cell) {
  unit.x = cell.x;
  unit.z = cell.y;
}
// A diagonal step counts as one, so (0,0) to (3,2) is 3.
int chebyshev(cell_t a, cell_t b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }
// The far edges are exclusive: a unit of size 2 at (4,7) gives 4, 7, 6, 9 and covers x 4 to 5 and
// y 7 to 8.
stratum::cell_rect_t area_at(const unit::unit_t& unit, cell_t cell) {
  return {cell.x, cell.y, cell.x + unit.size, cell.y + unit.size};
}
std::string unit_line(std::int32_t message, const unit::unit_t& unit) {
  return bt_message_t(message).fill_unit(unit).to_string().str();
}

// Whether a unit other than the one given overlaps the area.
bool other_unit_on(system_t& battle, const unit::unit_t* self, const stratum::cell_rect_t& area) {
  // Hp is not looked at, so a downed unit still listed in the battle blocks the area.
  for (const auto& [id, other] : battle.units)
    if (other && other.get() != self && areas_overlap(other->area(), area)) return true;
  return false;
}

// The live party member (other than the one given) whose area holds the cell, or null: the first
// the party walk answers for.
unit::unit_t* party_unit_on(system_t& battle, const unit::unit_t* self, cell_t cell) {
  return first_answering_member(battle,
                                [self, cell](unit::unit_t& member) -> std::shared_ptr<unit::unit_t> {
                                  if (&member == self || member.hp() < 1.0 || !cell_in_area(member.area(), cell))
                                    return nullptr;
                                  return member.shared_unit();
                                })
      .get();
}

// The rule a unit stands by while it is moved: 1 for the player, 0 for the others.
int stand_rule(const unit::unit_t& unit) { return is_player(unit) ? 1 : 0; }

// The hug notice of walk and dash: the user is held or holds.
bool held_back(action_t& action) {
  // On true the notice has been logged, and both callers then give up before anything has moved.
  unit::unit_t& unit = action.user->unit();
  if (!in_hug(unit)) return false;
  action.order->push_show_log3(
      bt_message_t(text_in_hug).fill_unit(unit).fill_skill(action.record.id()).to_string().str());
  return true;
}

// Whether the unit is in the collision chain of some subject of the order: struck, or striking at
// the head of a chain.
bool in_collision_chain(const act::action_t& order, const unit::unit_t& unit) {
  for (const act::subject_t& subject : order.targets) {
    // A subject with a next link is itself the striking head. One without a link may still be
    // struck in another subject's chain, so the search goes on.
    if (subject.next && subject.unit == unit.id()) return true;
    for (const act::pileup_t* p = subject.next.get(); p != nullptr; p = p->next.get())
      if (p->unit == unit.id()) return true;
  }
  return false;
}

// Looks up without adding: null when the unit has no subject in the order.
act::subject_t* existing_subject(act::action_t& order, const unit::unit_t& unit) {
  for (act::subject_t& subject : order.targets)
    if (subject.unit == unit.id()) return &subject;
  return nullptr;
}

}  // namespace

// The standing guard.

standing_guard_t::standing_guard_t(system_t& battle, const std::vector<std::shared_ptr<unit::unit_t>>& downed)
    : battle_(battle) {
  // Downed units may already have left the battle's list. They are listed again for the life of
  // the guard, and their ids are noted so that the destructor removes just these; a unit still
  // listed is skipped.
  for (const std::shared_ptr<unit::unit_t>& unit : downed) {
    if (!unit || battle_.units.count(unit->id()) != 0) continue;
    battle_.units.emplace(unit->id(), unit);
    put_back_.push_back(unit->id());
  }
  // With hp set to 1, the hp test in knockback_push no longer leaves downed units out. The old
  // value must be saved before it is overwritten.
  for (const auto& [id, unit] : battle_.units) {
    if (!unit) continue;
    saved_hp_.emplace_back(unit, unit->hp());
    unit->set_hp_capped(1.0, false, 1.0);
  }
}

// Runs at the end of the scope, on an exception too. The saved hp overwrites whatever the units
// have by then, so damage dealt while the guard lives would be lost.
standing_guard_t::~standing_guard_t() {
  for (const auto& [unit, hp] : saved_hp_) unit->set_hp_capped(hp, false, hp);
  for (const std::int32_t id : put_back_) battle_.units.erase(id);
}

// The push.

int knockback_push(unit::unit_t& user, unit::unit_t& target, const effect_record_t& record, push_results_t& results,
                   bool& moved) {
  // A queue entry stands for one cell its unit still has to travel, and a unit that runs into
  // another hands steps over to it. With param1 3, A beside B and open floor beyond, [A, A, A]
  // becomes [A, B, B, B]: B travels three cells in the first pass, and A takes its one remaining
  // step in the second.
  int dir = user.dir;
  // With param0 at 0 the push goes from the user's centre towards the target's; otherwise it
  // follows the user's facing.
  if (record.param(0) == 0) {
    const horizontal_t<float> from = stratum::center_of(user.area());
    const horizontal_t<float> to = stratum::center_of(target.area());
    dir = stratum::dir_from_vector({to.x - from.x, to.y - from.y});
  }
  const cell_t step = offset_of(dir);
  const std::int32_t n = record.param(1) < 1 ? 1 : record.param(1);
  system_t& battle = *target.owner();
  const stratum::stratum_t& floor = floor_of(battle);
  // A param1 below 1 counts as one step, and the cap of 1024 bounds the starting size of the
  // queue.
  std::vector<unit::unit_t*> queue(static_cast<std::size_t>(std::min(n, 1024)), &target);
  const auto queued = [&queue](const unit::unit_t* u) {
    return std::find(queue.begin(), queue.end(), u) != queue.end();
  };
  // Passes repeat because a unit that moves may clear the way for one that was blocked before it.
  // A pass without a move ends the loop.
  for (int pass = 0; pass < 4096 && !queue.empty(); ++pass) {
    bool moved_in_pass = false;
    // The size is read anew each time, since the body both erases and appends. A unit appended
    // here still gets its try in the same pass.
    for (std::size_t i = 0; i < queue.size();) {
      // This refers to the unit and not to the queue slot, so it stays valid when the queue is
      // changed below.
      unit::unit_t& u = *queue[i];
      const stratum::cell_rect_t next = translated(u.area(), step);
      if (area_is_floor(floor, next) && !other_unit_on(battle, &u, next)) {
        // The emplace keeps an existing entry, so the stored area is the one held before the whole
        // push, not before the latest step.
        results.moved.emplace(&u, u.area());
        move_unit(u, {next.x0, next.y0});
        // The index stays put, because the erase has brought the next entry to it.
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
        moved = true;
        moved_in_pass = true;
        continue;
      }
      bool rock = false;
      for (int y = next.y0; y < next.y1 && !rock; ++y)
        for (int x = next.x0; x < next.x1 && !rock; ++x) rock = cell_is_wall(floor, {x, y});
      if (rock) {
        // Null stands for a wall. The entry stays queued and is tried again if there is another
        // pass.
        results.stopped[&u] = nullptr;
        ++i;
        continue;
      }
      bool first_taker = true;
      std::vector<unit::unit_t*> overlapping;
      for (const auto& [id, other] : battle.units) {
        if (!other || other.get() == &u) continue;
        const bool meets =
            u.size == 1 ? cell_in_area(other->area(), {next.x0, next.y0}) : areas_overlap(other->area(), next);
        if (meets) overlapping.push_back(other.get());
      }
      for (unit::unit_t* v : overlapping) {
        // This unit already has steps of its own to make, so u merely waits for it to clear the
        // way.
        if (queued(v)) continue;
        if (immovable(*v)) {
          // An immovable unit takes over no steps and is noted as what stopped u.
          results.stopped[&u] = v;
          continue;
        }
        // A downed or hugging unit blocks the way, but takes no steps and is not recorded as
        // struck.
        if (v->hp() < 1.0 || in_hug(*v)) continue;
        std::size_t entries = 1;
        if (first_taker) {
          // Entry i stays with u, which lets it follow up by a cell. Its later entries are removed
          // and counted, and the first unit met receives that count plus one; further units met in
          // the same step receive one entry each.
          for (std::size_t k = i + 1; k < queue.size();) {
            if (queue[k] == &u) {
              queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(k));
              ++entries;
            } else {
              ++k;
            }
          }
          first_taker = false;
        }
        queue.insert(queue.end(), entries, v);
        results.struck[&u].push_back(v);
      }
      ++i;
    }
    if (!moved_in_pass) break;
  }
  // Whoever still has an entry could not finish its steps.
  for (unit::unit_t* u : queue) results.blocked.insert(u);
  return dir;
}

// Takes a share of the unit's maximum hp and presents the loss on its subject, adding one if
// subject_of has to. The return value is the full damage, even when the unit had less hp left.
std::int32_t collision_damage(action_t& action, unit::unit_t& unit) {
  // The order of the tests matters: the player comes first, then ally flag 0x2, then enemy flag
  // 0x2, and the rest use 60.
  const int index = is_player(unit)                   ? 58
                    : (ally_flags(unit) & 0x2u) != 0  ? 59
                    : (enemy_flags(unit) & 0x2u) != 0 ? 61
                                                      : 60;
  const double rate = battle::bt_config_double(static_cast<unsigned>(index), 0.01);
  // In the default rounding mode halves go to the even number: 100 maximum hp at a rate of 0.125
  // is 12.5 and gives 12.
  const double rounded = std::floor(std::nearbyint(unit.max_hp() * rate));
  // NaN is caught first because clamp would let it through and its conversion to an integer is
  // undefined. The clamp makes a collision cost at least 1 and keeps the result within 32 bits.
  const std::int32_t damage =
      std::isnan(rounded) ? 1 : static_cast<std::int32_t>(std::clamp(rounded, 1.0, 2147483647.0));
  // Read before set_hp, since both the new hp and the presented change start from it.
  const double before = unit.hp_clamped();
  unit.set_hp(before - damage, false);
  act::subject_t& subject = action.subject_of(unit);
  if (record_bit(unit, 70, 0x20)) {
    // Sides are compared with the user of the action: both in the party or both outside it gives
    // 16, a mixed pair gives 17.
    const bool same_side = (ally_flags(unit) != 0) == (ally_flags(action.user->unit()) != 0);
    subject.collision_kinds.push_back(same_side ? 16 : 17);
  }
  action.order->push_show_log6_copy(number_line(text_damage, unit, damage));
  target_t record(unit.shared_unit());
  present_value_change(-static_cast<double>(damage), before, subject, record);
  // A collision shakes off what a hit shakes off (a collision's lines at log-timing code 2).
  attack_t::release_on_hit(*action.order, unit, record, 2, action.record.params());
  return damage;
}

// Walk.

bool walk_t::global_before_compute(target_list& /*targets*/) {
  if (held_back(*this)) return false;
  unit::unit_t& unit = user->unit();
  system_t* battle = unit.owner();
  if (battle == nullptr) return false;
  const cell_t start = corner(unit);
  const cell_t step = offset_of(unit.dir);
  const std::int32_t steps = std::max(record.param(0), 0);
  // The plan: as far as the user may stand, then back off a party unit standing on the end.
  cell_t planned = start;
  for (std::int32_t k = 0; k < steps; ++k) {
    const cell_t next{planned.x + step.x, planned.y + step.y};
    if (!can_stand(unit, stand_rule(unit), area_at(unit, next))) break;
    planned = next;
  }
  while (!(planned == start) && member_at_cell(*battle, planned)) planned = {planned.x - step.x, planned.y - step.y};
  // The trial through the allies, from the snapshot of their places.
  std::vector<std::pair<std::shared_ptr<unit::unit_t>, cell_t>> snapshot;
  // The trial below moves the real units, so the corners of the allies are saved first.
  for (const auto& [id, other] : battle->units)
    if (other && ally_flags(*other) != 0) snapshot.emplace_back(other, corner(*other));
  const stratum::stratum_t& floor = floor_of(*battle);
  // In this trial the user may trade places with a party member standing in its way, one step at a
  // time.
  for (std::int32_t k = 0; k < steps; ++k) {
    const cell_t here = corner(unit);
    const cell_t next{here.x + step.x, here.y + step.y};
    const stratum::cell_rect_t ahead = area_at(unit, next);
    if (area_is_floor(floor, ahead) && !other_unit_on(*battle, &unit, ahead)) {
      move_unit(unit, next);
      continue;
    }
    unit::unit_t* ally = party_unit_on(*battle, &unit, next);
    if (ally == nullptr) break;
    const cell_t ally_at = corner(*ally);
    // The ally takes the cell the user is about to leave. The test leaves the user out, so their
    // brief overlap does not block the step. If the cells ahead are still not free floor, the ally
    // goes back and the trial ends.
    move_unit(*ally, here);
    if (area_is_floor(floor, ahead) && !other_unit_on(*battle, &unit, ahead)) {
      move_unit(unit, next);
      continue;
    }
    move_unit(*ally, ally_at);
    break;
  }
  const cell_t tried = corner(unit);
  auto plan = std::make_shared<walk_plan_t>();
  cell_t final_cell = planned;
  // The trial wins only when it gets strictly further, so on a tie no ally is displaced. If an
  // ally stands three cells ahead and the plan backed off to two, the trial reaches three with the
  // ally moved to cell two, and that result is taken.
  if (chebyshev(start, planned) < chebyshev(start, tried)) {
    final_cell = tried;
    for (const auto& [other, at] : snapshot)
      if (!(corner(*other) == at) && !is_player(*other) && other.get() != &unit)
        plan->displaced[other->id()] = corner(*other);
  }
  // All places are restored, because this stage only plans; carry_out_walk makes the lasting
  // moves.
  for (const auto& [other, at] : snapshot) move_unit(*other, at);
  move_unit(unit, start);
  // A walk that leads nowhere stores no plan.
  if (final_cell == start) return false;
  plan->distance = chebyshev(start, final_cell);
  plan->final_cell = final_cell;
  user->walk_plan = std::move(plan);
  return true;
}

// Takes the plan off the user, so a second call finds none and does nothing. The plan comes from
// walk_t::global_before_compute, which must have returned true beforehand.
void carry_out_walk(act::action_t& order, target_t& user) {
  const std::shared_ptr<walk_plan_t> plan = std::move(user.walk_plan);
  unit::unit_t& unit = user.unit();
  system_t* battle = unit.owner();
  if (!plan || battle == nullptr) return;
  for (const auto& [id, cell] : plan->displaced) {
    const std::shared_ptr<unit::unit_t> ally = battle->find_unit(id);
    if (!ally) continue;
    move_unit(*ally, cell);
    order.push_dash_actor(ally->id(), cell, ally->dir, false);
  }
  move_unit(unit, plan->final_cell);
  // Read after the move, so that the subject gets the area where the user ends.
  if (order.user) order.user->cells_after = unit.area();
  order.push_dash_actor(unit.id(), plan->final_cell, unit.dir, is_player(unit));
}

// Dash.

bool dash_t::global_before_compute(target_list& targets) {
  if (held_back(*this)) return false;
  unit::unit_t& unit = user->unit();
  const cell_t step = offset_of(unit.dir);
  const std::int32_t steps = std::max(record.param(0), 0);
  cell_t at = corner(unit);
  // The dash ends in front of the order's focus cells, or earlier where the user cannot stand.
  for (std::int32_t k = 0; k < steps; ++k) {
    const cell_t next{at.x + step.x, at.y + step.y};
    if (cell_in_area(order->focus_cells, next) || !can_stand(unit, stand_rule(unit), area_at(unit, next))) break;
    at = next;
  }
  if (!(at == corner(unit))) {
    move_unit(unit, at);
    if (order->user) order->user->cells_after = unit.area();
    if (record.param(1) != 0) order->push_dash_actor(unit.id(), at, unit.dir, is_player(unit));
    hug_follow(*order, unit);
    if (is_player(unit)) follow_dash(*order, unit, step, steps);
  }
  // False without targets, but the dash has been made by then and is not undone.
  return !targets.empty();
}

// After the player's dash, moves back the living party members whose corner is the cell the player
// now occupies, so that they do not stay on it.
void follow_dash(act::action_t& order, unit::unit_t& player, horizontal_t<int> step, std::int32_t steps) {
  system_t* battle = player.owner();
  if (battle == nullptr) return;
  const cell_t at = corner(player);
  const stratum::stratum_t& floor = floor_of(*battle);
  std::vector<std::shared_ptr<unit::unit_t>> standing;
  battle->walk_party([&](unit::unit_t& member) {
    if (&member != &player && member.hp() >= 1.0 && corner(member) == at) standing.push_back(member.shared_unit());
    return false;
  });
  for (const std::shared_ptr<unit::unit_t>& other : standing) {
    cell_t back = at;
    for (std::int32_t k = 0; k < steps; ++k) {
      // With the player at (5,5) and a step of (1,0), this tries (4,5), then (3,5), up to the
      // given number of steps. The first place where the member's whole area is floor is taken; if
      // there is none, the member stays.
      back = {back.x - step.x, back.y - step.y};
      if (!area_is_floor(floor, area_at(*other, back))) continue;
      move_unit(*other, back);
      order.push_dash_actor(other->id(), back, other->dir, false);
      break;
    }
  }
}

// Knockback.

void knockback_t::global_after_compute(target_list& targets, std::int32_t /*eligible*/) {
  // Targets already below 1 hp are held by shared pointer, because the guard may have to list them
  // in the battle again.
  std::vector<std::shared_ptr<unit::unit_t>> downed;
  for (const target_t* t : targets)
    if (t->unit().hp() < 1.0) downed.push_back(t->shared_unit());
  std::vector<std::pair<unit::unit_t*, act::subject_t*>> listed;
  for (target_t* t : targets) {
    act::subject_t* subject = existing_subject(*order, t->unit());
    if (subject == nullptr) continue;
    listed.emplace_back(&t->unit(), subject);
    push_target(*subject, *t, downed);
  }
  // The turn waits for the pushes, since a later push may set the facing of a listed unit it
  // strikes. A target pushed in direction 2 faces 6 and turns back to 2 here. Targets that
  // push_target refused are turned as well.
  if (record.param(2) == 0) return;
  for (const auto& [unit, subject] : listed) {
    unit->dir = turned_round(unit->dir);
    subject->direction = unit->dir;
  }
}

// Pushes one target and presents the outcome. False means it was not eligible and nothing changed;
// true is returned even if it could not move a single cell.
bool knockback_t::push_target(act::subject_t& subject, target_t& target,
                              const std::vector<std::shared_ptr<unit::unit_t>>& downed) {
  unit::unit_t& unit = target.unit();
  // A unit already struck in an earlier push of this order is not pushed again in its own turn.
  if (subject.hit < 2 || immovable(unit) || in_hug(unit) || in_collision_chain(*order, unit)) return false;
  system_t* battle = unit.owner();
  if (battle == nullptr) return false;
  push_results_t results;
  bool moved = false;
  int dir;
  {
    // The braces end the guard before the collisions below, as its destructor would otherwise
    // restore the hp they take.
    const standing_guard_t guard(*battle, downed);
    dir = knockback_push(user->unit(), unit, record, results, moved);
  }
  // The target ends up facing against the push.
  const int facing = turned_round(dir);
  unit.dir = facing;
  order->push_show_log6(unit_line(ally_flags(unit) != 0 ? text_pushed_friend : text_pushed_other, unit));
  subject.cells_after = unit.area();
  subject.direction = facing;

  // Only units the target itself ran into are handled; those hit further down the line may have
  // moved, but take no collision damage from this push.
  const auto struck_found = results.struck.find(&unit);
  if (struck_found != results.struck.end()) {
    std::vector<unit::unit_t*> struck = struck_found->second;
    sort_units_by_distance(struck, area_centre(unit.area()));
    for (unit::unit_t* v : struck) {
      v->dir = facing;
      // A struck unit that could not budge has no entry in moved, so its areas before and after
      // are the same.
      const auto first = results.moved.find(v);
      const stratum::cell_rect_t before = first != results.moved.end() ? first->second : v->area();
      std::shared_ptr<act::pileup_t> pileup =
          act::make_pileup(*v, facing, before, v->area(), record_bit(*v, 70, 0x20) ? 12 : 0);
      // The new link goes at the tail, so the chain keeps the order in which the struck units are
      // sorted.
      std::shared_ptr<act::pileup_t>* link = &subject.next;
      while (*link) link = &(*link)->next;
      *link = std::move(pileup);
      order->push_show_log6_copy(unit_line(text_hit_unit, *v));
      order->push_show_log6_copy(unit_line(text_struck, *v));
      // The target pays once for each unit it struck and once more below if it was also stopped:
      // two units and a wall make three collisions.
      collision_damage(*this, unit);
      collision_damage(*this, *v);
    }
  }
  const auto stopped = results.stopped.find(&unit);
  if (stopped != results.stopped.end()) {
    // An immovable unit that stops the target takes no damage itself; null means a wall.
    if (stopped->second != nullptr) {
      order->push_show_log6_copy(unit_line(text_hit_unit, *stopped->second));
    } else {
      const wide_string colour =
          string_cast_wide(std::string_view(ally_flags(unit) != 0 ? colour_friend : colour_enemy));
      order->push_show_log6_copy(bt_message_t(text_hit_wall).fill_unit(unit).fill_col(colour).to_string().str());
    }
    collision_damage(*this, unit);
  }
  return true;
}

// Swap.

swap_cells_t swap_cells(unit::unit_t& user, unit::unit_t& target) {
  // Works on one axis at a time. A target one cell wide simply trades coordinates. A wider one
  // shifts by a cell while the user goes to its far side: with the target on 5 to 6 and the user
  // at 4, the user gets 6 and the target starts at 4; from 7, the user gets 5 and the target
  // starts at 6. A user within the target's span keeps its coordinate on that axis.
  const auto axis = [](int u, int t0, int t1, int& user_to, int& target_to) {
    if (t1 - t0 == 1) {
      user_to = t0;
      target_to = u;
    } else if (u < t0) {
      user_to = t1 - 1;
      target_to = u;
    } else if (u >= t1) {
      user_to = t0;
      target_to = t0 + 1;
    } else {
      user_to = u;
      target_to = t0;
    }
  };
  const stratum::cell_rect_t t = target.area();
  swap_cells_t out;
  axis(user.x, t.x0, t.x1, out.user.x, out.target.x);
  axis(user.z, t.y0, t.y1, out.user.y, out.target.y);
  system_t* battle = user.owner();
  if (battle == nullptr) return out;
  const unit_place_t user_at = save_unit_place(user);
  const unit_place_t target_at = save_unit_place(target);
  // Both units are set aside at a far-off cell so that neither blocks the other's new place in the
  // tests. Their saved places are restored before returning.
  move_unit(user, {-100, -100});
  move_unit(target, {-100, -100});
  const auto placement_of = [battle](const unit::unit_t& unit) {
    const data::unit_record_t record = unit.record();
    return placement_t{false, record ? record.kind() : 0, unit.size, unit.record_id(), battle};
  };
  out.placeable =
      can_place_at(placement_of(user), *battle, out.user) && can_place_at(placement_of(target), *battle, out.target);
  restore_unit_place(user, user_at);
  restore_unit_place(target, target_at);
  return out;
}

namespace {

// The user must be a single cell, because the axis rule in swap_cells gives it one coordinate and
// no extent.
bool swap_possible(unit::unit_t& user, unit::unit_t& target) {
  return &user != &target && !target.record_flag_2() && !in_hug(user) && !in_hug(target) &&
         is_adjacent(user.area(), target.area()) && user.size == 1;
}

}  // namespace

// All refusals come before the first change, so a false result leaves both units where they were.
bool swap_t::compute(act::subject_t& subject, target_t& target) {
  unit::unit_t& unit = user->unit();
  unit::unit_t& other = target.unit();
  if (!swap_possible(unit, other)) return false;
  const swap_cells_t cells = swap_cells(unit, other);
  if (!cells.placeable) return false;
  // The facing is worked out from the areas before the swap; with param0 set, the user keeps the
  // direction it had.
  int facing = unit.dir;
  if (record.param(0) == 0) {
    const horizontal_t<float> from = stratum::center_of(unit.area());
    const horizontal_t<float> to = stratum::center_of(other.area());
    facing = stratum::dir_from_vector({to.x - from.x, to.y - from.y});
  }
  if (!(cells.user == corner(unit))) {
    move_unit(unit, cells.user);
    unit.dir = facing;
    if (order->user) {
      order->user->direction = facing;
      order->user->cells_after = unit.area();
    }
    // Only units of the npc class have this mark set; the cast skips the others.
    if (dynamic_cast<unit::npc_unit_t*>(&unit) != nullptr) ai_of(unit).moved.set(unit, true);
    if (record.param(1) != 0) order->push_dash_actor(unit.id(), cells.user, facing, is_player(unit));
    hug_follow(*order, unit);
  }
  if (!(cells.target == corner(other))) {
    if (const std::shared_ptr<unit::unit_t> holder = hug_first_unit(other); holder && holder.get() != &other)
      apply_param7_stat_changes(*order, *holder);
    move_unit(other, cells.target);
    // The target faces opposite to the user: a facing of 1 gives it 5.
    other.dir = turned_round(facing);
    subject.direction = other.dir;
    subject.cells_after = other.area();
  }
  return true;
}

// The AI's checks.

check_result check_knockback(unit::unit_t& user, unit::unit_t& target, const effect_record_t& record) {
  // The trial is for users with ally flag 0x2; others get use without one.
  if ((ally_flags(user) & 0x2u) == 0 || target.owner() == nullptr) return check_result::use;
  // The push on a copy of the positions: every unit is put back afterwards.
  std::vector<std::pair<std::shared_ptr<unit::unit_t>, unit_place_t>> places;
  for (const auto& [id, unit] : target.owner()->units)
    if (unit) places.emplace_back(unit, save_unit_place(*unit));
  push_results_t results;
  bool moved = false;
  {
    // The inner scope restores the hp before the places are put back. No downed units are passed,
    // as nothing has been dealt yet.
    const standing_guard_t guard(*target.owner(), {});
    knockback_push(user, target, record, results, moved);
  }
  for (const auto& [unit, place] : places) restore_unit_place(*unit, place);
  // One unit moved anywhere along the push is enough for a veto, so use here means that nobody
  // would be shifted.
  return results.moved.empty() ? check_result::use : check_result::veto;
}

check_result check_swap(unit::unit_t& user, unit::unit_t& target, const effect_record_t& /*record*/) {
  // The cheap conditions come first; swap_cells then tests the new places and leaves both units
  // where they stood.
  if (!swap_possible(user, target)) return check_result::no_gain;
  return swap_cells(user, target).placeable ? check_result::use : check_result::no_gain;
}

}  // namespace sorvane::battle::logic
