/*
 * Finds units by the cells they stand on: each cell has a list of units, and a bitmap beside the
 * lists marks the cells that hold one. A unit whose area does not fit waits in a separate list,
 * its off_grid flag telling which way it was placed. Nothing here writes place_book.area, so the
 * caller must keep it at the area last placed, which removal and growth read back. Units are held
 * as raw pointers and must be taken out before they are destroyed.
 */
#include "battle/system/unit_grid.h"

#include <algorithm>

namespace sorvane::battle {
namespace {

// The grid grows by whole blocks of cells, so that a floor's units make it grow once or twice.
constexpr int grow_step = 16;

// A multiple of the step stays as it is: 16 gives 16, 17 gives 32.
int rounded_up(int n) { return (n + grow_step - 1) / grow_step * grow_step; }

void erase_one(std::vector<unit::unit_t*>& list, const unit::unit_t* unit) {
  const auto found = std::find(list.begin(), list.end(), unit);
  if (found != list.end()) list.erase(found);
}

}  // namespace

void unit_grid_t::add(unit::unit_t& unit) {
  place(unit, unit.area());
  units_.push_back(&unit);
}

void unit_grid_t::remove(unit::unit_t& unit) {
  unplace(unit, unit.place_book.area);
  erase_one(units_, &unit);
}

void unit_grid_t::move(unit::unit_t& unit, const stratum::cell_rect_t& before) {
  // Must come before place, which overwrites the off_grid flag that unplace reads to know where
  // the unit is listed.
  unplace(unit, before);
  place(unit, unit.area());
}

void unit_grid_t::clear() {
  // Reads through every listed pointer, so the units must still be alive here.
  for (unit::unit_t* unit : units_) unit->place_book.off_grid = false;
  units_.clear();
  off_grid_.clear();
  cells_.clear();
  occupied_.clear();
  width_ = 0;
  height_ = 0;
  row_words_ = 0;
}

std::vector<unit::unit_t*> unit_grid_t::units_in(const stratum::cell_rect_t& area) const {
  std::vector<unit::unit_t*> found;
  any_in(area, [&found](unit::unit_t& unit) {
    found.push_back(&unit);
    return false;
  });
  // A unit covering several cells can be found more than once. Ordering by id, then by address,
  // brings its repeats together for unique even when two units share an id.
  std::sort(found.begin(), found.end(), [](const unit::unit_t* a, const unit::unit_t* b) {
    return a->id() != b->id() ? a->id() < b->id() : a < b;
  });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

bool unit_grid_t::fits(const stratum::cell_rect_t& area) {
  // The end edges are exclusive, so x1 may equal max_side, and an empty area does not fit.
  return area.x0 >= 0 && area.y0 >= 0 && area.x1 <= max_side && area.y1 <= max_side && area.x0 < area.x1 &&
         area.y0 < area.y1 && area.x1 - area.x0 <= max_unit_side && area.y1 - area.y0 <= max_unit_side;
}

void unit_grid_t::place(unit::unit_t& unit, const stratum::cell_rect_t& area) {
  unit.place_book.off_grid = !fits(area);
  if (unit.place_book.off_grid) {
    off_grid_.push_back(&unit);
    return;
  }
  if (area.x1 > width_ || area.y1 > height_) grow_to(area.x1, area.y1, unit);
  for (int y = area.y0; y < area.y1; ++y)
    for (int x = area.x0; x < area.x1; ++x) {
      cells_[index(x, y)].push_back(&unit);
      occupied_[word_index(x / word_bits, y)] |= std::uint64_t{1} << (x % word_bits);
    }
}

void unit_grid_t::unplace(unit::unit_t& unit, const stratum::cell_rect_t& area) {
  if (unit.place_book.off_grid) {
    erase_one(off_grid_, &unit);
    return;
  }
  const stratum::cell_rect_t cells = clipped(area);
  for (int y = cells.y0; y < cells.y1; ++y)
    for (int x = cells.x0; x < cells.x1; ++x) {
      std::vector<unit::unit_t*>& list = cells_[index(x, y)];
      erase_one(list, &unit);
      // The bit goes only with the last unit on the cell, as others may still share it.
      if (list.empty()) occupied_[word_index(x / word_bits, y)] &= ~(std::uint64_t{1} << (x % word_bits));
    }
}

// The units already on the cells are placed again under the new width, each at the area it was
// placed at; the one being placed now is left to its caller.
void unit_grid_t::grow_to(int width, int height, const unit::unit_t& placing) {
  // Neither side shrinks: a 32 by 16 grid asked for 20 by 17 becomes 32 by 32.
  width_ = std::max(width_, rounded_up(width));
  height_ = std::max(height_, rounded_up(height));
  row_words_ = (width_ + word_bits - 1) / word_bits;
  cells_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), {});
  occupied_.assign(static_cast<std::size_t>(row_words_) * static_cast<std::size_t>(height_), 0);
  for (unit::unit_t* unit : units_) {
    // During a move the unit being placed is still in units_, so without this test it would be
    // listed twice or at an outdated area.
    if (unit == &placing || unit->place_book.off_grid) continue;
    const stratum::cell_rect_t& area = unit->place_book.area;
    for (int y = area.y0; y < area.y1; ++y)
      for (int x = area.x0; x < area.x1; ++x) {
        cells_[index(x, y)].push_back(unit);
        occupied_[word_index(x / word_bits, y)] |= std::uint64_t{1} << (x % word_bits);
      }
  }
}

}  // namespace sorvane::battle
