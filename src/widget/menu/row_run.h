// A run of rows in a widget menu that holds only a window of them: the rows of a long list (the
// counts n down to 1 of a quantity list) are made from their place in the run as the window comes
// to them, so that a run of two thousand million rows costs what one of a hundred does. The grid
// holds the window; the window moves when the cursor comes near one of its edges, so that the rows
// on screen always stand as they would in the whole list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/any.h"
#include "platform/win_types.h"

namespace sorvane::widget::menu {

// One row of a run: what add_item takes.
struct run_row_t {
  std::string caption;
  any::CAny entry;
  D3DCOLOR color = 0xFFFFFFFF;
  std::uint32_t flags = 0;
};
// Makes the rows of a run from their places (0 the first).
class run_maker_t {
 public:
  virtual ~run_maker_t() = default;
  virtual run_row_t row_at(std::int64_t place) const = 0;
};

// A maker that calls a function object (a lambda) with the place.
template <class Make>
class run_maker_of_t final : public run_maker_t {
 public:
  explicit run_maker_of_t(Make make) : make_(std::move(make)) {}
  run_row_t row_at(std::int64_t place) const override { return make_(place); }

 private:
  Make make_;
};

template <class Make>
std::shared_ptr<const run_maker_t> make_run_maker(Make make) {
  return std::make_shared<run_maker_of_t<Make>>(std::move(make));
}

// The rows a window holds at least; more in a menu that shows many rows (see run_window_rows).
inline constexpr int kRunWindowRows = 128;

// The rows the window of a menu showing `shown` rows holds: at least eight screens, so that a
// cursor kept a quarter of the window from its edges never brings an edge into view.
int run_window_rows(int shown);

struct row_run_t {
  std::int64_t count = 0;        // rows in the run
  int first_row = 0;             // grid row of the first row held
  int held = 0;                  // rows held: the whole run, or the window
  std::int64_t first_place = 0;  // place of the first row held
  int first_entry = 0;           // menu entry index of the first row held
  std::shared_ptr<const run_maker_t> make;

  bool windowed() const { return count > held; }
  bool at_start() const { return first_place == 0; }
  bool at_end() const { return first_place + held >= count; }
  // The place of a held grid row (the row need not be in the run).
  std::int64_t place_of(int row) const { return first_place + (row - first_row); }
  // The first place a window around `place` holds (the place in its middle, within the run).
  std::int64_t window_around(std::int64_t place) const;
};

// Where the window goes for the cursor on a grid row.
struct run_move_t {
  std::int64_t first_place;  // the window's new first place (its present one: no move)
  // True: the cursor keeps its place and moves on the grid with the rows (the screen stays as it
  // is); false: the cursor keeps its grid row, which now shows another place.
  bool follow;
};

// With the cursor before the run the window goes to its start, after the run to its end. A cursor
// on the first or last row held while the run goes on beyond it has jumped there (a wrap, the top
// or the bottom, a drag of the bar): the row stands for the run's first or last row. A cursor a
// quarter of the window from an edge beyond which the run goes on has the window moved around it.
run_move_t run_move_for(const row_run_t& run, int cursor_row);

}  // namespace sorvane::widget::menu
