// A run of rows in a widget menu: a long run holds a window of its rows and shows after every move
// what the whole list would, and a run of two thousand million rows opens with a window and walks
// to both of its ends.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/scene/draw.h"
#include "widget/menu/menu.h"
#include "widget_fixture.h"

namespace {

using any::CAny;
using sorvane::widget::menu::menu_t;
using sorvane::widget::menu::run_row_t;

class RowRunTest : public widget_test::WidgetEnv, public sorvane::widget::menu::menu_owner_t {
 protected:
  // A menu of ten rows shown.
  std::shared_ptr<menu_t> make() {
    auto m = std::make_shared<menu_t>(0, 20, false, D3DXVECTOR2(100, 50), menu_t::kAutomatic, 10, 3, 3);
    m->set_owner(this);
    return m;
  }
  static std::string caption(std::int64_t k) { return "Take " + std::to_string(k); }
  // The counts n down to 1 as a run, then the close row, the cursor on the last count.
  static void add_counts_run(menu_t& m, std::int64_t n) {
    m.add_row_run(n, sorvane::widget::menu::make_run_maker([n](std::int64_t place) {
                    return run_row_t{caption(n - place), CAny(n - place), 0xFFFFFFFF, 1};
                  }),
                  n - 1);
    m.add_item("Close", CAny(true), 0xFFFFFFFF);
    m.pending_row() = -2;
  }
  // The same list with every row held.
  static void add_counts(menu_t& m, std::int64_t n) {
    for (std::int64_t k = n; k >= 1; --k) m.add_item(caption(k), CAny(k), 0xFFFFFFFF, 1);
    m.add_item("Close", CAny(true), 0xFFFFFFFF);
    m.pending_row() = -2;
  }
  void move(menu_t& m, menu2::Input_ID id) {
    m.grid().Update(menu2::SInputEvent{id, menu2::kEventPressed, 0, 0}, 0);
    sorvane::inputter::state_t state;
    state.fresh = 1;
    m.input(state);
    m.prepare(context);
  }
  // The count under the cursor; 0 on the close row.
  static std::int64_t count_at_cursor(menu_t& m) {
    const CAny* entry = m.entry_of(m.grid().GetCursor().row);
    if (entry == nullptr) return -1;
    return entry->get_int64() != nullptr ? *entry->get_int64() : 0;
  }
  // What the menu shows: the captions of the rows in view, the cursor's count and its place on
  // screen, the bar's thumb and the arrows.
  static std::string shown(menu_t& m) {
    menu2::CMenu2& grid = m.grid();
    m.activate();  // the front menu shows its arrows
    grid.Refresh(true);
    grid.UpdateAppearances();
    std::string out;
    for (int r = grid.firstVisible.row; r < grid.firstVisible.row + 10; ++r)
      if (const menu2::CMenu2Item* item = grid.GetItem(menu2::Cell{0, r})) out += item->caption + "|";
    const menu2::Cell cursor = grid.GetCursor();
    out += " cursor " + std::to_string(count_at_cursor(m)) + " at " + std::to_string(grid.GetCellRect(cursor).top);
    out += " bar " + std::to_string(grid.bars[0]->value) + "/" + std::to_string(grid.bars[0]->page);
    for (bool arrow : grid.arrowShown) out += arrow ? "^" : "-";
    return out;
  }

  // The counts decided, 0 for the close row.
  void on_decide(sorvane::inputter::state_t&, menu2::CMenu2Item*, const CAny* entry, bool) override {
    decided.push_back(entry == nullptr ? -1 : entry->get_int64() != nullptr ? *entry->get_int64() : 0);
  }
  // Events of one frame as the widget root hands them to the grid, then the menu's input step and
  // its prepare.
  void frame(menu_t& m, const std::vector<menu2::SInputEvent>& events) {
    for (const menu2::SInputEvent& e : events) m.grid().Update(e, 0);
    sorvane::inputter::state_t state;
    state.fresh = 1;
    m.input(state);
    m.prepare(context);
  }
  // The middle of a grid row on screen.
  static POINT middle_of(menu_t& m, int row) {
    const menu2::SFloatRect r = m.grid().GetCellRect(menu2::Cell{0, row});
    return POINT{static_cast<LONG>((r.left + r.right) / 2), static_cast<LONG>((r.top + r.bottom) / 2)};
  }

