// The spine of a turn: the player's action and what it set off (moves, pick-ups, a flicked weapon, an
// enemy's counter), the valets' and enemies' phases, their upkeep, the floor's events and the step
// and turn counters; everything shown is appended to one order list.
#include <algorithm>
#include <set>

#include "battle/act/gauge_orders.h"
#include "battle/act/rule_orders.h"
#include "battle/act/unit_orders.h"
#include "battle/logic/action_use.h"
#include "battle/logic/condition_hold.h"
#include "battle/logic/context.h"
#include "battle/logic/floor_predicates.h"
#include "battle/logic/movement_bookkeeping.h"
#include "battle/logic/reach.h"
#include "battle/logic/records.h"
#include "battle/logic/restrictions.h"
#include "battle/logic/turn_upkeep.h"
#include "battle/logic/visibility_flush.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/turn/enemy_selection.h"
#include "battle/turn/floor_events.h"
#include "battle/turn/moved_units.h"
#include "battle/turn/phase_selections.h"
#include "battle/turn/side_lists.h"
#include "battle/turn/turn_entries.h"
#include "battle/turn/turn_phases.h"
#include "battle/turn/turn_steps.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"
#include "battle/unit/player_unit.h"
#include "battle/unit/valet_unit.h"
#include "data/state/player_records.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t picked_text = 15;
constexpr std::int32_t left_text = 143;
constexpr const char* pick_up_sound = "sb050";

bool battle_decided() { return data::latest_result().result != -1; }

bool is_valet(const unit::unit_t& unit) { return dynamic_cast<const unit::valet_unit_t*>(&unit) != nullptr; }
bool is_enemy(const unit::unit_t& unit) { return dynamic_cast<const unit::enemy_unit_t*>(&unit) != nullptr; }

std::uint8_t current_byte(const unit::unit_t& unit, std::size_t offset) {
  const data::unit_record_t record = unit.record();
  return record ? record.at<std::uint8_t>(offset) : 0;
}

// The facing from which the unit's basic attack reaches the target: its own, else, unless its sight
// is erratic, the nearest turn to either side; -1 for none (no counter).
int counter_facing(unit::unit_t& unit, const unit::unit_t& target, const data::skill_record_t& record) {
  const int facing = unit.dir;
  if (can_hit_with_skill(unit, target, record, facing)) return facing;
  if (unit.move_rate().immobile) return -1;
  for (int i = 1; i <= 3; ++i) {
    for (const int turned : {(facing + i) % 8, (facing - i + 8) % 8})
      if (can_hit_with_skill(unit, target, record, turned)) return turned;
  }
  return -1;
}

// One run of the turn: its working state, held for the length of one call.
class turn_run_t {
 public:
  turn_run_t(system_t& battle, unit::unit_t& actor, bool hold, bool catch_up)
      : battle_(battle), actor_(actor), hold_(hold), catch_up_(catch_up) {}

  void run(const player_action_t& player_action, act::order_list& out);

 private:
  struct ai_result_t {
    int result = 0;
    bool grew = false;
  };

  void player_action(const player_action_t& callable);
  void pick_up(unit::unit_t& player);
  void counter(unit::unit_t& unit, unit::unit_t& target);
  void counters(bool enemies_only);
  void phase_loop(std::span<const phase_t> table);
  bool open_second_cycle(const phase_t& phase);
  void upkeep(const phase_t& phase);
  void run_candidates(const phase_t& phase);
  ai_result_t ai_action(unit::unit_t& unit, int mode, int stage, bool first_try, bool normal);
  void refresh_player_view();
  void refresh_view_listed(unit::unit_t& player);

  system_t& battle_;
  unit::unit_t& actor_;
  bool hold_;
  bool catch_up_;

  act::order_list orders_;
  std::set<std::int32_t> acted_units_;
  std::shared_ptr<unit::unit_t> current_actor_;
  std::shared_ptr<unit::unit_t> last_actor_;
  std::shared_ptr<act::action_t> action_;
  FLICK_WEAPON flick_ = flick_none;
  bool hold_turn_ = false;
  bool count_step_ = true;
  bool count_turn_ = true;
  bool npcs_skip_ = false;
  bool abort_ = false;
  int refresh_player_ = 0;
  std::size_t phase_orders_ = 0;  // N of the running phase step
  side_lists_t side_lists_;
  enemy_selection_t enemies_;  // the enemies' order, kept from one selection to the next
  ai_step_context_t context_;
};

