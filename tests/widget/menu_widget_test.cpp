// Widget menus over a real grid menu: a posted decide across input steps and prepares, pad
// duplicates, two-column folding, rows 1 and -1, an owner's own layout and cursor placement, NaN
// positions, 1-based entries, headers and activation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/scene/draw.h"
#include "widget/menu/menu.h"
#include "widget_fixture.h"

namespace {

using any::CAny;
using menu2::Cell;
using sorvane::draw::context_t;
using sorvane::widget::menu::menu_t;
using sorvane::widget::menu::pad_buttons_t;
using widget_test::kNaN;

class MenuWidgetTest : public widget_test::WidgetEnv, public sorvane::widget::menu::menu_owner_t {
 protected:
  // The menus' decide.
  void on_decide(sorvane::inputter::state_t&, menu2::CMenu2Item* label, const CAny* entry, bool mouse) override {
    decided.push_back((label ? label->caption : "-") + "/" + (entry ? *entry->get_string() : "-") +
                      (mouse ? "/mouse" : ""));
  }

  void TearDown() override {
    menu_t::pad_source() = saved_pad_;
    WidgetEnv::TearDown();
  }
  std::shared_ptr<menu_t> make(bool two_columns, int rows = -1, D3DXVECTOR2 at = {100, 50}, int align = 3) {
    auto m = std::make_shared<menu_t>(0, 20, two_columns, at, menu_t::kAutomatic, rows, align, align);
    m->set_owner(this);
    return m;
  }
  static void fill(menu_t& m, int n) {
    for (int i = 0; i < n; ++i)
      m.add_pair("Item" + std::to_string(i), std::to_string(i * 10), CAny("entry " + std::to_string(i)), 0xFFFFFFFF);
  }
  void step(menu_t& m) {
    sorvane::inputter::state_t state;
    state.fresh = 1;
    m.input(state);
  }
  static void press(menu_t& m, menu2::Input_ID id) {
    m.grid().Update(menu2::SInputEvent{id, menu2::kEventPressed, 0, 0}, 0);
  }

