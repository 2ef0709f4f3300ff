// Weighted entries and lists: what the appearance tables and the parameter lists return and what
// the weighted picks choose from.
#pragma once

#include <vector>

namespace sorvane::data {

struct weighted_entry_t {
  double weight = 0.0;
  int id = 0;
};

struct weighted_list_t {
  std::vector<weighted_entry_t> entries;
  double total = 0.0;

  void add(double weight, int id) {
    entries.push_back({weight, id});
    total += weight;
  }
};

}  // namespace sorvane::data