void turn_run_t::run(const player_action_t& callable, act::order_list& out) {
  orders_.reserve(battle_.units.size() * 120 / 100);
  if (callable && !catch_up_) player_action(callable);
  acted_units_.insert(actor_.id());

  if (catch_up_) count_step_ = false;
  if (hold_turn_) count_turn_ = false;
  npcs_skip_ = hold_ || hold_turn_;
  std::span<const phase_t> table = catch_up_ ? catch_up_phases() : normal_phases();
  if (battle_.main_flag()) {
    npcs_skip_ = true;
    count_step_ = false;
    count_turn_ = false;
    table = no_phases();
  } else if (npcs_skip_) {
    table = follow_phases();
  }
  phase_loop(table);

  if (refresh_player_ == -1 && player(battle_)) {
    refresh_player_view();
    refresh_player_ = 0;
  }
  if (!npcs_skip_ && run_floor_events(battle_, orders_, current_actor_.get())) refresh_player_ = -1;
  if (refresh_player_ == -1) {
    if (const std::shared_ptr<unit::player_unit_t> pc = player(battle_)) {
      refresh_view_listed(*pc);
      refresh_player_ = 0;
    }
  }

  if (count_step_) ++battle_.step;
  if (count_turn_) ++battle_.turn;
  orders_.push_back(act::new_turnend_t(count_step_, count_turn_));
  out = std::move(orders_);
}

void turn_run_t::player_action(const player_action_t& callable) {
  battle_.counter_targets.clear();
  battle_.counter_users.clear();
  const turn_snapshot_t snapshot = take_turn_snapshot(battle_);
  current_actor_ = actor_.weak_unit().lock();
  flick_ = flick_none;
  if (callable(orders_, action_, flick_)) {
    last_actor_ = current_actor_;
    if (flick_ == flick_knocked) flick_weapon(orders_, actor_);
  }
  const moved_map_t moved = build_moved_map(snapshot);
  if (!moved.empty()) {
    const int shown = action_ ? present_moves_log(*action_, moved, 1) : present_moves_play(orders_, moved, 1);
    if (shown == 1) pick_up(actor_);
  }
  counters(true);
}

void turn_run_t::pick_up(unit::unit_t& player) {
  const pick_up_result_t result = turn_steps()->pick_up(player);
  for (const auto& item : result.taken) {
    if (!item) continue;
    orders_.push_back(act::new_del_unit_actor_t(item->id()));
    orders_.push_back(std::make_shared<act::se_speak_t>(player.id(), pick_up_sound));
    orders_.push_back(
        act::make_log_order(player.id(), 0, bt_message_t(picked_text).fill_object(*item).to_string().str()));
  }
  for (const auto& item : result.left) {
    if (item)
      orders_.push_back(
          act::make_log_order(player.id(), 0, bt_message_t(left_text).fill_object(*item).to_string().str()));
  }
  hold_turn_ = result.hold_turn;
}

void turn_run_t::counter(unit::unit_t& unit, unit::unit_t& target) {
  if (unit.hp() < 1.0 || target.hp() < 1.0 || unit.record_flag_2_strict()) return;
  const data::skill_record_t record = unit.attack_override().record;
  if (!record || !skill_allowed(unit, record)) return;
  const int facing = counter_facing(unit, target, record);
  if (facing < 0) return;
  context_t context(&record, nullptr, nullptr, {}, false);
  context.target = target.id();
  const bool turned = facing != unit.dir;
  unit.dir = facing;
  if (dynamic_cast<unit::player_unit_t*>(&unit) != nullptr) {
    begin_step(&unit);
    use_action(orders_, unit, context, nullptr, 0, turned);
  } else if (is_valet(unit) || is_enemy(unit)) {
    const confusion_t confusion = roll_confusion(unit, context);
    use_action(orders_, unit, context, &confusion, 0, turned);
  }
}

