// The weighted picks and chance tests of item generation and the battle rules. Every generator
// belongs to its caller; the sequences of draws are behaviour (saved games and replays).
#pragma once

#include <cstdint>
#include <span>

#include "core/random/xorshift.h"
#include "data/weighted_list.h"

namespace sorvane::data {

// One draw t = uniform × (sum of weights); the first entry whose weight ≥ t (t less the weights
// before it), else the last. An empty list (a caller's fault) logs and gives 0 without a draw.
const int& weighted_pick(Xorshift::xorshift_t<64>& rng, std::span<const weighted_entry_t> entries);

// A value from the btConfig weight/value pairs (4 pairs from 122 when short, else 8 from 104);
// pairs with value 0 are left out; 0 when none remains.
int pick_config_weighted(bool short_table, Xorshift::xorshift_t<64>& rng);

// p ≥ 1: true, p ≤ 0: false, without a draw; else p > one uniform draw.
bool chance_from_rng(Xorshift::xorshift_t<64>& rng, double p);

struct curve_t {
  double x, x0, x1, y0, y1;
};
// h = y0..y1 at x (held between them); true with the chance 1 / h^(n + 1), from a 32-bit state.
bool curve_chance(const curve_t& curve, int n, std::uint32_t& state);

struct curve_state_t {
  int n = 0;
  std::uint32_t state = 0;
};
// curve_chance over btConfig 98 (x0, default 1), 99 (x1, 55), 100 (y0, 12.0) and 101 (y1, 6.0).
bool config_curve_check(curve_state_t& state, double x);

}  // namespace sorvane::data
