/*
 * Plays a valet's turn: it follows the units ahead of it in the chain, acts on an order or on its
 * own, and then looks for a good place to stand. run() takes these steps in a fixed order, and the
 * first nonzero result ends the turn, -1 standing for a step. orders_and_leader() has to come
 * first, as it finds the leader and the units on the valet's own cell that the later steps read.
 * Flags set on the way last for one call, while the orders already answered are kept in the AI
 * record.
 */
#include "battle/ai/valet_ai.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

#include "battle/ai/ai_candidates.h"
#include "battle/ai/ai_movement.h"
#include "battle/ai/movement_rules.h"
#include "battle/ai/unit_facts.h"
#include "battle/ai/valet_choices.h"
#include "battle/logic/area_distances.h"
#include "battle/logic/orderings.h"
#include "battle/logic/placement.h"
#include "battle/logic/records.h"
#include "battle/logic/restrictions.h"
#include "battle/logic/unit_operations.h"
#include "battle/logic/unit_sides.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/party_chain.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "data/state/dungeon.h"

namespace sorvane::battle::logic {

namespace {

using unit_ptr = std::shared_ptr<unit::unit_t>;

horizontal_t<int> first_cell(const unit::unit_t& unit) { return {unit.x, unit.z}; }
bool same_cell(const unit::unit_t& a, const unit::unit_t& b) { return a.x == b.x && a.z == b.z; }
int chebyshev(horizontal_t<int> a, horizontal_t<int> b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

// The direction of a neighbouring cell, -1 for the cell itself.
int direction_to(horizontal_t<int> from, horizontal_t<int> to) {
  // A cell further away matches no offset either, so -1 also means "not a neighbour": from (4,4)
  // to (6,4) gives -1.
  for (int d = 0; d < 8; ++d) {
    const horizontal_t<int> step = stratum::dir_offset(d);
    if (from.x + step.x == to.x && from.y + step.y == to.y) return d;
  }
  return -1;
}

horizontal_t<int> neighbour(horizontal_t<int> cell, int direction) {
  return offset(cell, stratum::dir_offset(direction));
}

// Null for a unit that is not part of a chain, as well as for one with nobody ahead.
unit_ptr ahead_of(unit::unit_t& unit) {
  auto* chained = dynamic_cast<unit::has_unit_chain_t*>(&unit);
  return chained != nullptr ? chained->chain_ahead() : nullptr;
}

// The player's hold flag: while the player holds its turn the valets keep to safe cells and do not act.
bool party_holds(system_t& battle) {
  const std::shared_ptr<unit::player_unit_t> player = battle::player(battle);
  return player && turn_log_flag(*player);
}

}  // namespace

// Prefers the position stored under the unit's record id; only without an entry does it use the
// unit's present cell and facing.
order_position_t order_position_of(const unit::unit_t& unit) {
  if (const data::cell_value_t* found = data::id_map_find(unit.record_id()))
    return {static_cast<stratum::grid_no>(found->cell), found->value};
  return {stratum::to_grid_no(first_cell(unit)), unit.dir};
}

order_position_t party_order_position() {
  const data::dung2_t& run = data::dung2();
  return {static_cast<stratum::grid_no>(run.last_action.cell), run.last_action.value};
}

bool can_attack_now(unit::unit_t& unit) {
  const system_t& battle = *unit.owner();
  if (!battle.floor || battle.floor->floor_kind() != 3) return false;
  const auto& attack = unit.attack_override();
  return attack.record && first_in_skill_reach(unit, attack.record, nullptr) != nullptr;
}

// Walks up the chain from the leader for as long as each unit stands on the valet's own cell. If
// the leader and the next unit share its cell (3,3) and the third stands on (4,3), the result is
// the first two. A leader on another cell gives an empty list. The search for known members ends
// the walk if the chain loops back on itself.
std::vector<unit_ptr> chain_members(unit::unit_t& valet, const unit_ptr& leader, const unit_ptr& target) {
  std::vector<unit_ptr> members;
  for (unit_ptr member = leader;
       member && same_cell(*member, valet) && std::find(members.begin(), members.end(), member) == members.end();
       member = ahead_of(*member))
    members.push_back(member);
  // The target joins only when it shares the cell of the last member, and not a second time if the
  // walk already found it.
  if (!members.empty() && target && same_cell(*target, *members.back()) &&
      std::find(members.begin(), members.end(), target) == members.end())
    members.push_back(target);
  return members;
}

valet_turn_t::valet_turn_t(const ai_request_t& request)
    : request_(request),
      valet_(request.unit),
      ai_(ai_of(request.unit)),
      target_(request.target),
      sight_(sight_of(request.unit)) {}

bool valet_turn_t::in_corridor() const { return cell_is_open(floor_of(*valet_.owner()), first_cell(valet_)); }

bool valet_turn_t::strictly_adjacent(const stratum::cell_rect_t& a, const stratum::cell_rect_t& b) const {
  const bool single = a.x1 - a.x0 == 1 && a.y1 - a.y0 == 1 && b.x1 - b.x0 == 1 && b.y1 - b.y0 == 1;
  // In a corridor two one-cell units that touch only at a corner do not count as adjacent: (5,5)
  // and (6,6) differ in both coordinates. Larger areas go straight to the plain test.
  if (single && in_corridor() && a.x0 != b.x0 && a.y0 != b.y0) return false;
  return is_adjacent(a, b);
}

// The slack of the placement test: 3 in the second half of a double-speed turn (or, for the steps
// beside the leader, with a pending order), else the step's own value.
int valet_turn_t::slack(int base) const { return request_.mode == 2 ? 3 : base; }

int valet_turn_t::run() {
  system_t& battle = *valet_.owner();
  hugged_ = in_hug(valet_);
  // free_to_move_ is the stricter flag: it needs all that can_step_now_ needs and also a passive
  // 28 counter of zero.
  can_step_now_ = request_.may_move && !hugged_ && request_.budget != 1 && can_use_skills(valet_);
  free_to_move_ = can_step_now_ && valet_.passive28_counter() == 0;
  // A result of 0 without a leader ends the turn too. That is how orders_and_leader() stops a
  // budget 3 call that has no order to answer.
  if (const int result = orders_and_leader(); result != 0 || !leader_) return result;

  if (const int result = catch_up(); result != 0) return result;

  // The trail search is left out when the valet is already beside its leader or has budget 1,
  // provided that this is mode 2, or that nobody shares its cell and the leader's log has no turn
  // mark.
  const bool skip_search =
      (near_ || request_.budget == 1) && (request_.mode == 2 || (follow_.empty() && !log_of(*leader_).turn_mark));
  if (!skip_search) {
    if (const int result = search_trails(); result != 0) return result;
  }

  const std::int32_t counter = valet_.passive28_counter();
  // A negative counter ends the turn before any action. A positive one lets it go on after
  // withdraw_moves(), so the valet may still act.
  if (counter < 0) return 0;
  if (counter > 0) withdraw_moves();
  // search_trails() sets far_ for an erratic valet or for a distant leader; as erratic valets are
  // excluded here, only the distant leader leads to this chase.
  if (catch_up_ && can_step_now_ && far_ && request_.budget > 1 && !near_ && !sight_.erratic) {
    if (const int result = engage_target(false); result != 0) return result;
  }

  const bool holds = party_holds(battle);
  // With budget 0 or 1, away from the leader and without a pending order, the valet is lagging and
  // skips the action block unless it can attack from where it stands. A pending order lifts this
  // only while catch_up_ is false.
  const bool lagging = request_.budget < 2 && !near_ && (!pending_order_ || catch_up_);
  if (!lagging || can_attack_now(valet_)) {
    if (((request_.may_act && request_.mode != 2) || !ai_.moved_again) && (request_.budget != 3 || pending_order_) &&
        !holds) {
      // Stays set when the attempt below is not made, for instance because the valet shares its
      // cell with others; the last line of run() then tries once the moves have come to nothing.
      // An attempt that fails clears it, so it is not repeated there.
      try_act_ = true;
      if (follow_.empty() && request_.budget >= 1 && acts_freely(valet_)) {
        // order_target_ is set only with budget 3, where the order comes from the valet ahead.
        // With a budget below 2 the position of the party's last action is used, and in the
        // remaining cases the action is not bound to a position.
        if (order_target_) {
          const order_position_t position = order_position_of(*order_target_);
          if (const int result = act(true, &position, order_target_); result != 0) return result;
        } else if (request_.budget < 2 && pending_order_ && !catch_up_) {
          const order_position_t position = party_order_position();
          if (const int result = act(true, &position, target_); result != 0) return result;
        } else if (const int result = act(pending_order_, nullptr, nullptr); result != 0) {
          return result;
        }
        try_act_ = false;
      }
    }
  }

  // All three ways need can_step_now_, directly or through free_to_move_. The last one lets a
  // valet that shares its cell move off it even when the budget allows nothing else.
  moves_allowed_ =
      (catch_up_ && can_step_now_) || (request_.budget > 1 && free_to_move_) || (can_step_now_ && !follow_.empty());
  if (moves_allowed_ && !sight_.erratic) {
    // stay_beside_leader() reads this flag only when sight is not erratic, which together with
    // moves_allowed_ is the case in which it gets its value here.
    endangered_ = valet_.has_passive(52) || holds;
    if (!endangered_ && near_ && first_in_attack_reach(valet_, 5, true, nullptr) == nullptr) {
      if (const int result = attack_position(); result != 0) return result;
    }
  }

  if (moves_allowed_) {
    if (const int result = stay_beside_leader(); result != 0) return result;
  }

  // Narrower than moves_allowed_: sharing a cell is no reason to drift.
  const bool drifting = (catch_up_ && can_step_now_) || (request_.budget > 1 && free_to_move_);
  if (drifting && request_.budget > 1 && !near_) {
    if (const int result = drift(); result != 0) return result;
  }

  if (try_act_ && request_.budget > 0 && acts_freely(valet_)) return act(false, nullptr, nullptr);
  return 0;
}

int valet_turn_t::orders_and_leader() {
  const data::dung2_t& run = data::dung2();
  // Budget 3 is worth a turn only if the unit directly ahead is a valet with a stored position and
  // the step counter differs from the one noted at this valet's last action. Otherwise leader_
  // stays unset and run() stops.
  if (request_.budget == 3) {
    const unit_ptr previous = ahead_of(valet_);
    if (request_.may_act && previous && dynamic_cast<unit::valet_unit_t*>(previous.get()) != nullptr &&
        run.step_counter != ai_.seen_order_b && data::id_map_find(previous->record_id()) != nullptr) {
      pending_order_ = true;
      order_target_ = previous;
    } else {
      return 0;
    }
  } else {
    // An order is pending until act() notes its count: with count 7 and 6 noted it is pending, and
    // after a successful action 7 is noted and it no longer is.
    pending_order_ = run.last_action.set && static_cast<std::int32_t>(run.last_action.count) != ai_.seen_order_a;
  }

  leader_ = ahead_of(valet_);
  if (!leader_) leader_ = target_;
  if (!leader_) return 0;
  const stratum::grid_no leader_cell = stratum::to_grid_no(first_cell(*leader_));
  // leader_kept_ holds if the leader still stands on the remembered cell. It lets search_trails()
  // and follow_trail() leave an adjacent valet where it is.
  leader_kept_ = ai_.leader_cell == leader_cell;
  if (!leader_kept_) ai_.leader_cell = -1;

  near_ = strictly_adjacent(valet_.area(), leader_->area());
  follow_ = chain_members(valet_, leader_, target_);
  return 0;
}

int valet_turn_t::catch_up() {
  // A pending order keeps the valet from catching up, unless it shares its cell with others and
  // has to get off it first.
  catch_up_ = !hugged_ && !(follow_.empty() && pending_order_);
  // A valet that may not move now does not walk after the others either.
  if (!catch_up_ || !request_.may_move || !can_use_skills(valet_)) return 0;
  for (const unit_ptr& member : follow_) {
    // Tested again for each member, because follow_trail() may have called withdraw_moves() for
    // the one before.
    if (!catch_up_) return 0;
    if (follow_trail(*member, true) != 0) return -1;
  }
  // A leader on the valet's own cell was already followed in the loop as the first member, so this
  // is for a leader standing elsewhere, and without the detour around blocking units.
  if (catch_up_ && !same_cell(*leader_, valet_) && follow_trail(*leader_, false) != 0) return -1;
  if (catch_up_ && !follow_.empty()) return cluster_step();
  return 0;
}

// Leaves a shared cell for the neighbour that touches the most of target, leader and the unit
// behind, a score from 0 to 3. As best_score starts at -1, a step that touches none of them still
// counts when nothing better is open.
int valet_turn_t::cluster_step() {
  const unit_ptr behind = [&]() -> unit_ptr {
    auto* chained = dynamic_cast<unit::has_unit_chain_t*>(&valet_);
    return chained != nullptr ? chained->chain_behind(true) : nullptr;
  }();
  std::vector<int> best;
  int best_score = -1;
  for (int d = 0; d < 8; ++d) {
    if (!step_ok(valet_, d, slack(2))) continue;
    const horizontal_t<int> cell = neighbour(first_cell(valet_), d);
    const int score = static_cast<int>(target_ && cell_touches_area(target_->area(), cell)) +
                      static_cast<int>(cell_touches_area(leader_->area(), cell)) +
                      static_cast<int>(behind && cell_touches_area(behind->area(), cell));
    if (score > best_score) {
      best_score = score;
      best.clear();
    }
    if (score == best_score) best.push_back(d);
  }
  if (best.empty()) return 0;
  // The sort below fully orders distinct directions, so this draw moves stream 0 on without
  // deciding the step.
  ai_shuffle(best, ai_.streams[0]);
  const int facing = target_ ? target_->dir : 0;
  std::stable_sort(best.begin(), best.end(), direction_before);
  // An even facing, which is also assumed without a target, turns the order round so that
  // diagonals come first. Directions 1, 2 and 4 sort to 2, 4, 1: facing 1 takes 2, facing 0 takes
  // 1.
  if (facing % 2 == 0) std::reverse(best.begin(), best.end());
  step_unit(request_.orders, valet_, request_.mode, best.front(), false);
  return -1;
}

int valet_turn_t::search_trails() {
  if ((ai_.passive28_count < 0 && chebyshev(first_cell(valet_), first_cell(*leader_)) > 2) || sight_.erratic) {
    far_ = true;
    return 0;
  }
  const bool close_in = room_of_unit(valet_) != -1 && can_attack_now(valet_);
  // A valet already beside its leader stays if it can attack from its place in the room or if the
  // leader has not moved from the remembered cell.
  if (!same_cell(valet_, *leader_) && is_adjacent(valet_.area(), leader_->area()) && (close_in || leader_kept_))
    return 0;

  // Trail cells grouped by the sum of their distances to the valet and to the unit that left them.
  using groups_t = std::map<int, std::vector<horizontal_t<int>>>;
  groups_t others;
  groups_t target_trail;
  for (const unit_ptr& member : follow_) {
    const std::deque<std::int32_t>& history = log_of(*member).history;
    groups_t& groups = member == target_ ? target_trail : others;
    const std::size_t count = std::min<std::size_t>(history.size(), 6);
    for (std::size_t i = 0; i < count; ++i) {
      const horizontal_t<int> cell = stratum::from_grid_no(history[i]);
      if (!trail_cell_ok(valet_, history[i])) continue;
      // The map runs through the sums in ascending order, so cells on the way between the two come
      // first. With the valet on (2,2) and the member on (6,2), cell (4,2) gives 2 + 2 = 4 and
      // (4,5) gives 3 + 3 = 6.
      groups[chebyshev(cell, first_cell(valet_)) + chebyshev(cell, first_cell(*member))].push_back(cell);
    }
  }
  const bool corridor = in_corridor();
  // The target's own trail is tried only after those of the other members.
  for (groups_t* groups : {&others, &target_trail}) {
    for (auto& [sum, cells] : *groups) {
      if (!corridor && close_in)
        std::erase_if(cells, [&](horizontal_t<int> cell) { return !attack_possible_from(valet_, cell); });
      bool stay_best = false;
      for (const horizontal_t<int> cell : cells) {
        const int result = step_toward_area(request_.orders, valet_, request_.mode, false, false,
                                            {cell.x, cell.y, cell.x + 1, cell.y + 1});
        // In a corridor "stay" ends the turn like a step. In a room the other cells of the same
        // sum still get their chance, and only then does staying end the search, without a look at
        // larger sums.
        if (result == 1 || (corridor && result != 0)) return -1;
        if (result == -1) stay_best = true;
      }
      if (!corridor && stay_best) return 0;
    }
  }
  return 0;
}

int valet_turn_t::act(bool pending_scope, const order_position_t* bound, const unit_ptr& aim) {
  // Held in a local so that the scope lasts through try_ai_action() and until this method returns.
  const std::shared_ptr<target_scope_t> scope =
      pending_scope ? push_target_scope() : push_target_scope_with(ai_.scope_cells);
  // The placement is plain, or bound to the order position with the order's source as its aim.
  std::optional<warpable_t> bound_placement;
  warpable_t plain;
  // The optional is declared outside this expression so that the bound placement outlives it.
  // Without an aim the plain placement is used, even if a position was given.
  warpable_t& placement =
      bound != nullptr && aim ? bound_placement.emplace(aim, valet_.shared_unit(), bound->cell, bound->value) : plain;
  const int result = try_ai_action(request_, placement, false);
  // The orders are noted as seen only after an action came about, so one that failed stays
  // pending.
  if (result != 0) {
    const data::dung2_t& run = data::dung2();
    ai_.seen_order_a = static_cast<std::int32_t>(run.last_action.count);
    ai_.seen_order_b = run.step_counter;
  }
  return result;
}

// Looks for a neighbouring cell from which an attack is possible and which is at most one cell
// from the leader, so the valet does not lose its place for the sake of an attack. In a corridor
// only orthogonal steps count.
int valet_turn_t::attack_position() {
  const int slack9 = request_.mode == 2 || pending_order_ ? 3 : 0;
  const bool corridor = in_corridor();
  std::vector<horizontal_t<int>> kept;
  for (int d = 0; d < 8; ++d) {
    if (corridor && d % 2 != 0) continue;
    if (!step_ok(valet_, d, slack9)) continue;
    const horizontal_t<int> cell = neighbour(first_cell(valet_), d);
    if (chebyshev(cell, first_cell(*leader_)) > 1) continue;
    if (attack_possible_from(valet_, cell)) kept.push_back(cell);
  }
  if (kept.empty()) return 0;
  if ((record_byte_of(valet_, 70) & 0x10u) != 0) {
    std::vector<safe_candidate_t> candidates;
    for (const horizontal_t<int> cell : kept) {
      const int d = direction_to(first_cell(valet_), cell);
      if (d == -1 || !step_ok(valet_, d, slack9)) continue;
      candidates.push_back({d, FLT_MAX, static_cast<float>(cell.x), static_cast<float>(cell.y)});
    }
    if (step_to_safest(std::move(candidates))) return -1;
  }
  ai_shuffle(kept, ai_.streams[0]);
  const horizontal_t<int> origin = first_cell(valet_);
  // Orthogonal neighbours have Manhattan distance 1 and diagonal ones 2, so they come first;
  // within each group the shuffled order stays.
  std::stable_sort(kept.begin(), kept.end(),
                   [origin](horizontal_t<int> a, horizontal_t<int> b) { return cell_before(origin, a, b); });
  for (const horizontal_t<int> cell : kept)
    if (step_toward_cell(request_.orders, valet_, request_.mode, false, false, cell)) return -1;
  return 0;
}

// Changes places around the leader to get away from enemies, always remaining adjacent to it. A
// valet on exactly the leader's area is left alone, as is one that is not near.
int valet_turn_t::stay_beside_leader() {
  const bool wary = sight_.erratic ? catch_up_ : endangered_;
  if (!near_ || !(wary || (record_byte_of(valet_, 70) & 0x10u) != 0 || !follow_.empty())) return 0;
  const stratum::cell_rect_t here = valet_.area();
  const stratum::cell_rect_t there = leader_->area();
  if (here == there) return 0;
  const int slack9 = request_.mode == 2 || pending_order_ ? 3 : 0;
  std::vector<safe_candidate_t> candidates;
  for (int d = 0; d < 8; ++d) {
    const stratum::cell_rect_t moved = translated(here, stratum::dir_offset(d));
    if (!is_adjacent(moved, there) || !step_ok(valet_, d, slack9)) continue;
    const horizontal_t<float> centre = area_centre(moved);
    candidates.push_back({d, FLT_MAX, centre.x, centre.y});
  }
  const horizontal_t<float> centre = area_centre(here);
  // The present place competes as direction -1, so the valet moves only if a step wins over
  // staying.
  candidates.push_back({-1, FLT_MAX, centre.x, centre.y});
  return step_to_safest(std::move(candidates)) ? -1 : 0;
}

int valet_turn_t::drift() {
  if (sight_.erratic) {
    step_list_t steps = shuffled_neighbours(valet_);
    const int facing = valet_.dir;
    std::stable_partition(steps.begin(), steps.end(),
                          [facing](const step_entry_t& s) { return near_facing(s, facing); });
    // Has to come after the partition above: both are stable, so the result is the facing
    // direction, then the others near it, then the rest, each group in shuffled order.
    std::stable_partition(steps.begin(), steps.end(),
                          [facing](const step_entry_t& s) { return s.direction == facing; });
    return try_steps_checked(request_.orders, valet_, request_.mode, steps) ? -1 : 0;
  }
  if (in_corridor()) return 0;
  return engage_target(try_act_);
}

// Steps onto the newest cell of the followed unit's history that it does not occupy now, if that
// cell touches the valet. Returns -1 after a step and 0 when there is no fresh trail, the trail is
// out of reach or the step is not possible.
int valet_turn_t::follow_trail(unit::unit_t& followed, bool may_push) {
  if (leader_kept_ && is_adjacent(followed.area(), valet_.area()) && !same_cell(followed, valet_)) return 0;
  const log_t& record = log_of(followed);
  if (!record.turn_mark || record.history.empty()) return 0;
  const stratum::grid_no present = stratum::to_grid_no(first_cell(followed));
  const bool apart = !same_cell(followed, valet_);
  // With the followed unit on (5,5) and the history (5,5), (4,5), the cell (5,5) is excluded and
  // the valet makes for (4,5). The value -1 excludes nothing, and the newest entry is taken.
  const stratum::grid_no excluded =
      apart || (record.history.size() >= 2 && record.history.front() == present) ? present : -1;
  const auto taken = std::find_if(record.history.begin(), record.history.end(),
                                  [excluded](std::int32_t cell) { return excluded == -1 || cell != excluded; });
  if (taken == record.history.end()) return 0;
  const horizontal_t<int> cell = stratum::from_grid_no(*taken);
  if (!cell_touches_area(valet_.area(), cell)) return 0;
  const int direction = direction_to(first_cell(valet_), cell);
  if (direction == -1) {
    if (is_adjacent(followed.area(), valet_.area()) && request_.mode == 2 && ai_.moved_again) withdraw_moves();
    return 0;
  }
  if (!step_ok(valet_, direction, slack(2))) return 0;
  const int kind = cell_touches_area(followed.area(), cell) && request_.mode == 1 ? 0 : request_.mode;

  if (may_push && !in_corridor() && find_unit_at_cell(*valet_.owner(), cell)) {
    const std::vector<unit_ptr> chain = push_chain(valet_, direction);
    if (!chain.empty()) {
      const unit::unit_t& head = *chain.back();
      // The way counts as blocked if a unit of the chain that can use skills covers the wanted
      // cell and that cell is nearer to the chain's head than the valet is. Only then are side
      // steps tried.
      const bool blocked = std::any_of(chain.begin(), chain.end(), [&](const unit_ptr& u) {
        return can_use_skills(*u) && cell_in_area(u->area(), cell) &&
               chebyshev(first_cell(head), cell) < chebyshev(first_cell(head), first_cell(valet_));
      });
      if (blocked) {
        const horizontal_t<float> toward = area_centre(head.area());
        // Turns further away from the wanted direction with each round, trying first the side
        // nearer to the head. For direction 4 the pairs are 5 and 3, 6 and 2, 7 and 1; the direct
        // way back is not tried. If no side is open, the straight step below is taken.
        for (int k = 1; k <= 3; ++k) {
          int sides[2] = {stratum::rotate_dir(direction, k), stratum::rotate_dir(direction, -k)};
          const auto distance = [&](int d) {
            const horizontal_t<int> c = neighbour(first_cell(valet_), d);
            return squared_distance({static_cast<float>(c.x), static_cast<float>(c.y)}, toward);
          };
          if (distance(sides[1]) < distance(sides[0])) std::swap(sides[0], sides[1]);
          for (const int d : sides) {
            if (step_ok(valet_, d, slack(2))) {
              step_unit(request_.orders, valet_, kind, d, true);
              return -1;
            }
          }
        }
      }
    }
  }
  step_unit(request_.orders, valet_, kind, direction, true);
  return -1;
}

// In a room a single chase step decides. In a corridor the order is a first chase step, an action
// if the target was reached, the valet's own history and a second chase step.
int valet_turn_t::engage_target(bool act_later) {
  if (!target_) return 0;
  const int room = room_of_unit(valet_);
  const bool sees = can_see(valet_, *target_, room, sight_);
  bool reached = false;
  if (!in_corridor()) {
    return chase_step(request_.orders, valet_, request_.mode, true, false, sees, room, target_->area(), reached) != 0
               ? -1
               : 0;
  }
  if (chase_step(request_.orders, valet_, request_.mode, true, true, sees, -1, target_->area(), reached) != 0)
    return -1;
  if (reached && !act_later && request_.budget > 0 && acts_freely(valet_)) {
    if (const int result = act(false, nullptr, nullptr); result != 0) return result;
  }
  const int followed = follow_history(request_.orders, valet_, request_.mode);
  if (followed == 1) return -1;
  // Here a history exists but no neighbour could be entered. The second chase step is only for a
  // valet without a history.
  if (followed == -1) return 0;
  return chase_step(request_.orders, valet_, request_.mode, false, false, sees, -1, target_->area(), reached) != 0 ? -1
                                                                                                                   : 0;
}

// Each candidate is scored by the squared distance to its nearest enemy with at least 1 HP, and
// the highest score wins. Enemies at 4 and 9 give a score of 4, which loses to a candidate whose
// nearest is at 5. Without enemies all keep FLT_MAX and the shuffle decides.
bool valet_turn_t::step_to_safest(std::vector<safe_candidate_t> candidates) {
  valet_.owner()->for_each_unit([&](unit::unit_t& other) {
    if (enemy_flags(other) == 0 || other.hp() < 1.0) return;
    const horizontal_t<float> centre = area_centre(other.area());
    for (safe_candidate_t& c : candidates) c.score = std::min(c.score, squared_distance({c.x, c.y}, centre));
  });
  if (candidates.empty()) return false;
  ai_shuffle(candidates, ai_.streams[0]);
  const safe_candidate_t* best = &candidates.front();
  // The strict comparison keeps the first of equal scores, which after the shuffle is a random
  // one.
  for (const safe_candidate_t& c : candidates)
    if (c.score > best->score) best = &c;
  if (best->direction == -1) return false;
  if (step_unit(request_.orders, valet_, request_.mode, best->direction, false)) return true;
  // The best move failed: every candidate, largest minimum distance first, until one succeeds or
  // staying comes up.
  std::vector<keep_away_t> moves;
  for (const safe_candidate_t& c : candidates) moves.push_back({c.direction, c.score, 0, 0});
  sort_keep_away(moves);
  for (const keep_away_t& move : moves) {
    if (move.dir == -1) return false;
    if (step_unit(request_.orders, valet_, request_.mode, move.dir, false)) return true;
  }
  return false;
}

int valet_ai(const ai_request_t& request) { return valet_turn_t(request).run(); }

}  // namespace sorvane::battle::logic
