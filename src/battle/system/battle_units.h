// The battle's units by id, in id order, with the grid of them by cell and the lists of the units an
// action changed. Every way in and out of the map goes through here, and every unit the map holds
// reports each change of its place here, so the grid holds exactly the units of the map where they
// stand, and the open change lists miss none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "battle/system/unit_changes.h"
#include "battle/system/unit_grid.h"

namespace sorvane::battle {

class battle_units_t {
 public:
  using map_t = std::map<std::int32_t, std::shared_ptr<unit::unit_t>>;
  using const_iterator = map_t::const_iterator;
  using value_type = map_t::value_type;

  battle_units_t() = default;
  battle_units_t(const battle_units_t&) = delete;
  battle_units_t& operator=(const battle_units_t&) = delete;
  ~battle_units_t() { clear(); }

  const_iterator begin() const { return map_.begin(); }
  const_iterator end() const { return map_.end(); }
  const_iterator find(std::int32_t id) const { return map_.find(id); }
  std::size_t count(std::int32_t id) const { return map_.count(id); }
  bool contains(std::int32_t id) const { return map_.contains(id); }
  std::size_t size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }
  const map_t& map() const { return map_; }
  operator const map_t&() const { return map_; }

  // Takes the pointer by reference, as the map's own emplace does: a caller may read the id from the
  // pointer it moves in.
  std::pair<const_iterator, bool> emplace(std::int32_t id, const std::shared_ptr<unit::unit_t>& unit);
  // A unit let go is released only after the grid and the lists have heard of it.
  std::size_t erase(std::int32_t id);
  const_iterator erase(const_iterator it);
  // Lets the entry's unit go and keeps the entry, empty, for a walk in progress to erase.
  void empty_entry(const_iterator it);
  // Puts the unit (or nothing) under the id, making the entry when there is none, as the map's own
  // subscript does: units[id] = unit.
  void assign(std::int32_t id, const std::shared_ptr<unit::unit_t>& unit);
  class entry_t {
   public:
    entry_t(battle_units_t& units, std::int32_t id) : units_(units), id_(id) {}
    entry_t& operator=(const std::shared_ptr<unit::unit_t>& unit) {
      units_.assign(id_, unit);
      return *this;
    }

   private:
    battle_units_t& units_;
    std::int32_t id_;
  };
  entry_t operator[](std::int32_t id) { return {*this, id}; }
  void clear();
  // Erases every entry left empty, as a walk over the whole map that erases those it meets would.
  void erase_empty_entries();

  // From a unit the map holds: its place changed from its book's area; something else a turn reads of
  // it changed (its facing, type bits, record, AI record or the turn flags and counter kept there).
  void place_changed(unit::unit_t& unit);
  void state_changed(unit::unit_t& unit) { changes_.changed(unit); }

  const unit_grid_t& grid() const { return grid_; }
  unit_changes_t& changes() { return changes_; }

 private:
  // An entry's unit comes into the map, or leaves it (once per entry).
  void entering(unit::unit_t& unit);
  void leaving(unit::unit_t& unit);

  map_t map_;
  std::vector<std::int32_t> maybe_empty_;  // the ids whose entries were last left empty
  unit_grid_t grid_;
  unit_changes_t changes_;
};

}  // namespace sorvane::battle
