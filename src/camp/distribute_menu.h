// The distribution of youkon (row 75 of the youkon sub-menu): one valet's three youkon kinds in a
// grid, each with an add and a take-back cell that move its value in steps of 5. The steps stay
// pending until OK: then the question, and on yes the pool pays the points, the money pays their
// price, the valet's values rise, the screen flashes and the summary tells what changed.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>

#include "camp/menu_node.h"
#include "camp/row_payloads.h"
#include "core/scene/inputter.h"
#include "menu2/appearance/cursor_appearance.h"

namespace sorvane::camp {

class distribute_menu_t : public menu_node_t, public inputter::node_t {
 public:
  // What a cell is (row_payloads.h).
  using datum_t = distribute_datum_t;
  // A decide waiting for the input step; fresh: a new press (not a key held).
  struct event_t {
    datum_t datum;
    bool fresh = false;
  };

  // The cursor: on an add or take-back cell it spans two cells, centred on column 4 (add) or 7
  // (take back); on the OK and close rows (standard set) it is the plain cell cursor.
  class CCursorAppearance : public menu2::CStandardCursorAppearance {
   public:
    void SetSize(float w, float h) override;
    void Draw(const menu2::SDrawParam& param) override;

    bool standard = false;
    // The cell the rectangle was last laid out for.
    int laid_out[2] = {-1, -1};

   private:
    float cell_size_[2] = {0, 0};
    float shift_ = 0.0f;
  };

  distribute_menu_t(system_t& system, const chain_t& chain, std::int32_t valet);
  ~distribute_menu_t() override;

  void activate(bool first) override;
  void rebuild() override;
  // Recomputes every value, state and colour; moved: the cursor's previews are put up again.
  void refresh(bool moved);
  // The queued decides, in the input step.
  void input(inputter::state_t& state) override;

  menu2::Input_ID filter_input(menu2::Input_ID id, bool repeat, bool from_mouse) override;
  void on_decide(menu2::CMenu2Item* item, const any::CAny& value, inputter::state_t& state, bool flag) override;
  bool on_grid_decide(menu2::CMenu2& grid, bool decide, const menu2::Cell* cell, bool from_mouse) override;
  bool on_grid_cursor(menu2::CMenu2& grid, const menu2::Cell& cursor) override;
  void on_grid_frame(menu2::CMenu2& grid) override;
  void on_suicide(bool by_teardown) override;

  // The previews of the cell under the cursor (null: a blank cell).
  void focus(const datum_t* datum);
  // The money the pending steps (or a trial of them) cost.
  int cost(const std::array<int, 4>& steps) const;
  // On yes: raises the valet's values by the pending steps, takes them from the pool and the cost
  // from the money (given as it was when the question was asked), clears the steps.
  void apply(int price, int money);
  // The answer to the question (price and money as they were asked).
  void answer(bool yes, int price, int money);

  std::deque<event_t> events;
  // The pending change of kinds 1 to 3 (index 0 stays 0).
  std::array<int, 4> pending{};
  focus_list_t previews;
  focus_list_t balloon_previews;
  std::uint8_t first_refresh = 1;
  std::int32_t valet;

 private:
  // The datum of a cell of the grid (null: blank or outside).
  const datum_t* datum_at(int column, int row);
  void set_datum(int column, int row, const datum_t& datum);
  // The add (2) or take-back (1) cell of a kind row is allowed.
  bool allowed(int kind, int row);
  // One step of 5 on a kind row: +5 (add) or -5.
  void step(int row, int delta, bool moved);
  void queue(int column, int row, bool fresh);
  void show(int price, const std::array<int, 4>& values, int kind, int change, int text);
  void commit(int price, int money);

  std::array<int, 4> trial_{};
  std::shared_ptr<CCursorAppearance> look_;
};

// Once a frame and after each layout: the grid is nine cells of 30 virtual pixels wide at the
// screen's scale; a change marks it for a new layout. True when it changed.
bool distribute_layout_hook(menu2::CMenu2& grid);
bool distribute_layout_hook(menu2::CMenu2& grid, double scale);

}  // namespace sorvane::camp