  context_t context;
  std::vector<std::string> decided;
  std::function<pad_buttons_t()> saved_pad_ = menu_t::pad_source();
};

TEST_F(MenuWidgetTest, APostedDecidePutsTheCursorOnItsRowThenDecidesInALaterStep) {
  auto m = make(false);
  for (const char* caption : {"Sword", "Shield", "Potion"})
    m->add_item(caption, CAny(std::string(caption)), 0xFFFFFFFF);
  m->prepare(context);
  m->post_decide(2);
  step(*m);  // the row becomes pending
  EXPECT_EQ(m->pending_row(), 2);
  m->prepare(context);  // the cursor goes there
  EXPECT_EQ(m->grid().GetCursor(), (Cell{0, 2}));
  step(*m);  // the decide moves to the input queue
  EXPECT_TRUE(decided.empty());
  step(*m);  // and is performed
  EXPECT_EQ(decided, (std::vector<std::string>{"  Potion  /Potion"}));

  // A cancel the owner leaves alone is dropped; its decide does not see it.
  m->post_cancel();
  for (int i = 0; i < 3; ++i) step(*m);
  EXPECT_EQ(decided.size(), 1u);
}

// An owner holding the only reference that lets go of the menu from its decide, outside any core
// step (a screen that closes): the menu finishes its input step; the decides still queued behind
// reach nobody.
TEST_F(MenuWidgetTest, AnOwnerThatLetsGoOfTheMenuInItsDecideEndsTheStepSafely) {
  struct releasing_owner_t final : sorvane::widget::menu::menu_owner_t {
    void on_decide(sorvane::inputter::state_t&, menu2::CMenu2Item*, const CAny*, bool) override {
      ++decides;
      menu->set_owner(nullptr);
      menu.reset();
    }
    std::shared_ptr<menu_t> menu;
    int decides = 0;
  } owner;
  owner.menu = make(false);
  std::weak_ptr<menu_t> watch = owner.menu;
  menu_t& m = *owner.menu;
  m.set_owner(&owner);
  for (const char* caption : {"Yes", "No"}) m.add_item(caption, CAny(std::string(caption)), 0xFFFFFFFF);
  m.prepare(context);
  press(m, menu2::kInputDecide);
  press(m, menu2::kInputDecide);
  step(m);
  EXPECT_EQ(owner.decides, 1);
  EXPECT_TRUE(watch.expired());
}

TEST_F(MenuWidgetTest, ANegativePendingRowCountsFromTheEndAndIsScrolledIntoView) {
  auto m = make(true, 3);
  fill(*m, 10);
  m->prepare(context);
  m->pending_row() = -2;
  EXPECT_EQ(m->visible_row(), 8);  // not placed yet: row 8 of an unscrolled window
  m->prepare(context);
  EXPECT_EQ(m->grid().GetCursor(), (Cell{1, 8}));
  EXPECT_EQ(m->visible_row(), 2);  // rows 6 to 8 are shown
  // A pending scroll moves the view and keeps the cursor visible.
  m->pending_scroll = 0.0f;
  m->prepare(context);
  EXPECT_EQ(m->grid().ScrollOffset()[1], 6 * 24.0f);
}

// An owner that lays out and places the cursor itself: it hears every layout and the pending row in
// place of the menu's own placement.
struct placing_owner_t final : sorvane::widget::menu::menu_owner_t {
  void on_layout(menu2::CMenu2& grid) override { widths.push_back(grid.size[0]); }
  void on_cursor(menu2::CMenu2& grid, const Cell& cell, int row) override {
    asked.push_back({cell, row});
    grid.SetCursor(Cell{0, 0}, true);
  }
  std::vector<float> widths;
  std::vector<std::pair<Cell, int>> asked;
};

TEST_F(MenuWidgetTest, AnOwnerMayLayOutAndPlaceThePendingRowItself) {
  auto m = make(true, 3);
  placing_owner_t owner;
  m->set_owner(&owner);
  fill(*m, 10);
  m->prepare(context);
  ASSERT_FALSE(owner.widths.empty());
  EXPECT_GT(owner.widths.back(), 0.0f);
  owner.asked.clear();  // the first prepare's move to the value column went through the owner too
  m->pending_row() = -2;
  m->prepare(context);
  ASSERT_EQ(owner.asked.size(), 1u);
  EXPECT_EQ(owner.asked[0].first, (Cell{1, 8}));  // the value column, the row counted from the end
  EXPECT_EQ(owner.asked[0].second, 8);
  EXPECT_EQ(m->grid().GetCursor(), (Cell{0, 0}));  // the owner's placement, not the menu's
  m->set_owner(nullptr);
}

TEST_F(MenuWidgetTest, KeyEventsAPressedPadButtonAlsoMakesAreDropped) {
  auto m = make(false);
  m->add_item("A", CAny(std::string("a")), 0xFFFFFFFF);
  m->prepare(context);
  menu_t::pad_source() = [] {
    pad_buttons_t pad;
    pad.in_use = true;
    pad.held[0] = true;
    return pad;
  };
  menu2::CMenu2& grid = m->grid();
  EXPECT_EQ(grid.Owner()->input_hook(grid, menu2::kInputDecide, false, false, false), static_cast<menu2::Input_ID>(-1));
  step(*m);
  EXPECT_TRUE(decided.empty());
  // The same decide from the mouse is kept and performed in the input step.
  grid.Owner()->input_hook(grid, menu2::kInputDecide, false, true, false);
  step(*m);
  EXPECT_EQ(decided, (std::vector<std::string>{"  A  /a/mouse"}));
  // A query is allowed and queues nothing.
  EXPECT_EQ(grid.Owner()->input_hook(grid, menu2::kInputDown, false, true, true), menu2::kInputNone);
}

TEST_F(MenuWidgetTest, TwoColumnMenusKeepTheCursorInTheValueColumnAndPageWithLeftAndRight) {
  auto m = make(true, 3);
  fill(*m, 10);
  m->prepare(context);
  menu2::CMenu2& grid = m->grid();
  EXPECT_EQ(grid.GetCursor(), (Cell{1, 0}));  // the first prepare moved it out of the label column
  // The value went to column 1 and the current column is 0 again.
  EXPECT_EQ(grid.CurrentColumn(), 0);
  EXPECT_EQ(grid.GetItem(Cell{1, 4})->caption, "40  ");
  EXPECT_EQ(grid.GetItem(Cell{0, 4})->caption, "  Item4");

  press(*m, menu2::kInputRight);
  step(*m);
  EXPECT_EQ(grid.GetCursor(), (Cell{1, 3}));  // a page of three rows down
  press(*m, menu2::kInputLeft);
  step(*m);
  EXPECT_EQ(grid.GetCursor(), (Cell{1, 0}));
  press(*m, menu2::kInputLastColumn);
  step(*m);
  EXPECT_EQ(grid.GetCursor(), (Cell{1, 9}));
  // A cursor put into the label column goes back to the value column.
  grid.SetCursor(Cell{0, 5}, true);
  EXPECT_EQ(grid.GetCursor(), (Cell{1, 5}));
}

// The cursor bar of a two-column menu spans its row: a click on either cell of the row, the label
// as well as the value, decides that row.
TEST_F(MenuWidgetTest, AClickOnEitherCellOfATwoColumnRowDecidesIt) {
  auto m = make(true, 3);
  fill(*m, 3);
  m->prepare(context);
  menu2::CMenu2& grid = m->grid();
  ASSERT_TRUE(grid.cursorLook && grid.cursorLook->fullRow);
  grid.inFront = true;
  grid.enabled = true;
  for (const int column : {0, 1}) {
    SCOPED_TRACE(column);
    decided.clear();
    const menu2::SFloatRect r = grid.GetCellRect(Cell{column, 1});
    const int x = static_cast<int>((r.left + r.right) / 2), y = static_cast<int>((r.top + r.bottom) / 2);
    grid.Update(menu2::SInputEvent{menu2::kInputPointer, 0, x, y}, 0);
    ASSERT_EQ(grid.GetCursor(), (Cell{1, 1}));  // the pointer's row, in the value column
    grid.Update(menu2::SInputEvent{menu2::kInputMouse1, menu2::kEventPressed, x, y}, 0);
    grid.Update(menu2::SInputEvent{menu2::kInputMouse1, 0, x, y}, 0);
    for (int i = 0; i < 2; ++i) step(*m);
    EXPECT_EQ(decided, (std::vector<std::string>{"  Item1/entry 1/mouse"}));
  }
}

// An item draws in the colour of the menu's drawing state, a header (flagged dimmed, 0x1A) too:
// its own colour in the front, active menu, the selected colour in the front menu while inactive,
// the dim colour behind.
TEST_F(MenuWidgetTest, HeadersAndRowsDrawInTheColourOfTheDrawingState) {
  auto m = make(true, 3);
  fill(*m, 2);
  m->set_header("Name", 0xFF00FFFF);
  m->prepare(context);
  menu2::CMenu2& grid = m->grid();
  menu2::CMenu2Item* header = &grid.ColumnAt(0)->header;
  menu2::CMenu2Item* row = m->item_at(0);
  row->selectedColour = 0xFF102030;
  struct Case {
    const menu2::CMenu2Item* item;
    int column, row, state;
    D3DCOLOR colour;
  } const cases[] = {
      {header, 0, -1, 0, 0xFF00FFFF}, {header, 0, -1, 1, 0xFF00FFFF}, {header, 0, -1, 2, 0xFF007F7F},
      {row, 0, 0, 0, 0xFFFFFFFF},     {row, 0, 0, 1, 0xFF102030},     {row, 0, 0, 2, 0xFF7F7F7F},
  };
  for (const Case& c : cases) {
    const menu2::CMenu2::SDrawParam param{c.item, c.column, c.row, {0, 0, 10, 10}, c.state};
    EXPECT_EQ(menu2::ItemDrawColor(grid, param), c.colour) << "row " << c.row << ", state " << c.state;
  }
}

TEST_F(MenuWidgetTest, RowsOneHidesTheBarsAndMinusOneShowsEveryRow) {
  struct case_t {
    int rows, items;
    bool bars;
    float height;
  };
  for (const case_t c : {case_t{1, 5, false, 24}, case_t{-1, 5, true, 120}, case_t{3, 5, true, 72}}) {
    auto m = make(false, c.rows);
    for (int i = 0; i < c.items; ++i) m->add_item("x", CAny(std::int64_t{i}), 0xFFFFFFFF);
    m->prepare(context);
    EXPECT_EQ(m->grid().showScrollBars, c.bars) << c.rows;
    EXPECT_EQ(m->grid().size[1], c.height) << c.rows;
    // Only a one-row menu switches the bars: bars its grid turned off stay off.
    m->grid().showScrollBars = false;
    m->set_line_percent(130);
    m->prepare(context);
    EXPECT_FALSE(m->grid().showScrollBars) << c.rows;
    m->set_line_percent(120);
    // The first header makes the menu one row taller at the next prepare.
    m->set_header("Head", 0xFFFFFFFF);
    m->prepare(context);
    EXPECT_EQ(m->grid().size[1], c.height + 24) << c.rows;
  }
}

TEST_F(MenuWidgetTest, ANaNPositionIsTheScreenCentreWithTheAlignmentApplied) {
  auto m = make(false, -1, D3DXVECTOR2(kNaN, kNaN), 0);
  for (int i = 0; i < 3; ++i) m->add_item("x", CAny(std::int64_t{i}), 0xFFFFFFFF);
  EXPECT_EQ(m->position.x, 640.0f);
  EXPECT_EQ(m->position.y, 360.0f);
  m->prepare(context);
  const menu2::CMenu2& grid = m->grid();
  EXPECT_EQ(grid.position[1], 360.0f - 36.0f);  // centred: three rows of 24
  EXPECT_EQ(grid.position[0], std::nearbyint(640.0f - grid.size[0] * 0.5f));
  // Only the x axis given: y is still the centre; alignment 3 puts the top-left there.
  auto n = make(false, -1, D3DXVECTOR2(200, kNaN), 3);
  n->add_item("x", CAny(std::int64_t{0}), 0xFFFFFFFF);
  n->prepare(context);
  EXPECT_EQ(n->grid().position[0], 200.0f);
  EXPECT_EQ(n->grid().position[1], 360.0f);
}

TEST_F(MenuWidgetTest, EntriesAreOneBasedAndClearStartsAgainAtOne) {
  auto m = make(true);
  fill(*m, 3);
  EXPECT_EQ(*m->grid().GetItem(Cell{0, 0})->value.get_uint64(), 1u);
  EXPECT_EQ(*m->grid().GetItem(Cell{1, 2})->value.get_uint64(), 3u);
  EXPECT_EQ(*m->entry_of(1)->get_string(), "entry 1");
  EXPECT_EQ(m->entry_of(3), nullptr);
  EXPECT_EQ(m->entry_of(-1), nullptr);
  EXPECT_EQ(m->entry_for(nullptr), nullptr);

  // for_each_entry skips a label without an entry index and stops at the first false.
  m->item_at(1)->value = CAny(std::string("no index"));
  std::vector<std::string> seen;
  m->for_each_entry([&](const CAny& entry, menu2::CMenu2Item&, menu2::CMenu2Item* value) {
    seen.push_back(*entry.get_string() + "=" + (value ? value->caption : "-"));
    return true;
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"entry 0=0  ", "entry 2=20  "}));

