/*
 * Keeps the battle's party map, which orders valets by number, in step with the lookups by unit id
 * and valet id. Loaded valets are sorted by their saved places, given rising numbers and
 * registered one by one; a last pass renumbers the whole map if it still disagrees with the saved
 * order. The map does not keep its valets alive, so its entries are locked before use.
 */
#include "battle/system/party_chain.h"

#include <algorithm>

#include "battle/system/system.h"
#include "battle/system/unit_order.h"
#include "battle/unit/valet_unit.h"

namespace sorvane::battle {
namespace {

// Raises the party depth while the party map changes, so that walks never prune under it.
class party_change_t {
 public:
  // A counter, not a flag, because the changes nest: restore_party_chain holds one while
  // register_valet takes another.
  explicit party_change_t(system_t& battle) : battle_(battle) { ++battle_.party_depth; }
  ~party_change_t() { --battle_.party_depth; }
  party_change_t(const party_change_t&) = delete;
  party_change_t& operator=(const party_change_t&) = delete;

 private:
  system_t& battle_;
};

// Compares the object itself, not its number, so another valet holding the same number does not
// count as a match.
bool valet_in_party(const system_t& battle, const unit::valet_unit_t& valet) {
  return std::any_of(battle.party.begin(), battle.party.end(),
                     [&](const auto& entry) { return entry.second.lock().get() == &valet; });
}

std::int32_t last_order_number(const system_t& battle) {
  return battle.party.empty() ? 0 : battle.party.rbegin()->first;
}

}  // namespace

void register_valet(system_t& battle, const std::shared_ptr<unit::valet_unit_t>& valet) {
  if (!valet) return;
  party_change_t change(battle);
  if (!valet_in_party(battle, *valet)) {
    // An entry whose valet is gone still occupies its number, and emplace then fails too. The new
    // number is one above the highest key, so the second emplace cannot collide.
    if (!battle.party.emplace(valet->valet, valet).second) {
      valet->valet = last_order_number(battle) + 1;
      battle.party.emplace(valet->valet, valet);
    }
  }
  battle.party_slot[valet->id()] = valet->valet;
  battle.valets_by_unit[valet->id()] = valet;
  battle.valets[valet->valet_id] = valet;
}

namespace {

// Valets as the unit list the orderings sort, and back.
unit_list_t as_units(const std::vector<std::shared_ptr<unit::valet_unit_t>>& valets) {
  return unit_list_t(valets.begin(), valets.end());
}

std::vector<std::shared_ptr<unit::valet_unit_t>> as_valets(const unit_list_t& units) {
  std::vector<std::shared_ptr<unit::valet_unit_t>> out;
  // The unchecked cast relies on callers passing lists built from valets only.
  for (const auto& unit : units) out.push_back(std::static_pointer_cast<unit::valet_unit_t>(unit));
  return out;
}

}  // namespace

void restore_party_chain(system_t& battle, std::vector<std::shared_ptr<unit::valet_unit_t>> valets) {
  unit_list_t units = as_units(valets);
  drop_empty(units);
  // In the order of their places in the party list; the renumbering below then follows that list.
  sort_by_party_place(units);
  {
    party_change_t change(battle);
    std::int32_t before = last_order_number(battle);
    for (const auto& valet : as_valets(units)) {
      // Into an empty map, saved numbers 0, 1, 5 become 1, 2, 5: a number changes only when it is
      // not above the one before.
      if (before >= valet->valet) valet->valet = before + 1;
      register_valet(battle, valet);
      before = valet->valet;
    }
  }
  renumber_party(battle);
}

void renumber_party(system_t& battle) {
  party_change_t change(battle);
  unit_list_t members;
  for (const auto& [number, member] : battle.party)
    if (auto valet = std::dynamic_pointer_cast<unit::valet_unit_t>(member.lock())) members.push_back(valet);
  if (members.size() < 2 || saved_party_sorted_until(members) == members.end()) return;
  sort_by_saved_party(members);
  const std::vector<std::shared_ptr<unit::valet_unit_t>> valets = as_valets(members);
  // The members vector holds shared pointers, so clearing the map loses no living valet, while
  // entries that no longer lock disappear. Numbers 3, 1, 7 in saved order become 3, 4, 7.
  battle.party.clear();
  for (std::size_t i = 0; i < valets.size(); ++i) {
    unit::valet_unit_t& valet = *valets[i];
    if (i > 0) valet.valet = std::max(valets[i - 1]->valet + 1, valet.valet);
    battle.party.emplace(valet.valet, valets[i]);
    battle.party_slot[valet.id()] = valet.valet;
    battle.valets[valet.valet_id] = valets[i];
  }
}

}  // namespace sorvane::battle