// The counter the action code armed: the turn keeps one pair, the unit that counters and the unit it
// answers, so of the pairs an area use armed the last one stands. The lists are emptied first, so
// that a counter's own counters wait for the next phase step.
void turn_run_t::counters(bool enemies_only) {
  std::shared_ptr<unit::unit_t> unit;
  std::shared_ptr<unit::unit_t> target;
  if (!battle_.counter_targets.empty() && !battle_.counter_users.empty()) {
    unit = battle_.counter_targets.back().lock();
    target = battle_.counter_users.back().lock();
  }
  battle_.counter_targets.clear();
  battle_.counter_users.clear();
  if (!unit || !target || (enemies_only && !is_enemy(*unit))) return;
  counter(*unit, *target);
}

void turn_run_t::phase_loop(std::span<const phase_t> table) {
  std::size_t p = 0;
  while (p < table.size()) {
    const phase_t& phase = table[p];
    while (battle_.history && !battle_.history->empty()) {
      const std::int32_t id = battle_.history->front();
      battle_.history->pop_front();
      const std::shared_ptr<unit::unit_t> unit = battle_.find_unit(id);
      if (unit && (current_byte(*unit, 69) & 0x40u) != 0) ai_action(*unit, 0, 1, true, false);
    }
    battle_.history.reset();
    if (battle_decided()) break;
    if (abort_) {
      count_turn_ = false;
      npcs_skip_ = true;
      break;
    }
    if (phase.stage == second_cycle_check && (phase.side == 1 || phase.side == 3)) {
      if (open_second_cycle(phase)) {
        ++p;
        continue;
      }
      if (phase.side == 3) break;
      while (p < table.size() && table[p].side == 1) ++p;
      continue;
    }
    upkeep(phase);
    const std::size_t acted_before = acted_units_.size();
    run_candidates(phase);
    counters(false);
    if (abort_) {
      count_turn_ = false;
      npcs_skip_ = true;
      break;
    }
    if (!battle_.history && orders_.size() <= phase_orders_ && acted_units_.size() <= acted_before) ++p;
  }
}

bool turn_run_t::open_second_cycle(const phase_t& phase) {
  const bool valets = phase.side == 1;
  const bool any = valets ? select_valets_for_phase(battle_.units, acted_units_)
                          : select_enemies_for_phase(battle_.units, acted_units_);
  side_lists_.reread(acted_units_);
  if (any) (valets ? battle_.first_a : battle_.first_b) = true;
  return any;
}

void turn_run_t::upkeep(const phase_t& phase) {
  bool& due = valet_side(phase.side) ? battle_.first_a : battle_.first_b;
  if (!due) return;
  due = false;
  unit_list_t main;
  unit_list_t slowed;
  if (valet_side(phase.side)) {
    if (second_cycle(phase.side))
      collect_valets_checked(battle_.units, main, slowed);
    else
      collect_valets(battle_.units, main);
  } else if (second_cycle(phase.side)) {
    collect_enemies_checked(battle_.units, main, slowed);
  } else {
    collect_enemies(battle_.units, main);
  }
  unit::unit_t* cause = last_actor_.get();
  for (const auto& unit : main) {
    if (phase.stage == 0 && phase.side == 0) {
      valet_upkeep(*unit, orders_, cause, true);
    } else if (is_valet(*unit)) {
      valet_upkeep(*unit, orders_, cause, false);
    } else {
      enemy_upkeep(*unit, orders_, cause);
    }
  }
  for (const auto& unit : slowed) floor_only_upkeep(*unit, orders_, cause);
}

// The candidates in the phase's order. A unit still alive (its weak link not expired) is read through
// its pointer, without taking a share of it for the selection and the sort. The phase is asked again
// after any action that showed something, so most runs end at their first candidates: the order is
// walked where it lies, never copied.
void turn_run_t::run_candidates(const phase_t& phase) {
  // The valets are few: they are sorted as weak links. The side lists stay as they are until the next
  // selection, so the enemies' order may point into them.
  candidate_list_t valets;
  std::span<enemy_facts_t> enemies;
  if (valet_side(phase.side)) {
    for (const side_unit_t& entry : side_lists_.of_side(battle_, phase.side, acted_units_))
      if (is_listed_candidate(entry, catch_up_)) valets.push_back(entry.weak);
    if (valets.size() >= 2) sort_candidates(valets, phase.side, battle_, actor_);
  } else {
    const std::vector<side_unit_t>& list = side_lists_.of_side(battle_, phase.side, acted_units_);
    enemies = enemies_.select(battle_, actor_, list, side_lists_.generation(), side_lists_.enemies_marked(), catch_up_);
  }
  battle_.counter_targets.clear();
  battle_.counter_users.clear();
  phase_orders_ = orders_.size();
  // Whether the phase's run ends after this candidate's turn.
  const auto run = [this, &phase](const std::weak_ptr<unit::unit_t>& weak) {
    const std::shared_ptr<unit::unit_t> unit = weak.lock();
    if (!unit || unit->hp() < 1.0) return false;
    int mode = 2;
    if (!second_cycle(phase.side)) mode = unit->check_passive_27_28() != 0 ? 1 : 0;
    const ai_result_t first = ai_action(*unit, mode, phase.stage, true, true);
    if (first.result == 2 && unit->hp() >= 1.0 && ai_action(*unit, mode, 2, false, true).grew) return true;
    return first.grew || abort_;
  };
  for (const std::weak_ptr<unit::unit_t>& weak : valets)
    if (run(weak)) return;
  for (const enemy_facts_t& f : enemies)
    if (run(f.entry->weak)) return;
}