  m->clear();
  EXPECT_EQ(m->entry_of(0), nullptr);
  m->add_pair("again", "1", CAny(std::string("new")), 0xFFFFFFFF);
  EXPECT_EQ(*m->grid().GetItem(Cell{0, 0})->value.get_uint64(), 1u);
  EXPECT_EQ(*m->entry_of(0)->get_string(), "new");

  // A one-column menu keeps no value items, yet its labels carry the indices.
  auto one = make(false);
  one->add_item("a", CAny(std::string("A")), 0xFFFFFFFF).add_item("b", CAny(std::string("B")), 0xFFFFFFFF);
  EXPECT_EQ(one->grid().ColumnCount(), 1);
  EXPECT_EQ(*one->entry_of(1)->get_string(), "B");
}

TEST_F(MenuWidgetTest, AColoredItemIsAHeadingLineWithoutAnEntry) {
  auto m = make(true);
  m->add_colored_item("Head", 0xFF00FFFF).add_item("row", CAny(std::int64_t{7}), 0xFFFFFFFF);
  const menu2::CMenu2Item* head = m->item_at(0);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->caption, "  Head  ");
  EXPECT_EQ(head->flags, 0x1001A);  // dimmed, not selectable, a decide on it reports no cell
  EXPECT_EQ(head->colour, 0xFF00FFFFu);
  const CAny* head_entry = m->entry_of(0);
  EXPECT_TRUE(head_entry == nullptr || head_entry->is_empty());  // deciding it decides nothing
  EXPECT_EQ(*m->entry_of(1)->get_int64(), 7);
}

