// The battle's units by cell: each cell holds the units whose area covers it, so that asking who stands
// on some cells costs those cells and not a walk over every unit. The battle's unit map puts a unit on
// the grid while it holds it and tells the grid of each change of its place (battle_units_t). A unit
// whose area leaves the grid's reach (an unset or lifted place, a size beyond any floor's) is kept on a
// short list of its own that every question reads too.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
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
  // the visitor must not change what it asks about. The asked rows are read by words of occupied
  // cells, so that a question about a fixed window costs about the same however many units the
  // battle holds; only when the window's words outnumber the units is every unit asked instead.
  template <class Visit>
  bool any_in(const stratum::cell_rect_t& area, Visit&& visit) const {
    const auto overlapping = [&area, &visit](unit::unit_t* unit) {
      const stratum::cell_rect_t u = unit->area();
      return u.x0 < area.x1 && area.x0 < u.x1 && u.y0 < area.y1 && area.y0 < u.y1 && visit(*unit);
    };
    const stratum::cell_rect_t cells = clipped(area);
    const int first_word = cells.x0 / word_bits;
    const int end_word = cells.x1 == cells.x0 ? first_word : (cells.x1 - 1) / word_bits + 1;
    const long long words = static_cast<long long>(end_word - first_word) * static_cast<long long>(cells.y1 - cells.y0);
    if (words > static_cast<long long>(units_.size())) {
      for (unit::unit_t* unit : units_)
        if (overlapping(unit)) return true;
      return false;
    }
    // The units on the occupied cells of one word of a row.
    const auto word_overlapping = [&](std::uint64_t bits, int w, int y) {
      while (bits != 0) {
        const int x = w * word_bits + std::countr_zero(bits);
        bits &= bits - 1;
        for (unit::unit_t* unit : cells_[index(x, y)])
          if (overlapping(unit)) return true;
      }
      return false;
    };
    // The columns asked are the same in every row: their masks are made once (most windows lie
    // within one word).
    const int span = end_word - first_word;
    if (span == 1) {
      const std::uint64_t mask = row_mask(first_word, cells.x0, cells.x1);
      for (int y = cells.y0; y < cells.y1; ++y)
        if (word_overlapping(occupied_[word_index(first_word, y)] & mask, first_word, y)) return true;
    } else if (span > 1) {
      std::array<std::uint64_t, max_side / word_bits> masks{};
      for (int i = 0; i < span; ++i) masks[static_cast<std::size_t>(i)] = row_mask(first_word + i, cells.x0, cells.x1);
      for (int y = cells.y0; y < cells.y1; ++y) {
        const std::uint64_t* row = &occupied_[word_index(first_word, y)];
        for (int i = 0; i < span; ++i)
          if (word_overlapping(row[i] & masks[static_cast<std::size_t>(i)], first_word + i, y)) return true;
      }
    }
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
  static constexpr int word_bits = 64;

  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  // The word of a row's occupied cells holding column w * word_bits onward, and the bits of that word
  // between the columns x0 and x1.
  std::size_t word_index(int w, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(row_words_) + static_cast<std::size_t>(w);
  }
  static std::uint64_t row_mask(int w, int x0, int x1) {
    const int lo = std::max(x0 - w * word_bits, 0);
    const int hi = std::min(x1 - w * word_bits, word_bits);
    const std::uint64_t upto = hi >= word_bits ? ~std::uint64_t{0} : (std::uint64_t{1} << hi) - 1;
    return upto & ~((std::uint64_t{1} << lo) - 1);
  }
  // The part of the area on the grid's cells (empty when none).
  stratum::cell_rect_t clipped(const stratum::cell_rect_t& area) const {
    const int x0 = std::max(area.x0, 0);
    const int y0 = std::max(area.y0, 0);
    const int x1 = std::min(area.x1, width_);
    const int y1 = std::min(area.y1, height_);
    if (x0 >= x1 || y0 >= y1) return {0, 0, 0, 0};
    return {x0, y0, x1, y1};
  }
  // Whether the area can go on the cells (growing the grid when it must).
  static bool fits(const stratum::cell_rect_t& area);
  void place(unit::unit_t& unit, const stratum::cell_rect_t& area);
  void unplace(unit::unit_t& unit, const stratum::cell_rect_t& area);
  void grow_to(int width, int height, const unit::unit_t& placing);

  int width_ = 0;
  int height_ = 0;
  int row_words_ = 0;
  std::vector<std::vector<unit::unit_t*>> cells_;
  std::vector<std::uint64_t> occupied_;  // a bit per cell whose list is not empty, by rows of words
  std::vector<unit::unit_t*> off_grid_;
  std::vector<unit::unit_t*> units_;
};

}  // namespace sorvane::battle
