// Searches over cells and small records the battle scene and its camp menus share: the nearest
// position, positions ordered by distance, the best throw candidate, the walkable or remaining
// cells of a list, the hidden unit at a position, the smallest by a key, and list clean-ups.
// Distances are squared cell distances dx² + dz² in 32-bit integers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "stratum/horizontal.h"

namespace sorvane::stratum {
class stratum_t;
}

namespace sorvane::battle {

class system_t;
namespace unit {
class unit_t;
}

using cell_pos_t = horizontal_t<int>;

std::int32_t squared_distance(cell_pos_t a, cell_pos_t b);

// The position nearest to the target; the first of equally near ones. None for an empty list.
std::optional<cell_pos_t> nearest_point(const std::vector<cell_pos_t>& positions, cell_pos_t target);
// Ascending by distance to the target.
void sort_by_distance(std::vector<cell_pos_t>& positions, cell_pos_t target);

// A throw candidate: where it lands first, a second position, and further positions.
struct candidate_t {
  cell_pos_t first{0, 0};
  cell_pos_t second{0, 0};
  std::vector<cell_pos_t> others;
};
// The candidate whose first position is nearest the target; on a tie the nearer second position; on
// a further tie the nearer nearest listed position (an empty list counts as infinitely far). The
// earliest of equally good candidates wins; null for an empty list.
const candidate_t* best_candidate(const std::vector<candidate_t>& candidates, cell_pos_t target);
// Exactly one element: an empty list gets one zeroed candidate, a longer one keeps its first.
void exactly_one(std::vector<candidate_t>& candidates);

// The positions (in order) whose floor cell is walkable; a position off the floor is looked up as
// grid number -1.
std::vector<cell_pos_t> keep_marked_cells(const stratum::stratum_t& grid, const std::vector<cell_pos_t>& positions);
// The positions of the first list that are not in the second; both ordered by z, then x.
std::vector<cell_pos_t> cells_not_in(const std::vector<cell_pos_t>& from, const std::vector<cell_pos_t>& taken);
// The first unit of the battle (in id order) hidden near the player whose cells contain the position.
std::shared_ptr<unit::unit_t> first_hidden_at(const system_t& battle, cell_pos_t position);

// The element with the smallest key; the first of equal ones; end for an empty range.
template <class Iterator, class Key>
Iterator min_by_key(Iterator first, Iterator last, Key key) {
  Iterator best = first;
  if (first == last) return best;
  auto best_key = key(*first);
  for (Iterator it = std::next(first); it != last; ++it) {
    auto k = key(*it);
    if (k < best_key) {
      best = it;
      best_key = k;
    }
  }
  return best;
}

// An entry of a watch list: a value, a weak reference and a second value.
template <class T>
struct watched_entry_t {
  std::int32_t key = 0;
  std::weak_ptr<T> ref;
  std::int32_t value = 0;
};
// Removes, in order, the entries whose reference has expired.
template <class T>
void drop_dead_entries(std::vector<watched_entry_t<T>>& entries) {
  std::erase_if(entries, [](const watched_entry_t<T>& entry) { return entry.ref.expired(); });
}

// An entry of a keyed list: key, pointer and a byte.
template <class T>
struct keyed_entry_t {
  std::int32_t key = 0;
  T* pointer = nullptr;
  std::uint8_t byte = 0;
};
// Removes consecutive entries equal in key and byte to the one before; the first is kept.
template <class T>
void unique_pairs(std::vector<keyed_entry_t<T>>& entries) {
  const auto same = [](const keyed_entry_t<T>& a, const keyed_entry_t<T>& b) {
    return a.key == b.key && a.byte == b.byte;
  };
  entries.erase(std::unique(entries.begin(), entries.end(), same), entries.end());
}

}  // namespace sorvane::battle
