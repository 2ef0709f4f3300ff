// One use of an action, up to the end of its effect stages; the aftermath follows in use_aftermath.
#include "battle/logic/perform_action.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "battle/actions/death_aftermath.h"
#include "battle/actions/effect_classes.h"
#include "battle/logic/action_use.h"
#include "battle/logic/condition_changes.h"
#include "battle/logic/context.h"
#include "battle/logic/defeat_rules.h"
#include "battle/logic/dungeon_streams.h"
#include "battle/logic/floor_predicates.h"
#include "battle/logic/orderings.h"
#include "battle/logic/placement.h"
#include "battle/logic/records.h"
#include "battle/logic/rule_predicates.h"
#include "battle/logic/rule_services.h"
#include "battle/logic/skill_variants.h"
#include "battle/logic/targets.h"
#include "battle/logic/unit_queries.h"
#include "battle/logic/unit_sides.h"
#include "battle/logic/use_aftermath.h"
#include "battle/logic/use_rules.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/text/bt_message.h"
#include "battle/text/bt_text.h"
#include "battle/unit/npc_unit.h"
#include "battle/unit/player_unit.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/dungeon.h"
#include "data/valets/valets.h"
#include "stratum/rect_differs.h"

namespace sorvane::battle::logic {
namespace {

constexpr std::int32_t no_display_id = 0x23FFFFFF;
constexpr std::int32_t unset_cause = static_cast<std::int32_t>(0x80000000u);
constexpr std::int32_t own_stream_a = 0x220000F6;
constexpr std::int32_t own_stream_b = 0x220000F7;
constexpr std::int32_t always_kind4_id = 0x1000002B;

constexpr int text_plain_used = 151;
constexpr int text_item_used = 152;
constexpr int text_skill_used = 153;
constexpr int text_named_used = 154;
constexpr int text_silent_used = 202;
constexpr int text_special_used = 228;
constexpr int text_not_reached = 239;
constexpr int text_dodge_first = 258;
constexpr int text_dodge_second = 259;

bool bit(std::uint8_t byte, int n) { return (byte & (1u << n)) != 0; }

std::string user_line(int text, const unit::unit_t& user) {
  return bt_message_t(text).fill_unit(user).to_string().str();
}
std::string skill_line(int text, const unit::unit_t& user, std::int32_t skill) {
  return bt_message_t(text).fill_unit(user).fill_skill(skill).to_string().str();
}
void log0(act::action_t& action, std::string text) {
  if (!text.empty()) action.push_show_log0(std::move(text));
}

// Step 5: the "used" line; answers whether the use is silent.
bool used_line(act::action_t& action, const unit::unit_t& user, const context_t& context, const effect_record_t& main,
               const effect_record_t& effective) {
  if (main.type() == 1) return false;
  if (context.flag_a) {
    log0(action, user_line(text_plain_used, user));
    return false;
  }
  if (bit(effective.flags80(), 7)) {
    log0(action, user_line(text_item_used, user));
    return false;
  }
  if (bt_text(1, effective.id()).empty()) return false;
  if (bit(effective.flags(83), 7)) return true;
  if (bit(effective.flags(77), 4))
    log0(action, skill_line(text_special_used, user, effective.id()));
  else if (bit(effective.flags81(), 0))
    log0(action, skill_line(text_skill_used, user, effective.id()));
  else if (bit(effective.flags81(), 2)) {
    bt_message_t line(text_named_used);
    log0(action, fill_id_name(line.fill_unit(user), effective.id()).to_string().str());
  }
  return false;
}

// Step 9: the entry that gives the action area; null when there is none.
const targets_t::entry_t* chosen_entry(const targets_t& found, const unit::unit_t* aimed,
                                       const stratum::cell_rect_t& user_area) {
  const auto& entries = found.entries;
  if (entries.empty()) return nullptr;
  if (entries.size() == 1 && entries.front().units.empty()) return &entries.front();
  if (aimed != nullptr) {
    std::vector<const targets_t::entry_t*> aimed_entries;
    for (const auto& entry : entries)
      if (!entry.units.empty() && areas_overlap(entry.area, aimed->area())) aimed_entries.push_back(&entry);
    const auto most = max_by_list_size(aimed_entries.begin(), aimed_entries.end(),
                                       [](const targets_t::entry_t* entry) { return entry->units.size(); });
    if (most != aimed_entries.end()) return *most;
  }
  const targets_t::entry_t* best = nullptr;
  const horizontal_t<float> centre = area_centre(user_area);
  float nearest = std::numeric_limits<float>::infinity();
  for (const auto& entry : entries) {
    const float d = squared_distance(area_centre(entry.area), centre);
    if (best == nullptr || d < nearest) {
      best = &entry;
      nearest = d;
    }
  }
  return best;
}

// Step 10: a plain attack prefers, among the units that overlap the area, those a kind-5 trap
// concerns: with the user on such a trap the units whose area is not the user's, else the units that
// stand on one themselves.
void keep_plain_attack_units(std::vector<unit_ptr>& units, unit::unit_t& user, const stratum::cell_rect_t& area,
                             bool user_on_trap) {
  std::vector<unit_ptr> preferred;
  collect_units_in_action_area(units, preferred, area, user_on_trap, user,
                               [](const unit::unit_t& unit) { return stands_on_kind5_trap(unit); });
  if (!preferred.empty()) units = std::move(preferred);
}

// Step 17: a use with flags80 bit 5 by a unit hidden near the player shows where it stands: the grid
// numbers of its cells.
std::vector<std::int32_t> noticed_cells(unit::unit_t& user, const effect_record_t& effective) {
  std::vector<std::int32_t> cells;
  if (!bit(effective.flags80(), 5) || !user.hidden_near_player()) return cells;
  for (const horizontal_t<int>& cell : area_cells(user.area())) cells.push_back(stratum::to_grid_no(cell));
  std::sort(cells.begin(), cells.end());
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  return cells;
}

// Step 18.10: an NPC target remembers the noticed cells among the cells of its targeting scope,
// most recent first and at most four.
void notice_cells(ai_t& ai, const std::vector<std::int32_t>& cells) {
  for (const std::int32_t cell : cells) remember(ai.scope_cells, cell, 4);
}

std::int32_t required_condition(unit::unit_t& user, const effect_record_t& effective, std::int32_t mode) {
  std::int32_t condition = 0;
  if ((mode == 0 && user.has_passive(116)) || mode == 1) user.any_passive(116, id_of_key1(effective.id(), condition));
  return condition;
}

// Step 15: the objects of the records and the use's own objects.
std::vector<std::unique_ptr<action_t>> effect_objects(act::action_t& action, target_t& user_target, context_t& context,
                                                      const effect_record_t& main,
                                                      const std::vector<data::skill_record_t>& rows,
                                                      const std::vector<std::unique_ptr<target_t>>& targets) {
  unit::unit_t& user = user_target.unit();
  const effect_record_t attack_record = main.type() == 1 ? main : effect_record_t();
  std::vector<std::unique_ptr<action_t>> objects;
  for (const data::skill_record_t& row : rows) {
    if (auto made = make_action(action, user_target, &context, effect_record_t(row), attack_record))
      objects.push_back(std::move(made));
  }
  const data::unit_record_t user_record = user.record();
  const bool second_bit = user_record && (user_record.at<std::uint8_t>(72) & 0x40) != 0 && bit(main.flags80(), 7) &&
                          !attack_record && context.record_b == nullptr;
  const std::uint32_t inflict_bit = second_bit ? 0x2u : 0x1u;
  const bool inflicts = std::any_of(rows.begin(), rows.end(), [&](const data::skill_record_t& row) {
    const effect_record_t r(row);
    return r.type() == 2 && (static_cast<std::uint32_t>(r.param(0)) & inflict_bit) != 0;
  });
  const auto add_builtin = [&](const effect_record_t& record) {
    if (auto made = make_action(action, user_target, &context, record, attack_record))
      objects.push_back(std::move(made));
  };
  if (inflicts) add_builtin(builtin_inflict_record());
  const bool bad_condition = user.has_passive(114) || std::any_of(targets.begin(), targets.end(), [](const auto& t) {
                               return t->unit().has_passive(114);
                             });
  // The two built-in condition effects have no type the factory makes; they are made here.
  if (bad_condition)
    objects.push_back(std::make_unique<bad_condition_t>(action, user_target, &context, builtin_bad_condition_record(),
                                                        attack_record));
  if (user.has_passive(120))
    objects.push_back(
        std::make_unique<hug_condition_t>(action, user_target, &context, builtin_hug_record(), attack_record));
  return objects;
}

bool joint_attack(const std::vector<std::unique_ptr<action_t>>& objects) {
  return std::any_of(objects.begin(), objects.end(), [](const std::unique_ptr<action_t>& object) {
    return object->record.type() == 2 && (object->record.at<std::uint8_t>(33) & 0x10) != 0;
  });
}

bool admits(const action_t& object, const unit::unit_t& unit);

// The walk of the hit gate over the objects that admit the target: the first sets the state to 2;
// the first object that needs a hit test sets it back to 0, and a test that hits (or an object
// without one) ends the walk at 2.
std::int32_t hit_state(const std::vector<std::unique_ptr<action_t>>& objects, target_t& target) {
  std::int32_t state = 0;
  bool first = true;
  bool tested = false;
  for (const auto& object : objects) {
    if (!admits(*object, target.unit())) continue;
    if (first) {
      state = 2;
      first = false;
    }
    if (!bit(object->record.flags81(), 4)) continue;
    if (!tested) {
      state = 0;
      tested = true;
    }
    auto* hit = dynamic_cast<has_is_hit_t*>(object.get());
    if (hit == nullptr || hit->is_hit(target)) return 2;
  }
  return state;
}

// Whether the row's target-kind rule admits the unit (its ally and enemy flags).
bool admits(const action_t& object, const unit::unit_t& unit) {
  return data::condition_flags_match(object.record.target_kinds(), static_cast<std::uint8_t>(ally_flags(unit)),
                                     static_cast<std::uint8_t>(enemy_flags(unit)));
}

// Step 18.9: the counter of passive 90.
void counter_check(system_t* battle, unit::unit_t& user, unit::unit_t& target) {
  double chance = 0.0;
  target.any_passive(90, counter_chance(target, chance));
  if (battle == nullptr || !stream_chance(dungeon_stream::counter, chance)) return;
  battle->counter_targets.push_back(target.weak_unit());
  battle->counter_users.push_back(user.weak_unit());
}

// Steps 18.13 and 20: a unit whose conditions changed gets its passive list rebuilt and shows the
// new condition marker.
void rebuild_marked(act::action_t& action, target_t& target) {
  if (!target.rebuild_passives) return;
  target.unit().invalidate();
  apply_passive_list(0, action, target.unit());
}

int defeat_kind(std::int32_t cause, const context_t& context, const unit::unit_t& user, const effect_record_t& main) {
  if (cause == unset_cause) return 5;
  const data::unit_record_t record = user.record();
  if (context.record_b != nullptr || (record && (record.at<std::uint8_t>(69) & 0x40) != 0) ||
      main.id() == always_kind4_id)
    return 4;
  return 0;
}

// Step 21: after a valet went down, the party members that are neither the current valet nor out
// on the floor, and the current valet slot, are shown again.
void valet_updates(act::action_t& action) {
  const data::dung2_t::valet_slot_t& slot = data::dung2().valet_slot;
  for (const std::int32_t member : data::party()) {
    if (member == slot.id || data::is_valet_active(member)) continue;
    const data::unit_record_t record = data::find_unit_record(member);
    std::int32_t value = 1;
    if (record && record.id() == member && record.at<std::int32_t>(12) == 1) value = record.at<std::int16_t>(38);
    action.push_update_valet_id(member, std::max(value, 1), 0, false);
  }
  if (slot.has_valet())
    action.push_update_valet_id(slot.id, slot.gauge_value(), slot.gauge_size(), false);
  else
    action.push_update_valet3(false);
}

}  // namespace

int perform_action(act::order_list& orders, std::shared_ptr<act::action_t>& out, unit::unit_t& user, context_t& context,
                   const use_request_t& request) {
  if (context.skill == nullptr || !*context.skill) return use_not_performed;
  system_t* battle = user.owner();
  use_state_t use;
  // 1. Who acts.
  use.user = &user;
  use.is_player = battle != nullptr ? player(*battle).get() == &user : (user.type & 0x1u) != 0;
  use.is_valet = !use.is_player && (ally_flags(user) & 0x2u) != 0;
  use.user_area = user.area();
  use.main = effect_record_t(*context.skill);
  use.effective = effect_record_t(context.skill_b != nullptr && *context.skill_b ? *context.skill_b : *context.skill);
  const auto* shown_row = static_cast<const data::skill_record_t*>(context.extra);
  const effect_record_t shown(shown_row != nullptr && *shown_row ? *shown_row : use.effective);
  const effect_record_t& main = use.main;
  const effect_record_t& effective = use.effective;
  std::shared_ptr<unit::unit_t> aimed;
  if (battle != nullptr && context.target != context_t::no_target) aimed = battle->find_unit(context.target);

  // 2. Confusion.
  const confusion_t confusion = request.confusion != nullptr ? *request.confusion : roll_confusion(user, context);
  std::int32_t user_mode = request.user_mode;
  use.forced = request.forced;
  if (confusion.confused) {
    user.dir = random_turn(user.dir);
    user_mode = (user_mode & ~0xFF) | 1;
    use.forced = true;
    aimed.reset();
  }

  // 3. The presentation action and its shown skill.
  const act::user_t user_record(user, request.user_flag, user_mode);
  auto action = act::action_t::make(user_record, 0, request.flags, effective, shown_row);
  out = action;
  std::int32_t shown_id = shown.shown_id();
  if (user.has_passive(112)) user.any_passive(112, logic::shown_id(shown.id(), shown_id));
  action->motion_id = shown_id;

  // 4. A plain attack keeps its held object and the log text of its throw.
  if (main.type() == 1) {
    use.held = context.holder.lock();
    use.throw_text = main.param(1);
  }

  // 5. The "used" line.
  const bool silent = (request.flags & 0x1u) != 0 && used_line(*action, user, context, main, effective);

  // 6. Targets.
  range_key_t ids;
  if (bit(main.flags80(), 7) && ally_flags(user) != 0 && user.player_flag()) {
    unit::basic_attack_t attack;
    std::int32_t stream = effective.stream_id();
    user.basic_attack_of(attack, stream);
    ids = key_of(attack);
  }
  const area_action_t seed{effective.stream_id(), 0, action_seed(effective.stream_id(), user)};
  if (effective.stream_id() == own_stream_a || effective.stream_id() == own_stream_b) use.forced = true;
  if (request.report != nullptr && request.report->object) use.forced = true;
  targets_t found;
  if (!request.explicit_target) {
    collect_targets(found, effective, ids, bit(effective.flags80(), 6), user, user.dir, use.forced, confusion.checked,
                    false, seed);
  } else {
    found.entries.push_back({user.area(), area_cells(user.area()), {request.explicit_target}});
    action->centred = true;
  }

  // 7. A plain attack keeps only the units inside each entry's own rectangle.
  if (main.type() == 1) {
    for (auto& entry : found.entries) entry.units.erase(keep_units_in_area(entry.units, entry.area), entry.units.end());
  }

  // 8. The effect rows; 9. the action area.
  const std::vector<data::skill_record_t> rows = skill_variants(effective);
  std::vector<unit_ptr> units;
  if (const targets_t::entry_t* entry = chosen_entry(found, aimed.get(), use.user_area)) {
    action->focus_cells = entry->area;
    action->area_cells = entry->cells;
    units = entry->units;
    use.area_chosen = true;
  } else {
    action->focus_cells = use.user_area;
    action->area_cells = area_cells(use.user_area);
  }

  // 10. Linked uses and plain attacks.
  if (context.record_b != nullptr && !context.flag_b) units.clear();
  const bool user_on_trap = stands_on_kind5_trap(user);
  if (main.type() == 1) keep_plain_attack_units(units, user, action->focus_cells, user_on_trap);

  // 11. A silent use names its first unit that may be named.
  if (silent) {
    const auto named = std::find_if(units.begin(), units.end(), [](const unit_ptr& unit) {
      const data::unit_record_t record = unit->record();
      return !record || (record.at<std::uint8_t>(70) & 0x2u) == 0;
    });
    if (named != units.end()) {
      action->push_front_owned(act::new_show_log_t0(user_line(text_silent_used, **named)));
    }
  }

  int result = use_performed;
  defeat_batch_t batch;
  batch.system = battle;
  batch.record = effective;
  batch.user = &user;
  batch.user_kind = defeat_kind(0, context, user, main);
  if (!units.empty() || use.forced) {
    // 14. The order of the targets.
    sort_units_by_distance(units, area_centre(use.user_area));
    if (bit(effective.flags79(), 5)) std::reverse(units.begin(), units.end());
    std::vector<std::unique_ptr<target_t>> owned;
    owned.reserve(units.size() + 10);
    target_list targets;
    targets.reserve(units.size() + 10);
    make_targets(units, owned);
    for (const auto& target : owned) targets.push_back(target.get());
    const auto user_target = target_t::make_for(user.shared_unit());

    // 15. Effect objects.
    std::vector<std::unique_ptr<action_t>> objects = effect_objects(*action, *user_target, context, main, rows, owned);
    if (joint_attack(objects)) sort_valets_first(targets, [](const target_t* t) { return &t->unit(); });

    // 16. Once before.
    use.outcome = 0;
    for (const auto& object : objects) {
      auto* before = dynamic_cast<has_global_before_compute_t*>(object.get());
      if (before == nullptr) continue;
      if (before->affects_outcome()) {
        if (use.outcome == 0) use.outcome = 1;
        if (before->global_before_compute(targets)) use.outcome = 2;
      } else {
        before->global_before_compute(targets);
      }
    }
    carry_out_walk(*action, *user_target);

    // 17. Preparation: the cells where a user hidden near the player showed itself, and the
    // required condition.
    const std::vector<std::int32_t> noticed = noticed_cells(user, effective);
    const std::int32_t condition = required_condition(user, effective, request.condition_mode);

    // 18. Per target. A dash or a walk of the once-before steps may have moved the user onto or off
    // a kind-5 trap: its protection is taken where it stands now.
    use.eligible = 1;
    const bool user_on_trap_now = stands_on_kind5_trap(user);
    for (std::size_t i = 0; i < targets.size(); ++i) {
      target_t& target = *targets[i];
      unit::unit_t& unit = target.unit();
      const stratum::cell_rect_t area_before = unit.area();
      const bool is_protected =
          user_on_trap_now ? quad_int_differs(unit.area(), user.area()) : target.stands_on_trap5();
      act::subject_t& subject = subject_in(*action, unit);
      if (is_protected || (condition != 0 && !unit.has_condition(condition))) {
        subject.hit = 1;
      } else {
        use.eligible = 2;
        subject.hit = objects.empty() ? 0 : hit_state(objects, target);
        if (use.outcome == 0 && subject.hit >= 2) use.outcome = 2;
      }
      if (target.dodge.first)
        action->push_show_log3(user_line(text_dodge_first, unit));
      else if (target.dodge.second)
        action->push_show_log3(user_line(text_dodge_second, unit));

      bool stepped = false;
      for (const auto& object : objects) {
        if (!admits(*object, unit)) continue;
        stepped = true;
        if (object->execute(subject, target, targets) && subject.direction < 0 && &unit != &user &&
            object->record.is_special_kind()) {
          const horizontal_t<float> from = unit.cell_of();
          const horizontal_t<float> to = user.cell_of();
          unit.dir = stratum::dir_from_vector({to.x - from.x, to.y - from.y});
          subject.direction = unit.dir;
        }
      }
      if (subject.hit >= 3) use.outcome = 3;
      if (subject.hit < 2 && bit(effective.flags(78), 1) && main.type() == 1) {
        bt_message_t line(text_not_reached);
        const std::string text = fill_id_name(line.fill_unit(unit), effective.id()).to_string().str();
        if (!text.empty()) action->push_show_log4_copy(text);
      }
      if (stepped && bit(effective.flags79(), 3) && use.is_player) {
        if (auto* hero = dynamic_cast<unit::player_unit_t*>(&user)) hero->step_ids.insert(unit.id());
      }
      const bool other_sides = (ally_flags(user) == 0) != (ally_flags(unit) == 0);
      if (other_sides && !context.shared_b && context.record_b == nullptr &&
          !quad_int_differs(unit.area(), area_before) && unit.has_passive(90))
        counter_check(battle, user, unit);
      if (!noticed.empty() && dynamic_cast<unit::npc_unit_t*>(&unit) != nullptr) notice_cells(ai_of(unit), noticed);
      if (target.condition_changed && target.stat_changes_pending() && !unit.has_condition(0x24000015)) {
        present_stat_changes(*action, target);
        target.rebuild_passives = true;
      }
      if (auto replacement = use_rules()->target_reactions(*action, subject, target)) {
        owned.push_back(target_t::make_for(std::move(replacement)));
        targets[i] = owned.back().get();
      }
      target_t& current = *targets[i];
      rebuild_marked(*action, current);
      rebuild_marked(*action, *user_target);
      // The first target met stands as the cause should the user fall in its own use.
      if (!batch.user_cause) batch.user_cause = current.shared_unit();
      // The subject is the target's own: a replaced target is still the unit that is settled.
      if (subject.down) {
        if (settle_defeated(*action, batch, unit, defeat_kind(subject.reason, context, user, main)))
          result = use_performed_special;
      } else if (subject.reward > 0) {
        if ((enemy_flags(unit) & 0x2u) != 0) batch.aftermath = true;
        if ((enemy_flags(unit) & 0xFFu) != 0) use_reward_listeners(*action, unit, subject.reward);
      }
    }

    // 19. Once after.
    for (const auto& object : objects) {
      auto* after = dynamic_cast<has_global_after_compute_t*>(object.get());
      if (after == nullptr) continue;
      std::vector<bool> down_before;
      down_before.reserve(action->targets.size());
      for (const act::subject_t& subject : action->targets) down_before.push_back(subject.down);
      after->global_after_compute(targets, use.eligible);
      std::size_t n = 0;
      for (act::subject_t& subject : action->targets) {
        const bool was_down = n < down_before.size() && down_before[n];
        ++n;
        if (!subject.down || was_down || battle == nullptr) continue;
        if (auto fallen = battle->find_unit(subject.unit))
          if (settle_defeated(*action, batch, *fallen, defeat_kind(subject.reason, context, user, main)))
            result = use_performed_special;
      }
    }

    // 20. The user itself.
    rebuild_marked(*action, *user_target);
    if (defeat_check(*action, batch, user)) result = use_performed_special;

    // 21. Valets.
    if (batch.valet_down) valet_updates(*action);

    // 22. End of the stages.
    if (context.hook) std::exchange(context.hook, {})(*action);
    if (request.flick_out != nullptr) *request.flick_out = flick_test(*user_target, context, owned) ? 1 : 0;
    if (batch.aftermath) sweep_after_use(*action, batch);
  }

  // 23. Performed.
  use.performed = use.forced || !action->targets.empty();
  action->hit_max = use.outcome;
  return use_aftermath(orders, action, context, request, use, result);
}

}  // namespace sorvane::battle::logic
