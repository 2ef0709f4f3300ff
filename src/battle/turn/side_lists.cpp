#include "battle/turn/side_lists.h"

#include <algorithm>

#include "battle/system/system.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/valet_unit.h"

namespace sorvane::battle::logic {
namespace {

// The lists are in the map's order, which is that of the units' ids; should a unit stand under a key
// other than its id, it is looked for along the list. The places of the entries newly marked go to
// `marked`.
void mark(std::vector<side_unit_t>& list, std::int32_t id, std::vector<std::size_t>* marked) {
  const auto set = [&list, marked](std::size_t i) {
    if (list[i].acted) return;
    list[i].acted = true;
    if (marked != nullptr) marked->push_back(i);
  };
  const auto it = std::lower_bound(list.begin(), list.end(), id,
                                   [](const side_unit_t& entry, std::int32_t key) { return entry.id < key; });
  if (it != list.end() && it->id == id) {
    set(static_cast<std::size_t>(it - list.begin()));
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].id == id) set(i);
}

void reread_list(std::vector<side_unit_t>& list, const std::set<std::int32_t>& acted) {
  for (side_unit_t& entry : list) entry.acted = acted.contains(entry.id);
}

}  // namespace

const std::vector<side_unit_t>& side_lists_t::of_side(const system_t& battle, int side,
                                                      const std::set<std::int32_t>& acted) {
  if (!taken_ || revision_ != battle.units_revision) {
    taken_ = true;
    revision_ = battle.units_revision;
    ++generation_;
    valets_.clear();
    enemies_.clear();
    enemies_marked_.clear();
    for (const auto& [id, unit] : battle.units) {
      if (!unit) continue;
      const std::int32_t unit_id = unit->id();
      const side_unit_t entry{unit, unit.get(), unit_id, acted.contains(unit_id)};
      if (dynamic_cast<const unit::valet_unit_t*>(unit.get()) != nullptr) valets_.push_back(entry);
      if (dynamic_cast<const unit::enemy_unit_t*>(unit.get()) != nullptr) enemies_.push_back(entry);
    }
  }
  return valet_side(side) ? valets_ : enemies_;
}

void side_lists_t::acted(std::int32_t id) {
  mark(valets_, id, nullptr);
  mark(enemies_, id, &enemies_marked_);
}

void side_lists_t::reread(const std::set<std::int32_t>& acted) {
  ++generation_;
  enemies_marked_.clear();
  reread_list(valets_, acted);
  reread_list(enemies_, acted);
}

}  // namespace sorvane::battle::logic
