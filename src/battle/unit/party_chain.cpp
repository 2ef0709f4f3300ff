/*
 * Finds the unbroken run of living party members around one unit. The living player and members
 * are gathered in walking order, the requester is located, and the run is widened both ways until
 * two list neighbours are not adjacent.
 */
#include "battle/unit/party_chain.h"

#include "battle/logic/area_distances.h"
#include "battle/system/party_queries.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"

namespace sorvane::battle {

namespace {

bool adjacent(const unit::unit_t& a, const unit::unit_t& b) { return logic::cells_adjacent({a.x, a.z}, {b.x, b.z}); }

std::shared_ptr<unit::unit_t> living_player(system_t& battle) {
  std::shared_ptr<unit::unit_t> player = find_player_entry(battle);
  return player && player->hp() >= 1.0 ? player : nullptr;
}

}  // namespace

unit::chain_t party_units(system_t& battle, const unit::unit_t& requester) {
  std::vector<std::shared_ptr<unit::unit_t>> list;
  if (std::shared_ptr<unit::unit_t> player = living_player(battle)) list.push_back(player);
  // The party's own walk: gone entries are pruned only when no other walk runs.
  battle.walk_party([&list](unit::unit_t& member) {
    if (member.hp() >= 1.0) list.push_back(member.shared_unit());
    return false;
  });
  int index = -1;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == &requester) index = static_cast<int>(i);
  }
  // A requester that is dead or outside the party is not in the list and gets an empty chain with
  // index -1.
  if (index < 0) return {};
  std::size_t begin = 0;
  // For P, A, B, C with requester B at 2 and a gap between P and A, the scan stops at i = 1, so
  // the run begins at A.
  for (std::size_t i = static_cast<std::size_t>(index); i > 0; --i) {
    if (!adjacent(*list[i - 1], *list[i])) {
      begin = i;
      break;
    }
  }
  std::size_t end = list.size();
  for (std::size_t i = static_cast<std::size_t>(index) + 1; i < list.size(); ++i) {
    if (!adjacent(*list[i - 1], *list[i])) {
      end = i;
      break;
    }
  }
  unit::chain_t chain;
  chain.units.assign(list.begin() + static_cast<std::ptrdiff_t>(begin),
                     list.begin() + static_cast<std::ptrdiff_t>(end));
  // Rebased to the cut list: in that example 2 - 1 = 1.
  chain.index = index - static_cast<int>(begin);
  return chain;
}

}  // namespace sorvane::battle
