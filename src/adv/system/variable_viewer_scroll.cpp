#include "adv/system/variable_viewer_scroll.h"

#include <algorithm>

namespace {

std::size_t LastFirst(std::size_t count, std::size_t shown) { return count > shown ? count - shown : 0; }

}  // namespace

std::size_t ListScroll::First(std::size_t count, std::size_t shown) const {
  return std::min(first_, LastFirst(count, shown));
}

void ListScroll::By(long long rows, std::size_t count, std::size_t shown) {
  const std::size_t first = First(count, shown);
  if (rows < 0) {
    const auto up = static_cast<unsigned long long>(-(rows + 1)) + 1;
    first_ = up >= first ? 0 : first - static_cast<std::size_t>(up);
  } else {
    const auto down = static_cast<unsigned long long>(rows);
    const std::size_t last = LastFirst(count, shown);
    first_ = down >= last - first ? last : first + static_cast<std::size_t>(down);
  }
}

void ListScroll::To(std::size_t first, std::size_t count, std::size_t shown) {
  first_ = std::min(first, LastFirst(count, shown));
}