turn_run_t::ai_result_t turn_run_t::ai_action(unit::unit_t& unit, int mode, int stage, bool first_try, bool normal) {
  current_actor_ = unit.weak_unit().lock();
  const turn_snapshot_t snapshot = take_turn_snapshot(battle_);
  const std::shared_ptr<unit::unit_t> target = actor_.weak_unit().lock();
  const int result = run_turn_ai(orders_, context_, unit, mode, target, stage, first_try, normal);
  ai_t& ai = ai_of(unit);
  if (result > 0) {
    last_actor_ = current_actor_;
    ai.acted.set(unit, true);
  } else if (result < 0) {
    ai.moved.set(unit, true);
    ai.moved_again = true;
  }
  if (result != 0) {
    ai.struck_by = 0;
    acted_units_.insert(unit.id());
    side_lists_.acted(unit.id());
  }
  const moved_map_t moved = build_moved_map(snapshot);
  const bool player_moved = moved.has_player();
  if (!moved.empty()) {
    const int shown = action_ ? present_moves_log(*action_, moved, 0) : present_moves_play(orders_, moved, 0);
    if (shown == -1) refresh_player_ = -1;
    if (shown == 1) refresh_player_ = 0;
  }
  if (result > 0 && refresh_player_ == -1) {
    refresh_player_view();
    refresh_player_ = 0;
  }
  if (player_moved) {
    if (const std::shared_ptr<unit::player_unit_t> pc = player(battle_)) {
      const std::int32_t cell = unit_cell(*pc);
      if (cell != battle_.player_cell && battle_.lowers.any_match(pc->area(), is_trap)) abort_ = true;
    }
  }
  return {result, orders_.size() > phase_orders_};
}

void turn_run_t::refresh_player_view() {
  const std::shared_ptr<unit::player_unit_t> pc = player(battle_);
  if (!pc) return;
  if (action_)
    refresh_view_log(*action_, *pc, unit_cell(*pc), sight_of(*pc), false, true);
  else
    refresh_view_play(orders_, *pc, unit_cell(*pc), sight_of(*pc), false, true);
}

// The view after a spawn: its orders name the unit whose turn brought the spawn, and no unit when
// none did.
void turn_run_t::refresh_view_listed(unit::unit_t& player) {
  const sight_t sight = sight_of(player);
  const std::int32_t blind = sight.erratic ? 1 : 2;
  const gameid::UNIT_ID named = current_actor_ ? current_actor_->id() : 0;
  refresh_view(
      player, unit_cell(player), sight, false, true,
      [this](unit::unit_t& unit, std::int32_t distance, const std::shared_ptr<std::uint32_t>& token, bool entering) {
        push_scope_order(orders_, unit.id(), distance, token, entering);
      },
      [this, named, blind](scoped_t&& record) { flush_visibility_orders(orders_, named, false, blind, true, record); });
}

}  // namespace

void run_turn(act::order_list& out, unit::unit_t& actor, const player_action_t& action, bool hold, bool catch_up) {
  system_t* battle = actor.owner();
  if (battle == nullptr) return;
  // Everyone who acts in the turn may target a unit hidden near the player; only a valet narrows
  // that to the cells it chose.
  const std::shared_ptr<target_scope_t> scope = push_target_scope();
  turn_run_t(*battle, actor, hold, catch_up).run(action, out);
}

}  // namespace sorvane::battle::logic
