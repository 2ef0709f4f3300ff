// Where the variable viewer's list stands: the first of its rows on screen. The list moves by rows
// and stops at its ends, so that a screen always shows as many rows as it holds and the last screen
// ends on the last row.
#pragma once

#include <cstddef>

class ListScroll {
 public:
  // The first row on screen for `count` rows of which `shown` fit.
  std::size_t First(std::size_t count, std::size_t shown) const;
  // Moves the list by `rows` (towards its end when positive).
  void By(long long rows, std::size_t count, std::size_t shown);
  // Moves the list so that `first` is the first row on screen, or as near as its ends allow.
  void To(std::size_t first, std::size_t count, std::size_t shown);

 private:
  std::size_t first_ = 0;
};
