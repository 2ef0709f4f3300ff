#include "battle/actions/death_aftermath.h"

#include "battle/act/action.h"
#include "battle/act/aftermath_suborders.h"
#include "battle/act/rule_orders.h"
#include "battle/act/unit_orders.h"
#include "battle/actions/effect_action.h"
#include "battle/actions/hit_reactions.h"
#include "battle/logic/defeat_settlement.h"
#include "battle/logic/floor_clearing.h"
#include "battle/logic/settlement_listeners.h"
#include "battle/logic/unit_queries.h"
#include "battle/logic/unit_sides.h"
#include "battle/logic/use_rules.h"
#include "battle/system/item_show.h"
#include "battle/system/system.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/lower.h"

namespace sorvane::battle::logic {
namespace {

constexpr double item_show_delay = 0.1;
constexpr std::int32_t unset_fate = static_cast<std::int32_t>(0x80000000u);

// Every unit of the enemy side, in map order, taken before any leaves.
std::vector<std::shared_ptr<unit::unit_t>> swept_units(const system_t& battle) {
  std::vector<std::shared_ptr<unit::unit_t>> out;
  for (const auto& [id, unit] : battle.units)
    if (unit && enemy_flags(*unit) != 0) out.push_back(unit);
  return out;
}

// A living boss is left while a unit with the boss bit and HP of at least 1 is on the floor.
bool living_boss_remains(const system_t& battle) { return find_next_flagged_unit(battle.units) != battle.units.end(); }

// The items an enemy carried, oldest first, dropped from a copy of its queue; empty holders are
// skipped.
void drop_carried(unit::unit_t& unit, const settlement_listeners_t& listeners) {
  const auto* enemy = dynamic_cast<const unit::enemy_unit_t*>(&unit);
  if (enemy == nullptr) return;
  for (const data::item_t& item : enemy->copy_record_queue())
    if (!item.empty()) drop_item_near(unit, item, listeners);
}

// The swept units' dropped items, shown through the use being composed.
class action_drops_t final : public settlement_listeners_t {
 public:
  explicit action_drops_t(act::action_t& action) : action_(action) {}
  void item(const unit::unit_t&, std::shared_ptr<unit::litem_t> item, std::shared_ptr<driver::has_push_t> node,
            std::shared_ptr<void>&& chain) const override {
    std::shared_ptr<void> handle = item_chain_of(std::move(node), std::move(chain));
    chain_item_show(handle, item, item_show_delay);
    action_.push_discard_object7(std::move(handle));
  }

 private:
  act::action_t& action_;
};

// The swept units' dropped items, shown through orders of their own.
class list_drops_t final : public settlement_listeners_t {
 public:
  explicit list_drops_t(act::order_list& list) : list_(list) {}
  void item(const unit::unit_t& source, std::shared_ptr<unit::litem_t> item, std::shared_ptr<driver::has_push_t> node,
            std::shared_ptr<void>&& chain) const override {
    show_swept_item(list_, source, item, node, std::move(chain));
  }

 private:
  act::order_list& list_;
};

// The swept unit settled like a defeat of the use: the unset fate the sweep gave it makes it a
// departure, which pays out nothing.
void settle_swept(defeat_batch_t& batch, act::action_t& action, std::int32_t fate, unit::unit_t& defeated) {
  settle_defeated(action, batch, defeated, fate == unset_fate ? 5 : 0);
}

}  // namespace

void sweep_after_use(act::action_t& action, defeat_batch_t& batch) {
  system_t* battle = batch.system;
  if (battle == nullptr) return;
  std::shared_ptr<unit::unit_t> acting;
  if (action.user) acting = battle->find_unit(action.user->unit);
  boss_sweep_in_use(acting.get(), action,
                    [&batch](act::action_t& on, act::subject_t&, std::int32_t fate, std::int32_t, unit::unit_t*,
                             unit::unit_t& defeated, bool) { settle_swept(batch, on, fate, defeated); });
}

void boss_sweep_in_use(unit::unit_t* acting, act::action_t& action, const sweep_defeat_t& defeat) {
  system_t* battle = action.system != nullptr ? action.system : acting != nullptr ? acting->owner() : nullptr;
  if (battle == nullptr || living_boss_remains(*battle)) return;
  std::vector<std::int32_t> traps = take_traps(*battle);
  if (!traps.empty()) action.push_erase_actors(std::move(traps));
  const action_drops_t drops(action);
  for (const std::shared_ptr<unit::unit_t>& swept : swept_units(*battle)) {
    act::subject_t& subject = subject_in(action, *swept);
    subject.fate = unset_fate;
    action.push_owned(act::new_dead_to_hide_like_so(swept->id(), swept->record_id(), true, false));
    if (defeat) defeat(action, subject, subject.fate, subject.reason, acting, *swept, false);
    drop_carried(*swept, drops);
  }
}

void boss_sweep_orders(act::order_list& list, unit::unit_t& boss, std::uint64_t /*serial*/, unit::unit_t* killer) {
  system_t* battle = boss.owner();
  if (battle == nullptr || living_boss_remains(*battle)) return;
  clear_traps_play(*battle, list);
  const list_drops_t drops(list);
  for (const std::shared_ptr<unit::unit_t>& swept : swept_units(*battle)) {
    battle->units.erase(swept->id());
    list.push_back(act::new_dead_to_hide_like_t(*swept, killer != nullptr ? killer : swept.get(), true,
                                                killer != nullptr ? 2 : 1, true, false, 0.0));
    drop_carried(*swept, drops);
  }
}

void show_swept_item(act::order_list& list, const unit::unit_t& unit, const std::shared_ptr<unit::litem_t>& item,
                     const std::shared_ptr<driver::has_push_t>& node, std::shared_ptr<void>&& handle) {
  std::shared_ptr<void> chain = item_chain_of(node, std::move(handle));
  chain_item_show(chain, item, item_show_delay);
  list.push_back(act::make_discard_order(unit.id(), 0, std::move(chain)));
}

}  // namespace sorvane::battle::logic
