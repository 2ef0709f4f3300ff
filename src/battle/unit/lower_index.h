// The floor objects of a battle by cell: entries {cell key, lower} kept sorted by the grid number of
// the lower's cell (stable, so lowers on one cell keep their insertion order). Re-sorting is lazy: an
// addition, or the owner after moving a lower, bumps the current revision, and the next query
// re-keys and sorts once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "stratum/grid.h"

namespace sorvane::battle::unit {
class lower_t;
}

namespace sorvane::battle {

using lower_ptr = std::shared_ptr<unit::lower_t>;
using lower_predicate_t = std::function<bool(const unit::lower_t&)>;

// Goes from -1 to 1, never 0.
inline std::int32_t bump_revision(std::int32_t revision) {
  const std::int32_t next = static_cast<std::int32_t>(static_cast<std::uint32_t>(revision) + 1u);
  return next == 0 ? 1 : next;
}

class lower_index_t {
 public:
  struct entry_t {
    stratum::grid_no key;
    lower_ptr lower;
  };

  // Told of each lower an addition put in the index or a removal took out of it, once the index
  // holds it or no longer does: the owner drops what it built over its floor objects.
  using change_listener_t = std::function<void(const unit::lower_t&)>;

  // False for an empty pointer; otherwise appends the lower under its cell's key, bumps, and tells
  // the listener.
  bool add(lower_ptr lower);
  // Removes every entry of the lower; the number removed. The listener hears of it when any went.
  std::size_t remove(const unit::lower_t& lower);
  // Removes the entries whose lower matches, in index order (the later entries move down), and
  // bumps the revision when any went; the removed lowers in that order, each told to the listener.
  std::vector<lower_ptr> take_where(const lower_predicate_t& predicate);
  void set_change_listener(change_listener_t listener) { change_listener_ = std::move(listener); }
  // The owner moved a lower: the next query re-keys.
  void touch() { revision_ = bump_revision(revision_); }
  // Re-keys and stable-sorts when the current revision differs from the sorted one.
  void refresh();

  std::span<const entry_t> at(stratum::grid_no key);
  bool any_at(stratum::grid_no key);
  bool any_in(const stratum::cell_rect_t& area);
  bool any_match(const stratum::cell_rect_t& area, const lower_predicate_t& predicate);
  bool any_match_once(const stratum::cell_rect_t& area, const lower_predicate_t& predicate);
  bool any_match_once(std::span<const stratum::grid_no> keys, const lower_predicate_t& predicate);
  std::vector<lower_ptr> lowers_at(stratum::grid_no key);
  std::vector<lower_ptr> lowers_in(const stratum::cell_rect_t& area);
  std::vector<lower_ptr> lowers_in_where(const stratum::cell_rect_t& area, const lower_predicate_t& predicate);

  // Every entry in index order (re-sorted first when due).
  std::span<const entry_t> entries() {
    refresh();
    return entries_;
  }
  std::int32_t revision() const { return revision_; }
  std::int32_t sorted_revision() const { return sorted_revision_; }
  std::size_t size() const { return entries_.size(); }

 private:
  static bool single_cell(const stratum::cell_rect_t& area) { return area.x1 - area.x0 == 1 && area.y1 - area.y0 == 1; }
  // The distinct lowers on the cells of the area, by address.
  std::vector<lower_ptr> collect_distinct(const stratum::cell_rect_t& area);

  std::vector<entry_t> entries_;
  change_listener_t change_listener_;
  std::int32_t sorted_revision_ = 0;
  std::int32_t revision_ = 0;
};

// The key of a cell: its grid number, -1 outside the floor.
stratum::grid_no cell_key(int x, int z);

}  // namespace sorvane::battle
