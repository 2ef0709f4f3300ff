// The uniform integer rule the generators share: draws that fall into the incomplete top range of
// the source are rejected, so every result is equally likely.
#pragma once

#include <cstdint>
#include <iterator>
#include <utility>

namespace sorvane::Xorshift {

// A value in [0, n) from a source whose draws are uniform over [0, max_draw]. A draw r is kept when
// r / n < max_draw / n, or when max_draw % n = n - 1 (then every draw is kept); the result is r % n.
// When n covers the whole source (n > max_draw) one draw is returned as it is; n = 0 returns 0
// without a draw.
template <class Draw>
std::uint32_t uniform_below(Draw&& draw, std::uint32_t max_draw, std::uint64_t n) {
  if (n == 0) return 0;
  if (n > max_draw) return static_cast<std::uint32_t>(draw());
  const auto m = static_cast<std::uint32_t>(n);
  const bool every_draw_fits = max_draw % m == m - 1;
  while (true) {
    const std::uint32_t r = static_cast<std::uint32_t>(draw());
    if (every_draw_fits || r / m < max_draw / m) return r % m;
  }
}

// A value in [lo, hi] (the ends in either order) from a source of whole 32-bit words. The range of
// all 2^32 values takes one word as it is.
template <class Draw>
std::uint32_t uniform_inclusive(Draw&& draw, std::uint32_t lo, std::uint32_t hi) {
  if (lo > hi) std::swap(lo, hi);
  const std::uint64_t n = std::uint64_t(hi) - lo + 1;
  return lo + uniform_below(draw, 0xFFFFFFFFu, n);
}

// A value in [min(a, b), max(a, b)) from a source of whole 32-bit words; equal ends give that value
// without a draw.
template <class Draw>
std::uint32_t uniform_half_open(Draw&& draw, std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  if (a == b) return a;
  return a + uniform_below(draw, 0xFFFFFFFFu, b - a);
}

// The standard uniform shuffle: every position from the second swaps with a position at or before
// it, drawn by `below(n)` in [0, n).
template <class RandomIt, class Below>
void shuffle_with(RandomIt first, RandomIt last, Below&& below) {
  const auto n = static_cast<std::uint64_t>(std::distance(first, last));
  for (std::uint64_t i = 1; i < n; ++i) {
    const std::uint64_t j = below(i + 1);
    if (j != i) std::iter_swap(first + static_cast<std::ptrdiff_t>(i), first + static_cast<std::ptrdiff_t>(j));
  }
}

}  // namespace sorvane::Xorshift
