// A unit driven by the AI (a valet or an enemy): its proximity-watch state and hide node, and the
// skill list it chooses its actions from.
#pragma once

#include <memory>
#include <vector>

#include "battle/unit/unit.h"

namespace sorvane::battle::act {
class order_t;
}

namespace sorvane::battle::unit {

// The presentation orders a rule appends, played in list order.
using order_list_t = std::vector<std::shared_ptr<act::order_t>>;

// The units the battle main object walks every frame for the proximity watch; entries of units that
// are gone are pruned by that walk. Lives until the program ends.
std::vector<std::weak_ptr<unit_t>>& proximity_watch_list();

class npc_unit_t : public unit_t {
 public:
  explicit npc_unit_t(const unit_make_t& make) : unit_t(make) {}

  bool is_active() const override { return !hidden_near_player(); }
  // HP of at least 1.
  bool is_alive() const { return hp() >= 1.0; }
  bool hidden_near_player() const override;
  std::vector<std::int32_t> history() const override;

  // The cached skill list (youriki skills of the current record at the display level), with the
  // passive-94 substitute and the btRemover rule applied.
  const skill_list_t& skill_list();
  // The skill ids of the list.
  std::vector<std::int32_t> skill_ids();

  // Registers the unit once in the proximity-watch list (its watch state -1 becomes 1).
  void watch_proximity();
  // Units with passive 91: registers, then runs the proximity state of the condition rules.
  void proximity_step(order_list_t& orders, bool force);

  std::int32_t spare = 0;
  // -1: must still be registered for the proximity watch; 1: registered or not watched.
  std::int32_t watch_state = 1;
  bool has_passive_91 = false;
  std::shared_ptr<void> hide_node;

 protected:
  // The passive index of the current record and the skill list, cached in the holder: a valet's
  // with its youkon passives; in the special form (type bit 0x4 or 0x400) without the default one.
  const data::passive_index_t& npc_passives(data::passive_index_ptr& holder, bool valet_form);
  // Sets the watch state by passive 91.
  void settle_watch_state();
};

// The btRemover rule: an entry is dropped whenever the list holds a skill that supersedes it.
void apply_remover(std::vector<skill_item_t>& items);

}  // namespace sorvane::battle::unit
