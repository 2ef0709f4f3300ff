// The lists of the units an action changed. A list opened before the action takes each unit the first
// time its place or its state (what a turn's selections read of it: facing, type bits, record, AI
// record and the turn flags and counter kept there) changes or it enters or leaves the battle's unit
// map, with the area it had then and whether the map held it when the list opened; so the units that
// moved, or whose state changed, are found from those that changed, without a look at the others.
// Lists nest: one opened inside another (an action inside a turn's step) takes its own first changes,
// and the outer one still has all of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "battle/unit/unit.h"
#include "stratum/grid.h"

namespace sorvane::battle {

class unit_changes_t {
 public:
  struct change_t {
    std::weak_ptr<unit::unit_t> unit;
    stratum::cell_rect_t before;  // its area when the list took it
    bool was_mapped = false;      // the unit map held it when the list opened
  };

  // Opens a list inside those open; the number that closes it and reads it.
  std::size_t open();
  // Closes the list, and any opened inside it and left open.
  void close(std::size_t list);
  bool any_open() const { return !lists_.empty(); }

  // The unit, which the map holds, went from the area `before`; the map takes it in; the map lets it
  // go (it still stands where it stood).
  void moved(unit::unit_t& unit, const stratum::cell_rect_t& before) { take(unit, before, true); }
  // The unit, which the map holds, changed its state where it stands.
  void changed(unit::unit_t& unit) { take(unit, unit.place_book.area, true); }
  void entered(unit::unit_t& unit, bool mapped) { take(unit, unit.area(), mapped); }
  void left(unit::unit_t& unit) { take(unit, unit.area(), true); }

  // The units the list took, each once with its first change, in the order they changed.
  std::vector<change_t> changes(std::size_t list) const;
  // The same units by address alone, with repeats (once per list opened inside it), for a reader that
  // only looks them up: a unit gone since may have left its address to another.
  std::span<const unit::unit_t* const> addresses(std::size_t list) const;
  // A number telling this opening of the list from any other (0 once it is closed).
  std::uint64_t serial(std::size_t list) const { return list < lists_.size() ? lists_[list].serial : 0; }

 private:
  struct list_t {
    std::uint64_t serial = 0;
    std::size_t first = 0;  // its first change in changes_
  };
  void take(unit::unit_t& unit, const stratum::cell_rect_t& before, bool mapped);

  std::vector<list_t> lists_;
  std::vector<change_t> changes_;
  std::vector<const unit::unit_t*> units_;  // beside changes_: the unit of each change
  std::uint64_t next_serial_ = 1;
};

}  // namespace sorvane::battle
