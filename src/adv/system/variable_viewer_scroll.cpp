/*
 * Keeps the list's first row inside the range its ends allow, on reading as well as on moving,
 * because the row count may have changed since the place was stored.
 */
#include "adv/system/variable_viewer_scroll.h"

#include <algorithm>

namespace {

// For 100 rows with 30 shown this is 70; the comparison keeps the unsigned subtraction from
// wrapping for short lists.
std::size_t LastFirst(std::size_t count, std::size_t shown) { return count > shown ? count - shown : 0; }

}  // namespace

std::size_t ListScroll::First(std::size_t count, std::size_t shown) const {
  return std::min(first_, LastFirst(count, shown));
}

void ListScroll::By(long long rows, std::size_t count, std::size_t shown) {
  const auto first = static_cast<long long>(First(count, shown));
  const auto last = static_cast<long long>(LastFirst(count, shown));
  // The move is clamped before it is added, so that no request overflows.
  first_ = static_cast<std::size_t>(first + std::clamp(rows, -first, last - first));
}

void ListScroll::To(std::size_t first, std::size_t count, std::size_t shown) {
  first_ = std::min(first, LastFirst(count, shown));
}
