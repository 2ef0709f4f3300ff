/*
 * Sizes the window of a long run and works out where it should go, returning the move without
 * changing the run.
 */
#include "widget/menu/row_run.h"

#include <algorithm>

namespace sorvane::widget::menu {

int run_window_rows(int shown) { return std::max(kRunWindowRows, 8 * std::max(shown, 1)); }

std::int64_t row_run_t::window_around(std::int64_t place) const {
  return std::clamp<std::int64_t>(place - held / 2, 0, std::max<std::int64_t>(count - held, 0));
}

run_move_t run_move_for(const row_run_t& run, int cursor_row) {
  const run_move_t stay{run.first_place, true};
  if (!run.windowed() || run.held == 0) return stay;
  const int last_row = run.first_row + run.held - 1;
  if (cursor_row < run.first_row) return {0, false};
  if (cursor_row > last_row) return {run.count - run.held, false};
  if (cursor_row == run.first_row && !run.at_start()) return {0, false};
  if (cursor_row == last_row && !run.at_end()) return {run.count - run.held, false};
  const int margin = run.held / 4;
  const bool near_start = cursor_row - run.first_row < margin && !run.at_start();
  const bool near_end = last_row - cursor_row < margin && !run.at_end();
  if (!near_start && !near_end) return stay;
  // With 1000 rows, 128 held from place 100 and first_row 0, the margin is 32: cursor row 100 is
  // 27 from the last row, stands for place 200, and moves the window to 136.
  return {run.window_around(run.place_of(cursor_row)), true};
}

}  // namespace sorvane::widget::menu
