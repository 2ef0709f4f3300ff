/*
 * Walks the shared proximity-watch list and has each live unit with passive 91 hide or show
 * itself, through orders or inside an action.
 */
#include "battle/logic/proximity_walks.h"

#include <utility>

#include "battle/act/action.h"
#include "battle/logic/proximity_hiding.h"
#include "battle/logic/records.h"
#include "battle/unit/npc_unit.h"

namespace sorvane::battle::logic {

void for_each_watched(const std::function<void(unit::npc_unit_t&)>& visit) {
  auto& list = unit::proximity_watch_list();
  // An index, unlike an iterator, survives a visitor that grows the list; after an erase, i
  // already points at the entry that moved up.
  for (std::size_t i = 0; i < list.size();) {
    const std::shared_ptr<unit::unit_t> unit = list[i].lock();
    if (!unit) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    auto* npc = dynamic_cast<unit::npc_unit_t*>(unit.get());
    if (npc != nullptr && npc->has_passive_91) visit(*npc);
    ++i;
  }
}

void refresh_proximity_hiding(act::order_list& orders) {
  for_each_watched([&orders](unit::npc_unit_t& npc) { npc.proximity_step(orders, true); });
}

void refresh_proximity_release(act::action_t& action) {
  for_each_watched([&action](unit::npc_unit_t& npc) {
    npc.watch_proximity();
    // With force set, a unit not found near gives 2 even if it was never hidden, so its handle may
    // be empty.
    const std::int32_t state = proximity_state(npc, true);
    if (state == 1) {
      hide_near_player_log(npc, action);
    } else if (state == 2) {
      if (npc.hide_node) action.push_discard_object3(std::exchange(npc.hide_node, nullptr));
      ai_of(npc).hidden_near = false;
    }
  });
}

}  // namespace sorvane::battle::logic
