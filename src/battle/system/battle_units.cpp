/*
 * Keeps the id map, the grid and the change lists in step. Apart from clear, units come and go
 * through entering and leaving, which count a unit's entries in place_book.map_entries, so a unit
 * under two ids stands in the grid once. Ids whose entries become null are noted in maybe_empty_
 * until erase_empty_entries looks at them again.
 */
#include "battle/system/battle_units.h"

namespace sorvane::battle {

std::pair<battle_units_t::const_iterator, bool> battle_units_t::emplace(std::int32_t id,
                                                                        const std::shared_ptr<unit::unit_t>& unit) {
  unit::unit_t* const entered = unit.get();
  const auto [it, inserted] = map_.emplace(id, unit);
  if (inserted && entered != nullptr) entering(*entered);
  if (inserted && entered == nullptr) maybe_empty_.push_back(id);
  return {it, inserted};
}

void battle_units_t::entering(unit::unit_t& unit) {
  changes_.entered(unit, unit.place_book.map_entries > 0);
  if (unit.place_book.map_entries++ == 0) grid_.add(unit);
}

void battle_units_t::leaving(unit::unit_t& unit) {
  changes_.left(unit);
  if (--unit.place_book.map_entries == 0) grid_.remove(unit);
}

std::size_t battle_units_t::erase(std::int32_t id) {
  const auto it = map_.find(id);
  if (it == map_.end()) return 0;
  erase(it);
  return 1;
}

battle_units_t::const_iterator battle_units_t::erase(const_iterator it) {
  // This copy keeps the unit alive through leaving and the erase, as the entry may hold the last
  // reference.
  const std::shared_ptr<unit::unit_t> unit = it->second;
  if (unit) leaving(*unit);
  return map_.erase(it);
}

void battle_units_t::empty_entry(const_iterator it) {
  const auto entry = map_.find(it->first);
  const std::shared_ptr<unit::unit_t> unit = std::move(entry->second);
  entry->second = nullptr;
  maybe_empty_.push_back(entry->first);
  if (unit) leaving(*unit);
}

void battle_units_t::assign(std::int32_t id, const std::shared_ptr<unit::unit_t>& unit) {
  std::shared_ptr<unit::unit_t>& entry = map_[id];
  // Noted before the equality test: for a new id map_[id] has just made a null entry, which equals
  // a null unit and returns on the next line.
  if (!unit) maybe_empty_.push_back(id);
  if (entry == unit) return;
  const std::shared_ptr<unit::unit_t> gone = std::move(entry);
  entry = unit;
  if (gone) leaving(*gone);
  if (unit) entering(*unit);
}

void battle_units_t::erase_empty_entries() {
  for (const std::int32_t id : maybe_empty_) {
    const auto it = map_.find(id);
    // Looked up afresh, because an id listed here may have been refilled, erased or listed twice
    // since.
    if (it != map_.end() && !it->second) map_.erase(it);
  }
  maybe_empty_.clear();
}

void battle_units_t::clear() {
  maybe_empty_.clear();
  // The units live on in the local map until the function ends, after the lists and the grid have
  // dropped them.
  map_t gone;
  gone.swap(map_);
  for (const auto& [id, unit] : gone)
    if (unit) changes_.left(*unit);
  for (const auto& [id, unit] : gone)
    if (unit) unit->place_book.map_entries = 0;
  grid_.clear();
}

void battle_units_t::place_changed(unit::unit_t& unit) {
  const stratum::cell_rect_t before = unit.place_book.area;
  changes_.moved(unit, before);
  grid_.move(unit, before);
}

}  // namespace sorvane::battle