TEST_F(MenuWidgetTest, SegmentedCaptionsAndEdgeColours) {
  auto m = make(true);
  m->edge_color = 0xFF102030;
  m->add_item("x`yz", CAny(std::int64_t{1}), 0xFFFFFFFF).add_item("plain", CAny(std::int64_t{2}), 0xFFFFFFFF);
  m->set_header_pair("L", "V");
  EXPECT_NE(m->item_at(0)->flags & 0x40000000, 0);
  EXPECT_EQ(m->item_at(1)->flags & 0x40000000, 0);
  EXPECT_EQ(static_cast<D3DCOLOR>(m->item_at(0)->userValue), 0xFF102030u);
  m->reset_edge_colors();
  EXPECT_EQ(static_cast<D3DCOLOR>(m->item_at(0)->userValue), 0xFF000000u);
  EXPECT_EQ(static_cast<D3DCOLOR>(m->grid().GetItem(Cell{1, 1})->userValue), 0xFF000000u);
  EXPECT_EQ(static_cast<D3DCOLOR>(m->grid().ColumnAt(1)->header.userValue), 0xFF000000u);
}

TEST_F(MenuWidgetTest, AScaledContextScalesFontRowsAndPositionAndAnIconSheetRebuildsTheFonts) {
  auto m = make(false, 3, D3DXVECTOR2(100, 50), 3);
  for (int i = 0; i < 3; ++i) m->add_item("x", CAny(std::int64_t{i}), 0xFFFFFFFF);
  D3DXMATRIX scale;
  D3DXMatrixScaling(&scale, 2.0f, 2.0f, 1.0f);
  context_t scaled;
  scaled.transform = std::make_shared<const D3DXMATRIX>(scale);
  m->prepare(scaled);
  EXPECT_EQ(m->grid().size[1], 3 * 48.0f);
  EXPECT_EQ(m->grid().position[0], 200.0f);
  EXPECT_EQ(m->grid().position[1], 100.0f);
  EXPECT_EQ(m->row_height(), 24);  // the stored row height stays in layout pixels
  const std::shared_ptr<D3DFont> font = m->grid().font;
  m->prepare(scaled);
  EXPECT_EQ(m->grid().font, font);  // nothing moved: no new font

  const auto revision = m->layout_revision;
  m->set_icon_sheet("icons");
  EXPECT_NE(m->layout_revision, revision);
  const auto after = m->layout_revision;
  m->set_icon_sheet("icons");
  EXPECT_EQ(m->layout_revision, after);
  m->prepare(scaled);
  EXPECT_NE(m->grid().font, font);
  EXPECT_EQ(m->grid().size[1], 3 * 48.0f);
}

TEST_F(MenuWidgetTest, ActivatedMenusAreDrawnByTheRootWhileTheTokenLives) {
  auto a = make(false);
  a->add_item("a", CAny(std::int64_t{1}), 0xFFFFFFFF);
  a->prepare(context);
  a->draw(context);
  EXPECT_FALSE(a->grid().visible);  // drew itself and hid again
  a->activate();
  EXPECT_TRUE(a->is_front());
  a->draw(context);
  EXPECT_TRUE(a->grid().visible);  // left for the root
  auto b = make(false);
  b->activate();
  a.reset();
  b.reset();
  EXPECT_TRUE(sorvane::widget::menu::activity_token().expired());
}

}  // namespace
