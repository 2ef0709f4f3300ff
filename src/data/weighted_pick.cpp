/*
 * Turns random draws into weighted choices and yes-or-no results. The early returns come before
 * the draw and leave the caller's generator untouched, so moving a draw ahead of them would shift
 * all later results.
 */
#include "data/weighted_pick.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/log.h"
#include "data/bt_config.h"

namespace sorvane::data {

const int& weighted_pick(Xorshift::xorshift_t<64>& rng, std::span<const weighted_entry_t> entries) {
  // Static because the function returns a reference; otherwise the reference points into the
  // caller's entries and lasts only as long as they do.
  static const int nothing = 0;
  if (entries.empty()) {
    DebugPrintf("data\\weighted_pick: error: empty list.");
    return nothing;
  }
  double sum = 0.0;
  for (const weighted_entry_t& e : entries) sum += e.weight;
  double t = rng.next_unit() * sum;
  for (const weighted_entry_t& e : entries) {
    // With weights 2, 3 and 5 and t = 4, the first entry fails and leaves t = 2, so the second is
    // picked.
    if (e.weight >= t) return e.id;
    t -= e.weight;
  }
  // Rounding in the subtractions can leave t just above the last weight.
  return entries.back().id;
}

int pick_config_weighted(bool short_table, Xorshift::xorshift_t<64>& rng) {
  const unsigned start = short_table ? 122 : 104;
  const unsigned pairs = short_table ? 4 : 8;
  std::vector<weighted_entry_t> entries;
  entries.reserve(pairs);
  for (unsigned i = 0; i < pairs; ++i) {
    const double weight = battle::bt_config_double(start + 2 * i, 0.0);
    const int value = battle::bt_config_int(start + 2 * i + 1, 0);
    if (value != 0) entries.push_back({weight, value});
  }
  return entries.empty() ? 0 : weighted_pick(rng, entries);
}

bool chance_from_rng(Xorshift::xorshift_t<64>& rng, double p) {
  if (p >= 1.0) return true;
  if (!(p > 0.0)) return false;
  return p > rng.next_unit();
}

bool curve_chance(const curve_t& c, int n, std::uint32_t& state) {
  const double f = c.x0 == c.x1 ? 1.0 : (c.x - c.x0) / (c.x1 - c.x0);
  double h = c.y0;
  if (c.y0 != c.y1) h = std::clamp(c.y0 + (c.y1 - c.y0) * f, std::min(c.y0, c.y1), std::max(c.y0, c.y1));
  // With the default curve, x = 28 gives f = 27 / 54 = 0.5 and h = 9, so the chance is 1/9 for n =
  // 0 and 1/81 for n = 1.
  const double p = 1.0 / std::pow(h, n + 1);
  if (p >= 1.0) return true;
  if (!(p > 0.0)) return false;
  const double draw = Xorshift::xorshift_t<32>::draw(state) / 2147483648.0;
  return p > draw;
}

bool config_curve_check(curve_state_t& s, double x) {
  const curve_t curve{x, static_cast<double>(battle::bt_config_int(98, 1)),
                      static_cast<double>(battle::bt_config_int(99, 55)), battle::bt_config_double(100, 12.0),
                      battle::bt_config_double(101, 6.0)};
  return curve_chance(curve, s.n, s.state);
}

}  // namespace sorvane::data
