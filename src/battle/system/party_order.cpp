/*
 * Numbers the party's valets so that the battle's ordered party map follows the game data's party
 * list. Registration enters a valet in the map and in the lookups by unit id and valet id;
 * restoring sorts loaded valets, registers them with rising numbers and then lets the renumbering
 * settle the whole map. Each change to the map runs with the party depth raised, and the depth
 * falls again on every way out.
 */
#include "battle/system/party_order.h"

#include <algorithm>
#include <limits>

#include "battle/system/system.h"
#include "battle/unit/valet_unit.h"
#include "data/state/containers.h"

namespace sorvane::battle {
namespace {

// Raises the party depth while the party map changes, so that walks never prune under it.
class party_change_t {
 public:
  explicit party_change_t(system_t& battle) : battle_(battle) { ++battle_.party_depth; }
  ~party_change_t() { --battle_.party_depth; }
  // Not copyable, since a copy would lower the depth a second time when destroyed.
  party_change_t(const party_change_t&) = delete;
  party_change_t& operator=(const party_change_t&) = delete;

 private:
  system_t& battle_;
};

// A valet missing from the list gets the largest position and so sorts behind all listed ones;
// several such valets compare as equal.
std::size_t party_position(const unit::valet_unit_t& valet) {
  const data::party_t& list = data::party();
  const auto it = std::find(list.begin(), list.end(), valet.valet_id);
  return it == list.end() ? std::numeric_limits<std::size_t>::max() : static_cast<std::size_t>(it - list.begin());
}

bool valet_in_party(const system_t& battle, const unit::valet_unit_t& valet) {
  return std::any_of(battle.party.begin(), battle.party.end(),
                     [&](const auto& entry) { return entry.second.lock().get() == &valet; });
}

std::int32_t last_order_number(const system_t& battle) {
  return battle.party.empty() ? 0 : battle.party.rbegin()->first;
}

}  // namespace

bool party_order_before(const unit::valet_unit_t& a, const unit::valet_unit_t& b) {
  return party_position(a) < party_position(b);
}

void register_valet(system_t& battle, const std::shared_ptr<unit::valet_unit_t>& valet) {
  if (!valet) return;
  party_change_t change(battle);
  // A valet already in the map keeps its entry and number; only the lookups below are written
  // again.
  if (!valet_in_party(battle, *valet)) {
    if (!battle.party.emplace(valet->valet, valet).second) {
      valet->valet = last_order_number(battle) + 1;
      battle.party.emplace(valet->valet, valet);
    }
  }
  battle.party_slot[valet->id()] = valet->valet;
  battle.valets_by_unit[valet->id()] = valet;
  battle.valets[valet->valet_id] = valet;
}

void restore_party_chain(system_t& battle, std::vector<std::shared_ptr<unit::valet_unit_t>> valets) {
  // Empty pointers must go first, because the comparison and the loop below dereference every
  // entry.
  std::erase(valets, nullptr);
  // The stable sort leaves valets missing from the party list in the order they came.
  std::stable_sort(valets.begin(), valets.end(),
                   [](const auto& a, const auto& b) { return party_order_before(*a, *b); });
  {
    party_change_t change(battle);
    // With nobody in the party yet, a valet keeps the number it was saved with, so the first valet
    // (numbered 0 when spawned) is still 0 after the load; only a valet saved without a number (-1)
    // takes 0.
    std::int32_t before = battle.party.empty() ? -1 : last_order_number(battle);
    for (const auto& valet : valets) {
      // Into an empty party, saved numbers 0, 1, 1 become 0, 1, 2. Raising the number before
      // registering keeps register_valet from finding it taken.
      if (before >= valet->valet) valet->valet = before + 1;
      register_valet(battle, valet);
      before = valet->valet;
    }
  }
  // Needed when the party already had members: if one numbered 4 stands later in the list than a
  // loaded valet that received 5, the loaded one keeps 5 and the other becomes 6.
  renumber_party(battle);
}

void renumber_party(system_t& battle) {
  party_change_t change(battle);
  std::vector<std::shared_ptr<unit::valet_unit_t>> members;
  for (const auto& [number, member] : battle.party)
    if (auto valet = std::dynamic_pointer_cast<unit::valet_unit_t>(member.lock())) members.push_back(valet);
  const auto before = [](const auto& a, const auto& b) { return party_order_before(*a, *b); };
  if (members.size() < 2 || std::is_sorted(members.begin(), members.end(), before)) return;
  std::stable_sort(members.begin(), members.end(), before);
  battle.party.clear();
  for (std::size_t i = 0; i < members.size(); ++i) {
    unit::valet_unit_t& valet = *members[i];
    // Strictly rising numbers keep each emplace below from meeting a used key, and gaps survive:
    // 2, 1, 9 becomes 2, 3, 9.
    if (i > 0) valet.valet = std::max(members[i - 1]->valet + 1, valet.valet);
    battle.party.emplace(valet.valet, members[i]);
    battle.party_slot[valet.id()] = valet.valet;
    battle.valets[valet.valet_id] = members[i];
  }
}

}  // namespace sorvane::battle
