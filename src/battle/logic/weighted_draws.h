// Weighted draws over lists of {weight, entry}: one draw c in [0, total) picks the first entry whose
// weight is at least the part of c left after the weights before it; a draw past every weight takes
// the last entry, and an empty list draws nothing.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/random/xorshift.h"

namespace sorvane::battle::logic {

template <class T>
using weighted_list_t = std::vector<std::pair<double, T>>;

// The entry that the draw c picks, or null for an empty list.
template <class T>
const T* weighted_entry(const weighted_list_t<T>& list, double c) {
  if (list.empty()) return nullptr;
  for (const auto& [weight, entry] : list) {
    if (c <= weight) return &entry;
    c -= weight;
  }
  return &list.back().second;
}

template <class T>
double weighted_total(const weighted_list_t<T>& list) {
  double total = 0.0;
  for (const auto& item : list) total += item.first;
  return total;
}

// One step of the 32-bit stream; c = (state >> 1) / 2^31 x total. An empty list leaves the stream.
template <class T>
const T* weighted_pick_32(std::uint32_t& state, const weighted_list_t<T>& list, double total) {
  if (list.empty()) return nullptr;
  const double c = static_cast<double>(Xorshift::xorshift_t<32>::draw(state)) / 2147483648.0 * total;
  return weighted_entry(list, c);
}

// The total summed first, then as weighted_pick_32.
template <class T>
const T* weighted_pick_sum(std::uint32_t& state, const weighted_list_t<T>& list) {
  return weighted_pick_32(state, list, weighted_total(list));
}

// c = the 64-bit stream's uniform draw in [0, 1) x the list's total.
template <class T>
const T* weighted_pick_64(Xorshift::xorshift_t<64>& stream, const weighted_list_t<T>& list) {
  if (list.empty()) return nullptr;
  return weighted_entry(list, stream.next_unit() * weighted_total(list));
}

}  // namespace sorvane::battle::logic
