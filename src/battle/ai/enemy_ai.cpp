/*
 * Plays one enemy turn: an aggressive enemy tries an action before moving, while one that is not
 * aggressive moves first and acts only if the move gave nothing. The move looks for party members,
 * may flee, chases or evades while ai_.chase lasts, then circles the room, and last falls back on
 * a step chosen by corridor, alert or exit. The stages share room_, seen_ and aggressive_, so
 * look_and_move must fill them before chase, wander or fallback runs. The first nonzero result
 * ends the turn.
 */
#include "battle/ai/enemy_ai.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "battle/ai/ai_chooser.h"
#include "battle/ai/ai_movement.h"
#include "battle/ai/unit_facts.h"
#include "battle/ai/warpable.h"
#include "battle/logic/area_distances.h"
#include "battle/logic/records.h"
#include "battle/logic/restrictions.h"
#include "battle/system/system.h"
#include "battle/unit/enemy_unit.h"

namespace sorvane::battle::logic {

namespace {

// The plain attack's action.
constexpr std::int32_t kPlainAttack = 0x22000001;

// Step 1: passive 52 keeps the enemy from attacking outright (an entry of value 0) or while it carries
// items (not for a boss) or money.
bool aggressive_of(unit::unit_t& unit) {
  auto* enemy = dynamic_cast<unit::enemy_unit_t*>(&unit);
  // One matching entry is enough. Type bit 0x200 lifts only the item test, so money still counts
  // for such a unit, and a unit that is no enemy_unit_t is held back by a value of 0 alone.
  for (const data::passive_record_t& entry : unit.find_passives(52)) {
    if (entry.param(0) == 0) return false;
    if (enemy == nullptr) continue;
    const unit::enemy_level_record_t& record = enemy->level_record();
    if ((unit.type & 0x200u) == 0 && !record.items.empty()) return false;
    if (record.has_money && record.money > 0) return false;
  }
  return true;
}

// A passive-27 entry of value below 1 lets a unit that moved in the first half act in the second.
bool fast_mover(unit::unit_t& unit) {
  const std::vector<data::passive_record_t> entries = unit.find_passives(27);
  return std::any_of(entries.begin(), entries.end(), [](const data::passive_record_t& e) { return e.param(0) < 1; });
}

}  // namespace

enemy_turn_t::enemy_turn_t(const ai_request_t& request)
    : request_(request), unit_(request.unit), ai_(ai_of(request.unit)), sight_(sight_of(request.unit)) {}

int enemy_turn_t::try_action() {
  warpable_t placement;
  return try_ai_action(request_, placement, sight_.erratic);
}

int enemy_turn_t::run() {
  aggressive_ = aggressive_of(unit_);
  bool try_late = false;
  // In mode 2 a unit with moved_again set may not act unless fast_mover allows it.
  if (request_.may_act && request_.budget >= 1 && acts_freely(unit_) &&
      !(request_.mode == 2 && ai_.moved_again && !fast_mover(unit_))) {
    // try_late stays set only for an enemy that is not aggressive; its action waits until after
    // the move.
    try_late = true;
    if (aggressive_) {
      try_late = false;
      if (const int result = try_action(); result != 0) return result;
    }
  }
  if (request_.may_move && unit_.passive28_counter() == 0 && can_use_skills(unit_)) {
    // A budget of 1 or less rules out moving, and the early return also drops the late action of
    // an enemy that is not aggressive.
    if (request_.budget <= 1) {
      if (!aggressive_) return 0;
    } else if (const int result = move(); result != 0) {
      return result;
    }
  }
  if (try_late) {
    if (const int result = try_action(); result != 0) return result;
  }
  return 0;
}

// Corridors share room number -1, so being in one says nothing about nearness and never counts as
// the same room.
bool enemy_turn_t::seen_in(int room) const { return room != -1 && seen_.count(room) != 0 && !sight_.erratic; }

int enemy_turn_t::moved(int room) {
  note_move(room, 0, 2);
  return -1;
}

void enemy_turn_t::note_member(unit::unit_t& member) {
  // The insert runs first, so a member met both in seen_ and in the party walk is judged once.
  if (!noted_.insert(&member).second || !aggressive_) return;
  if (member.basic_attack().action == kPlainAttack && can_attack(member, unit_)) aggressive_ = false;
}

// Resets the chase counter after a move or a look. Sharing a room with an entry of seen_ gives 15;
// otherwise kind is set when delta is positive, or when delta is 0 and an entry is visible from
// room. Failing those, a corridor unit whose first history cell lies in a room stops chasing.
void enemy_turn_t::note_move(int room, int delta, int kind) {
  ai_.provoked = false;
  if (seen_in(room)) {
    ai_.chase = 15;
    return;
  }
  if (delta == 0) {
    for (const auto& [member_room, member] : seen_) {
      if (can_see(unit_, *member, room, sight_)) {
        ai_.chase = kind;
        return;
      }
    }
  }
  if (delta > 0) {
    ai_.chase = kind;
    return;
  }
  if (room == -1 && !ai_.history.empty() &&
      room_index_of(floor_of(*unit_.owner()), stratum::from_grid_no(ai_.history.front())) != -1)
    ai_.chase = 0;
}

int enemy_turn_t::move() {
  if (const int result = look_and_move(); result != 0) return result;
  return fallback();
}

int enemy_turn_t::look_and_move() {
  system_t& battle = *unit_.owner();
  unit::unit_t* target = request_.target.get();
  alert_state_ = battle.general.alert != nullptr;
  room_ = room_of_unit(unit_);
  sees_ = target != nullptr && can_see(unit_, *target, room_, sight_);
  // Kept apart because sees_ is widened below to any party member, while chase needs to know about
  // the target itself.
  sees_target_ = sees_;
  battle.walk_party([&](unit::unit_t& member) {
    if (can_see(unit_, member, room_, sight_)) seen_.emplace(room_of_unit(member), member.shared_unit());
    return false;
  });
  if (seen_.empty()) {
    // The target is entered even when unseen, so seen_ alone proves no sighting; party_seen_ does.
    if (target != nullptr) seen_.emplace(room_of_unit(*target), request_.target);
  } else {
    sees_ = true;
    party_seen_ = true;
  }
  // Saved before the update for fallback. After a sighting alert is 2, so the next two looks
  // without one still find 2 and then 1 here.
  alert_before_ = ai_.alert;
  if (sees_)
    ai_.alert = 2;
  else if (ai_.alert > 0)
    --ai_.alert;

  if (sight_.erratic) {
    step_list_t steps;
    if (room_ == -1) {
      steps.push_back(make_step({unit_.x, unit_.z}, unit_.dir));
    } else {
      steps = shuffled_neighbours(unit_);
      // The stable partition puts the step straight ahead first and leaves the others in their
      // shuffled order.
      std::stable_partition(steps.begin(), steps.end(),
                            [&](const step_entry_t& s) { return s.direction == unit_.dir; });
    }
    return try_steps(request_.orders, unit_, request_.mode, steps, mode_slack(request_.mode)) == 1 ? -1 : 0;
  }

  if (sees_ || alert_state_) {
    // Passing a member that could hit this unit with the plain attack clears aggressive_, so this
    // must come before the choice between fleeing and chasing below.
    if ((record_byte_of(unit_, 70) & 0x10u) != 0) {
      for (const auto& [member_room, member] : seen_) note_member(*member);
      battle.walk_party([&](unit::unit_t& member) {
        note_member(member);
        return false;
      });
    }
    if (!aggressive_) {
      // While flee lasts, chase is held at 2 or more, so the evading branch below still runs if
      // fleeing in the room fails.
      if (ai_.flee > 0) {
        --ai_.flee;
        ai_.chase = std::max(ai_.chase, 2);
      }
      if (room_ == -1) {
        ai_.flee = 0;
      } else if (target != nullptr && flee_in_room(request_.orders, unit_, request_.mode, room_, *target)) {
        return -1;
      }
    } else {
      ai_.flee = 0;
    }
  }

  if (!alert_state_) {
    if (ai_.chase == 0 && ai_.wander == 0) {
      note_move(room_, sees_ ? 1 : -1, 1);
    } else if (!ai_.provoked || !sees_) {
      // Only a counter below 3 is renewed, so a running chase of 15 counts down to 2 before it is
      // set again.
      if (aggressive_ && ai_.chase < 3) {
        if (seen_in(room_))
          ai_.chase = 15;
        else if (sees_)
          ai_.chase = 1;
      }
    } else {
      ai_.provoked = false;
      ai_.chase = seen_in(room_) ? 15 : 1;
    }
  } else {
    ai_.chase = sees_ ? std::max(std::abs(ai_.chase), 1) : 0;
  }
  ai_.provoked = false;

  if (ai_.chase >= 1) {
    // Spent before the step, because moved() may set the counter anew through note_move.
    --ai_.chase;
    if (!aggressive_) {
      if (target != nullptr && evade_target(request_.orders, unit_, request_.mode, *target)) return moved(room_);
    } else {
      bool stepped = false;
      if (const int result = chase(stepped); stepped) return result;
    }
  }
  return wander();
}

// The chase of step 7 (and of the alert fallback): toward the target, then toward the members seen.
int enemy_turn_t::chase(bool& stepped) {
  // stepped tells the caller whether to end the turn here, so it is cleared only once the target
  // and the members have all failed.
  stepped = true;
  unit::unit_t* target = request_.target.get();
  if (target != nullptr) {
    bool reached = false;
    const int result =
        chase_step(request_.orders, unit_, request_.mode, false, false, sees_target_, room_, target->area(), reached);
    if (result > 0) return moved(room_);
    const auto& attack = unit_.attack_override();
    // A negative result ends the chase only if the override attack can hit the target; otherwise
    // the members seen are tried.
    if (result < 0 && attack.record && can_hit_with_skill_all(unit_, *target, attack.record)) return moved(room_);
  }
  if (party_seen_) {
    for (const auto& [member_room, member] : seen_) {
      bool reached = false;
      if (chase_step(request_.orders, unit_, request_.mode, false, false, true, room_, member->area(), reached) != 0)
        return moved(room_);
    }
  }
  stepped = false;
  return 0;
}

int enemy_turn_t::wander() {
  if (room_ == -1 || alert_state_) {
    ai_.wander = 0;
    return 0;
  }
  const stratum::stratum_t& floor = floor_of(*unit_.owner());
  const auto room_of_cell = [&floor](std::int32_t cell) { return room_index_of(floor, stratum::from_grid_no(cell)); };
  stream64_t& stream = ai_.streams[0];
  bool start = false;
  // A new round starts on a first entry without history, or when the first history cell outside
  // this room, looking at two at most, lies in no room.
  if (ai_.history.size() < 2) {
    start = ai_.wander == 0 && ai_.history.empty();
  } else {
    int last = room_of_cell(ai_.history[0]);
    if (last == room_) last = room_of_cell(ai_.history[1]);
    start = last == -1;
  }
  if (start) {
    // The size is the number of turns to circle, 1 or 10 to 30, and the sign is the direction.
    std::int32_t count =
        (record_byte_of(unit_, 72) & 0x1u) != 0 ? 1 : static_cast<std::int32_t>(stream.uniform_below(21)) + 10;
    if (stream.next_unit() < 0.5) count = -count;
    ai_.wander = count;
  }
  if (ai_.wander == 0) return 0;

  const stratum::cell_rect_t rect = floor.room_rect(room_);
  if (ai_.goal_cell != -1) {
    const horizontal_t<int> goal = stratum::from_grid_no(ai_.goal_cell);
    if (room_of_cell(ai_.goal_cell) != room_ || cell_touches_area(unit_.area(), goal)) ai_.goal_cell = -1;
  }
  // The goal lies in the next quadrant of the room. In an 8 by 8 room at (0, 0), a unit at (1, 1)
  // with a positive count heads for (6, 2), then (6, 6), (2, 6) and (2, 2); a negative count goes
  // round the other way, first to (2, 6).
  if (ai_.goal_cell == -1) {
    const int w = rect.x1 - rect.x0;
    const int h = rect.y1 - rect.y0;
    const bool ax = unit_.x >= rect.x0 + w / 2;
    const bool ay = unit_.z >= rect.y0 + h / 2;
    int gx = 0;
    int gy = 0;
    if (ai_.wander > 0) {
      gx = rect.x0 + (ay ? w / 4 : 3 * w / 4);
      gy = rect.y0 + (ax ? 3 * h / 4 : h / 4);
    } else {
      gx = rect.x0 + (ay ? 3 * w / 4 : w / 4);
      gy = rect.y0 + (ax ? h / 4 : 3 * h / 4);
    }
    gx += stream.uniform_int(-1, 1);
    gy += stream.uniform_int(-1, 1);
    // In a narrow room the random shift of one cell could leave the rectangle, whose x1 and y1 are
    // exclusive.
    gx = std::clamp(gx, rect.x0, rect.x1 - 1);
    gy = std::clamp(gy, rect.y0, rect.y1 - 1);
    ai_.goal_cell = stratum::to_grid_no({gx, gy});
  }
  ai_.wander += ai_.wander > 0 ? -1 : 1;
  if (ai_.goal_cell == -1) return 0;
  // The copy lets the last turn of a round still step toward the goal that is cleared just below.
  const std::int32_t goal = ai_.goal_cell;
  if (ai_.wander == 0) {
    ai_.goal_cell = -1;
    ai_.steps_to_goal = 0;
    ai_.recent_exits.clear();
  }
  const std::int32_t kept = ai_.goal_cell;
  const bool stepped =
      step_toward_cell(request_.orders, unit_, request_.mode, false, true, stratum::from_grid_no(goal));
  // Puts back the goal chosen above, whatever the step did to ai_.goal_cell.
  ai_.goal_cell = kept;
  if (stepped) {
    note_move(room_, 0, 2);
    ++ai_.steps_to_goal;
    return -1;
  }
  if (ai_.wander == 0) note_move(room_, 0, 2);
  return 0;
}

int enemy_turn_t::fallback() {
  unit::unit_t* target = request_.target.get();
  const int mode = request_.mode;
  if (room_ == -1) {
    if (ai_.history.empty()) {
      bool stepped = false;
      // An enemy that is not aggressive skips the draw and leaves the random stream untouched; an
      // aggressive one chases or evades at even odds.
      if (aggressive_ && ai_.streams[0].next_unit() < 0.5) {
        bool reached = false;
        stepped = target != nullptr &&
                  chase_step(request_.orders, unit_, mode, true, false, sees_, -1, target->area(), reached) != 0;
      } else {
        stepped = target != nullptr && evade_target(request_.orders, unit_, mode, *target);
      }
      return stepped ? moved(room_) : 0;
    }
    ai_.goal_cell = -1;
    return follow_history(request_.orders, unit_, mode) == 1 ? moved(room_) : 0;
  }
  if (aggressive_ && alert_state_) {
    bool stepped = false;
    const int result = chase(stepped);
    return stepped ? result : 0;
  }
  // For two looks after losing sight, the enemy heads for the target's last exit, provided that
  // cell is listed for this room.
  if (aggressive_ && alert_before_ > 0) {
    const std::int32_t exit = target != nullptr && target->pc_record ? target->pc_record->last_exit : -1;
    const std::vector<stratum::grid_no>& exits = floor_of(*unit_.owner()).room_cells(room_);
    if (exit != ai_.goal_cell && std::find(exits.begin(), exits.end(), exit) != exits.end()) ai_.goal_cell = exit;
  }
  // The hundredth count without a reset breaks a stalled walk: a goal listed for this room is kept
  // and the recent exits are forgotten, while another goal is dropped along with recent exits not
  // listed here.
  if (++ai_.steps_to_goal > 99) {
    ai_.steps_to_goal = 0;
    const std::vector<stratum::grid_no>& exits = floor_of(*unit_.owner()).room_cells(room_);
    const auto listed = [&exits](std::int32_t cell) {
      return std::find(exits.begin(), exits.end(), cell) != exits.end();
    };
    if (listed(ai_.goal_cell)) {
      ai_.recent_exits.clear();
    } else {
      ai_.goal_cell = -1;
      std::erase_if(ai_.recent_exits, [&](std::int32_t cell) { return !listed(cell); });
    }
  }
  return step_in_room(request_.orders, unit_, mode, room_) ? moved(room_) : 0;
}

// The turn object lives for this call only, so seen_, noted_ and aggressive_ are worked out afresh
// each turn.
int enemy_ai(const ai_request_t& request) { return enemy_turn_t(request).run(); }

}  // namespace sorvane::battle::logic
