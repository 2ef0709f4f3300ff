// The battle's units by cell: each cell holds the units whose area covers it, so that asking who stands
// on some cells costs those cells and not a walk over every unit. The battle's unit map puts a unit on
// the grid while it holds it and tells the grid of each change of its place (battle_units_t). A unit
// whose area leaves the grid's reach (an unset or lifted place, a size beyond any floor's) is kept on a
// short list of its own that every question reads too.
#pragma once

#include <cstddef>
#include <vector>

#include "battle/unit/unit.h"
#include "stratum/grid.h"

namespace sorvane::battle {

class unit_grid_t {
 public:
  void add(unit::unit_t& unit);
  void remove(unit::unit_t& unit);
  // The unit, on the grid, went from the area `before` to its present area.
  void move(unit::unit_t& unit, const stratum::cell_rect_t& before);
  void clear();

  // Visits the units on the grid whose area overlaps the area until the visitor returns true (the
  // answer is then true). A unit is visited once per asked cell it covers, in no particular order:
  // the visitor must not change what it asks about.
  template <class Visit>
  bool any_in(const stratum::cell_rect_t& area, Visit&& visit) const {
    const auto overlapping = [&area, &visit](unit::unit_t* unit) {
      const stratum::cell_rect_t u = unit->area();
      return u.x0 < area.x1 && area.x0 < u.x1 && u.y0 < area.y1 && area.y0 < u.y1 && visit(*unit);
    };
    const stratum::cell_rect_t cells = clipped(area);
    const long long asked = static_cast<long long>(cells.x1 - cells.x0) * static_cast<long long>(cells.y1 - cells.y0);
    if (asked > static_cast<long long>(units_.size())) {
      for (unit::unit_t* unit : units_)
        if (overlapping(unit)) return true;
      return false;
    }
    for (int y = cells.y0; y < cells.y1; ++y)
      for (int x = cells.x0; x < cells.x1; ++x)
        for (unit::unit_t* unit : cells_[index(x, y)])
          if (overlapping(unit)) return true;
    for (unit::unit_t* unit : off_grid_)
      if (overlapping(unit)) return true;
    return false;
  }
  // The distinct units whose area overlaps the area, in id order.
  std::vector<unit::unit_t*> units_in(const stratum::cell_rect_t& area) const;
  // Every unit on the grid, in the order they came.
  const std::vector<unit::unit_t*>& units() const { return units_; }

 private:
  // The largest side of the grid and the largest unit it places on its cells.
  static constexpr int max_side = 1024;
  static constexpr int max_unit_side = 8;

  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  // The part of the area on the grid's cells (empty when none).
  stratum::cell_rect_t clipped(const stratum::cell_rect_t& area) const;
  // Whether the area can go on the cells (growing the grid when it must).
  static bool fits(const stratum::cell_rect_t& area);
  void place(unit::unit_t& unit, const stratum::cell_rect_t& area);
  void unplace(unit::unit_t& unit, const stratum::cell_rect_t& area);
  void grow_to(int width, int height, const unit::unit_t& placing);

  int width_ = 0;
  int height_ = 0;
  std::vector<std::vector<unit::unit_t*>> cells_;
  std::vector<unit::unit_t*> off_grid_;
  std::vector<unit::unit_t*> units_;
};

}  // namespace sorvane::battle