  sorvane::draw::context_t context;
  std::vector<std::int64_t> decided;
};

TEST_F(RowRunTest, AWindowedRunShowsAfterEveryMoveWhatTheWholeListWould) {
  constexpr std::int64_t n = 600;
  auto whole = make();
  add_counts(*whole, n);
  auto run = make();
  add_counts_run(*run, n);
  ASSERT_TRUE(run->run()->windowed());
  whole->prepare(context);
  run->prepare(context);
  EXPECT_EQ(shown(*run), shown(*whole));
  EXPECT_EQ(count_at_cursor(*run), 1);
  EXPECT_EQ(run->grid().size[0], whole->grid().size[0]);  // the widest count measured all the same

  // Up through the list and past a page at a time, around both wraps, to the top and the bottom.
  std::vector<menu2::Input_ID> moves(70, menu2::kInputUp);
  moves.insert(moves.end(), 60, menu2::kInputPageUp);
  for (menu2::Input_ID id :
       {menu2::kInputUp, menu2::kInputDown, menu2::kInputDown, menu2::kInputPageDown, menu2::kInputBottom,
        menu2::kInputDown, menu2::kInputPageDown, menu2::kInputTop, menu2::kInputUp, menu2::kInputUp})
    moves.push_back(id);
  moves.insert(moves.end(), 40, menu2::kInputPageDown);
  for (std::size_t i = 0; i < moves.size(); ++i) {
    SCOPED_TRACE("move " + std::to_string(i));
    move(*whole, moves[i]);
    move(*run, moves[i]);
    ASSERT_EQ(shown(*run), shown(*whole));
    ASSERT_LE(run->grid().Items().size(), static_cast<std::size_t>(run->run()->held) + 1);
  }
}

TEST_F(RowRunTest, ARunOfTwoThousandMillionRowsOpensWithAWindowAndWalksToBothEnds) {
  constexpr std::int64_t n = INT_MAX;
  auto m = make();
  add_counts_run(*m, n);
  m->prepare(context);
  ASSERT_EQ(m->run()->count, n);
  EXPECT_LE(m->grid().Items().size(), 1000u);
  EXPECT_EQ(count_at_cursor(*m), 1);
  EXPECT_EQ(m->run()->make->row_at(0).caption, caption(n));  // the first row counts n, the last 1
  EXPECT_EQ(m->run()->make->row_at(n - 1).caption, caption(1));

  // {move, count under the cursor after it (0: the close row)}.
  const struct {
    menu2::Input_ID id;
    std::int64_t count;
  } steps[] = {
      {menu2::kInputPageUp, 11}, {menu2::kInputDown, 10},
      {menu2::kInputTop, n},     {menu2::kInputDown, n - 1},
      {menu2::kInputUp, n},      {menu2::kInputUp, 0},
      {menu2::kInputUp, 1},      {menu2::kInputDown, 0},
      {menu2::kInputDown, n},    {menu2::kInputPageDown, n - 10},
      {menu2::kInputBottom, 0},  {menu2::kInputUp, 1},
  };
  for (const auto& s : steps) {
    move(*m, s.id);
    EXPECT_EQ(count_at_cursor(*m), s.count) << "after input " << s.id;
    EXPECT_LE(m->grid().Items().size(), 1000u);
  }
  // Two hundred rows up, one at a time: the window follows.
  for (int i = 0; i < 200; ++i) move(*m, menu2::kInputUp);
  EXPECT_EQ(count_at_cursor(*m), 201);
  const std::string at = shown(*m);
  EXPECT_NE(at.find(caption(201)), std::string::npos) << at;
}

// A click decides the count its row shows, also when the pointer brought the cursor into the edge of
// the window in the same frame (the window then moves before the menu reads the decided row): after
// the wheel went up the list and the bar scrolled the view up to the window's edge.
TEST_F(RowRunTest, AClickDecidesTheCountItsRowShowsWhenTheWindowMovesUnderIt) {
  constexpr std::int64_t n = 600;
  auto m = make();
  add_counts_run(*m, n);
  m->prepare(context);
  m->activate();
  for (int i = 0; i < 120; ++i) frame(*m, {{menu2::kInputWheelUp, menu2::kEventPressed, 0, 0}});
  ASSERT_EQ(count_at_cursor(*m), 121);
  menu2::CMenu2& grid = m->grid();
  grid.ScrollTo(0.0f, static_cast<float>(m->run()->first_row + 4) * grid.CellSize()[1]);
  m->prepare(context);
  // The top row in view stands within a quarter of the window from its first row held.
  const int top = grid.firstVisible.row;
  ASSERT_LT(top - m->run()->first_row, m->run()->held / 4);
  const CAny* shown_entry = m->entry_of(top);
  ASSERT_TRUE(shown_entry != nullptr && shown_entry->get_int64() != nullptr);
  const std::int64_t count = *shown_entry->get_int64();
  const POINT at = middle_of(*m, top);
  frame(*m, {{menu2::kInputPointer, 0, at.x, at.y},
             {menu2::kInputMouse1, menu2::kEventPressed | menu2::kEventMouse1, at.x, at.y},
             {menu2::kInputMouse1, 0, at.x, at.y}});
  ASSERT_EQ(decided.size(), 1u);
  EXPECT_EQ(decided[0], count);
  EXPECT_EQ(count_at_cursor(*m), count);
  // Enter decides the same row.
  frame(*m, {{menu2::kInputDecide, menu2::kEventPressed, 0, 0}});
  ASSERT_EQ(decided.size(), 2u);
  EXPECT_EQ(decided[1], count);
}

// A drag of the bar's thumb goes through the whole list as it would through every row held: to the
// middle of a long run, and to a quarter of a run of two thousand million rows.
TEST_F(RowRunTest, ADragOfTheThumbFollowsTheWholeList) {
  const auto drag = [this](menu_t& m, float fraction) {
    menu2::CMenu2& grid = m.grid();
    grid.Refresh(true);
    grid.UpdateAppearances();
    const menu2::SFloatRect thumb = grid.bars[0]->GetThumbRect(grid.barPlace[0]);
    const menu2::SFloatRect track = grid.bars[0]->GetTrackRect(grid.barPlace[0]);
    const auto x = static_cast<LONG>((thumb.left + thumb.right) / 2);
    const auto y = static_cast<LONG>((thumb.top + thumb.bottom) / 2);
    const auto to = static_cast<LONG>(track.top + (track.bottom - track.top) * fraction);
    frame(m, {{menu2::kInputMouse1, menu2::kEventPressed | menu2::kEventMouse1, x, y},
              {menu2::kInputPointer, menu2::kEventMouse1, x, to}});
  };
  constexpr std::int64_t n = 600;
  auto whole = make();
  add_counts(*whole, n);
  auto run = make();
  add_counts_run(*run, n);
  for (menu_t* m : {whole.get(), run.get()}) {
    m->prepare(context);
    m->activate();
    drag(*m, 0.5f);
  }
  EXPECT_EQ(shown(*run), shown(*whole));
  EXPECT_GT(count_at_cursor(*run), 200);
  EXPECT_LT(count_at_cursor(*run), 400);

  auto huge = make();
  add_counts_run(*huge, INT_MAX);
  huge->prepare(context);
  huge->activate();
  drag(*huge, 0.25f);
  const std::int64_t at = count_at_cursor(*huge);
  EXPECT_GT(at, INT_MAX / 2) << at;
  EXPECT_LT(at, INT_MAX - INT_MAX / 8) << at;
  const std::string view = shown(*huge);
  EXPECT_NE(view.find(caption(at)), std::string::npos) << view;
}

}  // namespace
