/*
 * Finds the lowers on a cell or area through a list sorted by cell number and searched by
 * bisection. Changes only mark the list as outdated; the next lookup recomputes the keys and sorts
 * once, however many changes came before. Lookups by area visit each cell in turn, and the
 * distinct variants then remove lowers met more than once.
 */
#include "battle/unit/lower_index.h"

#include <algorithm>

#include "battle/unit/lower.h"

namespace sorvane::battle {

stratum::grid_no cell_key(int x, int z) {
  const stratum::floor_size_t size = stratum::floor_size();
  // The unsigned cast turns a negative coordinate into a huge value, so one comparison checks both
  // bounds. On a floor 10 wide, cell (3, 2) gives 3 + 2 * 10 = 23; anything off the floor gives
  // -1.
  if (static_cast<unsigned>(x) >= static_cast<unsigned>(size.width) ||
      static_cast<unsigned>(z) >= static_cast<unsigned>(size.height)) {
    return -1;
  }
  return x + z * size.width;
}

bool lower_index_t::add(lower_ptr lower) {
  if (!lower) return false;
  const stratum::grid_no key = cell_key(lower->x, lower->z);
  entries_.push_back({key, lower});
  touch();
  if (change_listener_) change_listener_(*lower);
  return true;
}

// Matches by address and reports once, even if several entries went. The caller must keep the
// lower alive itself, because the listener receives it after the index has dropped its pointer.
std::size_t lower_index_t::remove(const unit::lower_t& lower) {
  const auto before = entries_.size();
  std::erase_if(entries_, [&lower](const entry_t& e) { return e.lower.get() == &lower; });
  const std::size_t removed = before - entries_.size();
  if (removed != 0 && change_listener_) change_listener_(lower);
  return removed;
}

std::vector<lower_ptr> lower_index_t::take_where(const lower_predicate_t& predicate) {
  refresh();
  std::vector<lower_ptr> taken;
  std::erase_if(entries_, [&](const entry_t& e) {
    if (!predicate(*e.lower)) return false;
    // Copied before the entry is erased, so the lower lives on in the result.
    taken.push_back(e.lower);
    return true;
  });
  if (!taken.empty()) touch();
  // Listeners run after the whole removal, so they find none of the taken entries in the index.
  if (change_listener_)
    for (const lower_ptr& lower : taken) change_listener_(*lower);
  return taken;
}

void lower_index_t::refresh() {
  if (sorted_revision_ == revision_) return;
  sorted_revision_ = revision_;
  // Positions can change after a lower was added, so keys are computed again; a move is noticed
  // here only once the revision has changed.
  for (entry_t& e : entries_) e.key = cell_key(e.lower->x, e.lower->z);
  // The stable sort keeps lowers of one cell in their existing order.
  std::stable_sort(entries_.begin(), entries_.end(), [](const entry_t& a, const entry_t& b) { return a.key < b.key; });
}

std::span<const lower_index_t::entry_t> lower_index_t::at(stratum::grid_no key) {
  refresh();
  const auto [first, last] = std::equal_range(entries_.begin(), entries_.end(), entry_t{key, nullptr},
                                              [](const entry_t& a, const entry_t& b) { return a.key < b.key; });
  // The span points into the list itself, so it must not be used after an add, a removal or a new
  // sort.
  return {first, last};
}

bool lower_index_t::any_at(stratum::grid_no key) { return !at(key).empty(); }

bool lower_index_t::any_in(const stratum::cell_rect_t& area) {
  if (single_cell(area)) return any_at(cell_key(area.x0, area.y0));
  for (int z = area.y0; z < area.y1; ++z) {
    for (int x = area.x0; x < area.x1; ++x) {
      if (any_at(cell_key(x, z))) return true;
    }
  }
  return false;
}

bool lower_index_t::any_match(const stratum::cell_rect_t& area, const lower_predicate_t& predicate) {
  for (int z = area.y0; z < area.y1; ++z) {
    for (int x = area.x0; x < area.x1; ++x) {
      // The predicate runs while the list is being walked and must not change the index. Cells off
      // the floor share key -1, so an area covering two of them can pass the same lower twice.
      for (const entry_t& e : at(cell_key(x, z))) {
        if (predicate(*e.lower)) return true;
      }
    }
  }
  return false;
}

std::vector<lower_ptr> lower_index_t::collect_distinct(const stratum::cell_rect_t& area) {
  std::vector<lower_ptr> found;
  for (int z = area.y0; z < area.y1; ++z) {
    for (int x = area.x0; x < area.x1; ++x) {
      for (const entry_t& e : at(cell_key(x, z))) found.push_back(e.lower);
    }
  }
  // Sorting by pointer brings duplicates together for unique, so the result follows neither cell
  // order nor the order of adding.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

bool lower_index_t::any_match_once(const stratum::cell_rect_t& area, const lower_predicate_t& predicate) {
  if (single_cell(area)) return any_match(area, predicate);
  for (const lower_ptr& lower : collect_distinct(area)) {
    if (predicate(*lower)) return true;
  }
  return false;
}

bool lower_index_t::any_match_once(std::span<const stratum::grid_no> keys, const lower_predicate_t& predicate) {
  std::vector<lower_ptr> found;
  for (stratum::grid_no key : keys) {
    for (const entry_t& e : at(key)) found.push_back(e.lower);
  }
  // A single key needs no duplicate check; with several, a repeated key would otherwise test its
  // lowers again.
  if (keys.size() > 1) {
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
  }
  for (const lower_ptr& lower : found) {
    if (predicate(*lower)) return true;
  }
  return false;
}

std::vector<lower_ptr> lower_index_t::lowers_at(stratum::grid_no key) {
  std::vector<lower_ptr> out;
  for (const entry_t& e : at(key)) out.push_back(e.lower);
  return out;
}

std::vector<lower_ptr> lower_index_t::lowers_in(const stratum::cell_rect_t& area) {
  // One cell keeps the index's order, while a larger area comes back in pointer order.
  if (single_cell(area)) return lowers_at(cell_key(area.x0, area.y0));
  return collect_distinct(area);
}

std::vector<lower_ptr> lower_index_t::lowers_in_where(const stratum::cell_rect_t& area,
                                                      const lower_predicate_t& predicate) {
  std::vector<lower_ptr> out;
  for (const lower_ptr& lower : lowers_in(area)) {
    if (predicate(*lower)) out.push_back(lower);
  }
  return out;
}

}  // namespace sorvane::battle
