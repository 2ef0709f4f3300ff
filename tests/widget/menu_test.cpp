// Widget menu rules that stand apart from the grid: the event queues (a posted decide across input
// steps and prepares, pad duplicates, consumed input), two-column folding, 1-based entries, captions
// and PackColor.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "menu2/color/pack_color.h"
#include "menu2/grid/grid_item.h"
#include "widget/menu/menu_entries.h"
#include "widget/menu/menu_events.h"
#include "widget/menu/menu_input.h"
#include "widget/menu/menu_layout.h"
#include "widget/menu/menu_rows.h"

namespace {

using namespace sorvane::widget::menu;
using any::CAny;

// NaN stands for a coordinate that was not given. It compares unequal to everything, itself
// included, so it has to be detected as NaN and not with ==.
float widget_nan() { return std::numeric_limits<float>::quiet_NaN(); }

// A grid of label items whose decide performs at the cursor row, as the grid menu's decide hook does.
struct fake_grid_t {
  using item_t = menu2::CMenu2Item;
  // The row number is the index here, and label_at hands out pointers into this vector, so adding
  // a label may leave earlier pointers dangling.
  std::vector<item_t> labels;
  int cursor = 0;
  // Counts the mark_decided calls, so a test can tell one performed decide from a repeated one.
  int marks = 0;
  bool moves = false;
  std::vector<menu2::Input_ID> dispatched;
  // Must be set before the first decide or cancel is dispatched, since dispatch uses it without a
  // null check; SetUp does so.
  menu_events_t<fake_grid_t>* events = nullptr;

  // Gives null for a row outside the labels. The test for a negative row comes first, because the
  // cast to size_t would turn -1 into a huge index.
  item_t* label_at(int row) {
    return row >= 0 && row < static_cast<int>(labels.size()) ? &labels[static_cast<std::size_t>(row)] : nullptr;
  }
  const std::int64_t* index_of(const item_t& item) { return item.ValuePointer(); }
  // A move reports whether the cursor moved (`moves`); a decide or cancel reports false.
  bool dispatch(menu2::Input_ID id, bool, bool from_mouse) {
    // Recorded before anything else, so the list shows the id as it arrives here, after the
    // owner's input callback may have rewritten it.
    dispatched.push_back(id);
    // The cell is taken from the cursor at the moment of dispatch. A decide meant for a certain
    // row therefore needs the cursor placed there first.
    if (id == menu2::kInputDecide) events->queue_decide(true, std::make_pair(0, cursor), from_mouse);
    // A cancel carries no cell, which is why the owner later gets a null label for it.
    if (id == menu2::kInputCancel) events->queue_decide(false, std::nullopt, from_mouse);
    return moves && id != menu2::kInputDecide && id != menu2::kInputCancel;
  }
  void mark_decided() { ++marks; }
  void after_input() {}
  // What the menu's prepare does with a pending row.
  void prepare() {
    // The comma keeps both assignments under the if. Resetting to kNoRow matters as much as moving
    // the cursor: a posted decide waits as long as the row is still pending.
    if (events->pending_row != kNoRow) cursor = events->pending_row, events->pending_row = kNoRow;
  }
};

// The fixture is its own menu owner: the queues call back into it, and the tests read the outcome
// from `decided`. Grid and queues point at each other, so SetUp has to link them before any step.
class MenuEvents : public ::testing::Test, public menu_events_owner_t<fake_grid_t> {
 protected:
  void SetUp() override {
    grid.events = &events;
    for (const char* caption : {"Sword", "Shield", "Potion"}) {
      fake_grid_t::item_t item(0, caption, CAny());
      // The table numbers entries from 1, so rows 0, 1 and 2 carry the indices 1, 2 and 3.
      // Deciding row 2 looks up index 3 and finds "entry Potion".
      item.SetIndexValue(entries.add(CAny(std::string("entry ") + caption)));
      grid.labels.push_back(std::move(item));
    }
    events.owner = this;
  }
  // The owner: decides and cancels are written down; input goes to `input_rule` when a test sets one.
  bool on_input(sorvane::inputter::state_t& state, fake_grid_t& g, menu2::Input_ID& id, bool& repeat,
                bool& from_mouse) override {
    // Without a rule the answer is false, so the input is not consumed by the owner. The
    // references let a rule change the id before the grid sees it.
    return input_rule ? input_rule(state, g, id, repeat, from_mouse) : false;
  }
  // Writes "label/entry", with "/mouse" added for the mouse and "-" for a null label or entry. The
  // entry has to hold a string, as the result of get_string is dereferenced.
  void on_decide(sorvane::inputter::state_t&, fake_grid_t::item_t* label, const CAny* entry, bool mouse) override {
    decided.push_back((label ? label->caption : "-") + "/" + (entry ? *entry->get_string() : "-") +
                      (mouse ? "/mouse" : ""));
  }
  void on_cancel(sorvane::inputter::state_t&, fake_grid_t::item_t* label, const CAny*, bool) override {
    decided.push_back(std::string("cancel/") + (label ? label->caption : "-"));
  }
  // Runs one input step with fresh input and returns the state: fresh still 1 means that nothing
  // consumed it, 0 that something did. It does not prepare the grid; tests do that themselves to
  // control the order.
  sorvane::inputter::state_t step() {
    sorvane::inputter::state_t state;
    state.fresh = 1;
    events.input(state, grid, entries);
    return state;
  }

  std::function<bool(sorvane::inputter::state_t&, fake_grid_t&, menu2::Input_ID&, bool&, bool&)> input_rule;
  fake_grid_t grid;
  menu_events_t<fake_grid_t> events;
  entry_table_t entries;
  std::vector<std::string> decided;
};

// A posted decide passes through three stages: its row becomes pending, a prepare places the
// cursor and clears the row, then one step queues the input and the next performs it. Deciding
// earlier would hit the row the cursor was on before.
TEST_F(MenuEvents, APostedDecidePutsTheCursorFirstAndIsPerformedInALaterStep) {
  events.post_decide(2);
  step();
  EXPECT_EQ(events.pending_row, 2);
  step();  // the prepare has not placed the cursor yet: the decide waits
  EXPECT_TRUE(events.inputs.empty());
  grid.prepare();
  EXPECT_EQ(grid.cursor, 2);
  step();  // moves the decide into the input queue
  EXPECT_TRUE(decided.empty());
  const auto state = step();
  EXPECT_EQ(decided, std::vector<std::string>{"Potion/entry Potion"});
  EXPECT_EQ(state.fresh, 0);  // consumed: later input nodes see nothing
  EXPECT_EQ(grid.marks, 1);
  EXPECT_TRUE(events.posted.empty());

  // A cancel has no row to place, so two steps without a prepare are enough: one to queue it, one
  // to perform it.
  events.post_cancel();
  step();
  step();
  EXPECT_EQ(decided.back(), "cancel/-");  // no cell: no label and no entry
}

TEST_F(MenuEvents, PadDuplicatesAreDroppedButTheMouseIsNot) {
  pad_buttons_t pad;
  pad.in_use = true;
  pad.held[0] = true;
  // Button 0 is held on a pad in use, so the key's decide counts as a duplicate and is not queued.
  EXPECT_EQ(events.queue_input(menu2::kInputDecide, false, false, false, pad), -1);
  EXPECT_TRUE(events.inputs.empty());
  // The third argument marks the mouse, which skips the duplicate test. The result is -1 here as
  // well, so only the queue size tells a kept input from a dropped one.
  EXPECT_EQ(events.queue_input(menu2::kInputDecide, false, true, false, pad), -1);
  EXPECT_EQ(events.inputs.size(), 1u);
  EXPECT_EQ(events.queue_input(menu2::kInputDown, false, false, true, pad), 0);  // a query queues nothing
  EXPECT_EQ(events.inputs.size(), 1u);
  struct Case {
    menu2::Input_ID id;
    int button;
    bool dropped;
  };
  // Decide is matched by button 3 as well as 0, and cancel by 1 or 2. The last three cases hold a
  // button that does not belong to the input, so it is kept.
  const Case cases[] = {{menu2::kInputPageUp, 4, true},  {menu2::kInputPageDown, 5, true},
                        {menu2::kInputDecide, 3, true},  {menu2::kInputCancel, 1, true},
                        {menu2::kInputCancel, 2, true},  {menu2::kInputCancel, 0, false},
                        {menu2::kInputPageUp, 5, false}, {menu2::kInputDown, 0, false}};
  for (const Case& c : cases) {
    pad_buttons_t held;
    held.in_use = true;
    held.held[static_cast<std::size_t>(c.button)] = true;
    EXPECT_EQ(pad_duplicate(c.id, false, held), c.dropped) << c.id << " " << c.button;
    // The button stays held, yet a pad that is not in use drops nothing.
    held.in_use = false;
    EXPECT_FALSE(pad_duplicate(c.id, false, held));
  }
}

TEST_F(MenuEvents, TheInputCallbackMayRewriteOrConsumeAndAStepWithoutInputDropsTheQueues) {
  // The second test sees the id after the rewrite: a right becomes a page down and returns false,
  // while an up returns true and consumes the input.
  input_rule = [](sorvane::inputter::state_t&, fake_grid_t&, menu2::Input_ID& id, bool&, bool&) {
    if (id == menu2::kInputRight) id = menu2::kInputPageDown;
    return id == menu2::kInputUp;
  };
  const pad_buttons_t pad;
  events.queue_input(menu2::kInputRight, false, false, false, pad);
  events.queue_input(menu2::kInputUp, false, false, false, pad);
  const auto state = step();
  // The up reaches the grid too, although the rule returned true for it; consuming concerns the
  // step's state, not the dispatch.
  EXPECT_EQ(grid.dispatched, (std::vector<menu2::Input_ID>{menu2::kInputPageDown, menu2::kInputUp}));
  // The grid reported no move for either input, so it is the rule's true that clears fresh.
  EXPECT_EQ(state.fresh, 0);

  events.queue_input(menu2::kInputDecide, false, false, false, pad);
  events.queue_decide(true, std::make_pair(0, 1), false);
  // Unlike in step(), fresh is not set, so both queues are emptied without a decide reaching the
  // owner.
  sorvane::inputter::state_t idle;
  events.input(idle, grid, entries);
  EXPECT_TRUE(events.inputs.empty());
  EXPECT_TRUE(events.decides.empty());
  EXPECT_TRUE(decided.empty());

  // Without an owner queued decides are discarded: only what the grid performed consumes.
  events.owner = nullptr;
  events.queue_input(menu2::kInputDown, false, false, false, pad);
  EXPECT_EQ(step().fresh, 1);
  grid.moves = true;
  events.queue_input(menu2::kInputDown, false, false, false, pad);
  EXPECT_EQ(step().fresh, 0);
}

TEST(MenuInput, TwoColumnMenusFoldLeftAndRightIntoPaging) {
  // Sideways inputs turn into vertical ones: left pages up, right pages down, and the first and
  // last column become top and bottom. The Keep inputs give kInputNone, and so do inputs with
  // nothing to fold, such as up.
  const std::pair<menu2::Input_ID, menu2::Input_ID> cases[] = {
      {menu2::kInputLeft, menu2::kInputPageUp},     {menu2::kInputPageLeft, menu2::kInputPageUp},
      {menu2::kInputRight, menu2::kInputPageDown},  {menu2::kInputPageRight, menu2::kInputPageDown},
      {menu2::kInputLeftKeep, menu2::kInputNone},   {menu2::kInputRightKeep, menu2::kInputNone},
      {menu2::kInputFirstColumn, menu2::kInputTop}, {menu2::kInputLastColumn, menu2::kInputBottom},
      {menu2::kInputUp, menu2::kInputNone},         {menu2::kInputDecide, menu2::kInputNone}};
  for (const auto& [in, out] : cases) EXPECT_EQ(fold_direction(in), out) << in;
}

TEST(MenuEntries, EntriesAreOneBasedAndItemValuesKeepTheirIntegerKind) {
  entry_table_t entries;
  EXPECT_EQ(entries.add(CAny("a")), 1);
  EXPECT_EQ(entries.add(CAny("b")), 2);
  // Index 0 is never an entry, and with two entries 3 is the first index past the end; both give
  // null.
  EXPECT_EQ(entries.at(0), nullptr);
  EXPECT_EQ(entries.at(3), nullptr);
  EXPECT_EQ(*entries.at(2)->get_string(), "b");

  using menu2::CMenu2Item;
  CMenu2Item signed_item(0, "", CAny(std::int64_t{-5})), empty, text(0, "", CAny("x"));
  signed_item.SetIndexValue(2);
  empty.SetIndexValue(1);
  text.SetIndexValue(2);
  // Writing the index keeps a signed item signed, while an empty or text value becomes unsigned.
  // Lookups therefore have to accept both kinds.
  EXPECT_EQ(signed_item.value.kind(), CAny::KIND_INT64);
  EXPECT_EQ(empty.value.kind(), CAny::KIND_UINT64);
  EXPECT_EQ(text.value.kind(), CAny::KIND_UINT64);
  EXPECT_EQ(*entry_for(entries, signed_item.ValuePointer())->get_string(), "b");
  EXPECT_EQ(*entry_for(entries, text.ValuePointer())->get_string(), "b");
  // No integer kind, an index past the table or one too large for a signed index: no entry.
  EXPECT_EQ(entry_for(entries, CMenu2Item(0, "", CAny("1")).ValuePointer()), nullptr);
  EXPECT_EQ(entry_for(entries, CMenu2Item(0, "", CAny(std::int64_t{9})).ValuePointer()), nullptr);
  // Read as a signed 64-bit number this value is negative, so a check against the table's upper
  // end alone would let it through.
  EXPECT_EQ(entry_for(entries, CMenu2Item(0, "", CAny(std::uint64_t{0x8000000000000001u})).ValuePointer()), nullptr);

  entries.clear();
  EXPECT_EQ(entries.at(1), nullptr);
  // Numbering restarts at 1 after a clear, so an item still holding an old index would now find
  // the new entry.
  EXPECT_EQ(entries.add(CAny("c")), 1);
}

TEST(MenuEntries, BackQuotesMarkAndSplitSegmentedCaptions) {
  // The bit 0x40000000 follows the caption: it is set when there is a back quote and removed when
  // there is none, while the other bits, here 0x10000, stay.
  EXPECT_EQ(caption_flags(0x10000, "x`yz"), 0x40010000u);
  EXPECT_EQ(caption_flags(0x40010000, "plain"), 0x10000u);
  EXPECT_EQ(caption_segments("x`yz"), (std::vector<std::string>{"x", "  yz"}));
  // Segments after the first get two leading spaces. A back quote at the very end still opens a
  // segment, which is empty apart from those spaces.
  EXPECT_EQ(caption_segments("{3}`Item`"), (std::vector<std::string>{"{3}", "  Item", "  "}));
  // 0x60 as the second byte of a double-byte character is no back quote.
  const std::string wide = "\x83\x60\x83\x60";
  EXPECT_EQ(caption_flags(0, wide), 0u);
  EXPECT_EQ(caption_segments(wide), std::vector<std::string>{wide});
}

TEST(PackColor, PartsOutsideTheByteRangeBecome255) {
  // The arguments are red, green, blue, alpha, and alpha lands in the top byte. A negative part
  // becomes 255 and not 0: 300 and -1 both give FF, 128 gives 80 and 64 gives 40.
  EXPECT_EQ(menu2::PackColor(300, -1, 128, 64), 0x40FFFF80u);
  EXPECT_EQ(menu2::PackColor(1, 2, 3, 4), 0x04010203u);
  EXPECT_EQ(menu2::PackColor(0, 255, 256, -255), 0xFF00FFFFu);
}

TEST(MenuRows, BuildersPadCaptionsAndSetPlacementModes) {
  struct Case {
    row_spec_t row;
    std::uint32_t label_flags;
    std::string label;
    std::uint32_t value_flags;
    std::string value;
    // True when the value cell carries no colour of its own.
    bool value_default_colour;
  };
  // Mode 0 sets 0x10000 and pads both sides, mode 1 sets 0x20000, and mode 2 sets neither; both of
  // these pad the left side only. Headers add 0x1A. Flags given by the caller, such as 0x4, go to
  // the value cell as well as the label.
  const Case cases[] = {
      {item_row("Sword", 0xFF112233, 0x4), 0x10004, "  Sword  ", 0x4, "", true},
      {item_row_ex(0, "Sword", 0xFF112233, 0), 0x10000, "  Sword  ", 0, "", true},
      {item_row_ex(1, "Sword", 0xFF112233, 0), 0x20000, "  Sword", 0, "", true},
      {item_row_ex(2, "Sword", 0xFF112233, 0x8), 0x8, "  Sword", 0x8, "", true},
      {pair_row("Power", "12", 0xFF112233), 0, "  Power", 0x20000, "12  ", false},
      {number_pair_row("Count"), 0, "  Count", 0x20000, "-1  ", false},
      {header_row("Items", 0xFF445566), 0x1001A, "  Items  ", 0, "", true},
      {header_mode_row(1, "Items"), 0x2001A, "  Items", 0, "", true},
      {header_mode_row(2, "Items"), 0x1A, "  Items", 0, "", true},
      {header_pair_row("Name", "Value"), 0x1A, "  Name", 0x2001A, "Value  ", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.row.label.flags, c.label_flags) << c.label;
    EXPECT_EQ(c.row.label.caption, c.label);
    EXPECT_EQ(c.row.value.flags, c.value_flags) << c.label;
    EXPECT_EQ(c.row.value.caption, c.value) << c.label;
    EXPECT_EQ(!c.row.value.color.has_value(), c.value_default_colour) << c.label;
  }
  EXPECT_EQ(header_mode_row(0, "Items").label.color, 0xFF00FFFFu);
  EXPECT_EQ(number_pair_row("Count").value.color, 0xFFFFFFFFu);
}

TEST(MenuLayout, RowsHeightsAndPlacement) {
  // Rows 1 hides the scroll bars; rows -1 shows every label; a header adds a row of height.
  layout_in_t one;
  one.font_size = 20;
  one.rows = 1;
  one.label_count = 7;
  layout_out_t out = lay_out(one);
  // The font size of 20 gives a row of 24, which is 120 percent, as no line percentage is set
  // here.
  EXPECT_EQ(out.scaled_row, 24);
  EXPECT_FALSE(out.scroll_bars);
  EXPECT_EQ(out.height, 24.0f);
  layout_in_t all = one;
  all.rows = -1;
  all.headers = true;
  all.scale_y = 1.5f;
  all.line_percent = 140;
  out = lay_out(all);
  EXPECT_EQ(out.font, 30);
  // The row height is unscaled, 20 × 140 / 100 = 28, and the scaled row is 28 × 1.5 = 42. Seven
  // labels and the header make eight rows of 42, or 336.
  EXPECT_EQ(out.row_height, 28);
  EXPECT_EQ(out.scaled_row, 42);
  EXPECT_EQ(out.rows, 7);
  EXPECT_TRUE(out.scroll_bars);
  EXPECT_EQ(out.height, 42.0f * 8);
  EXPECT_EQ(out.value_offset_y, 3.0f);
  layout_in_t tiny = one;
  tiny.scale_y = 0.01f;
  // 20 × 0.01 is 0.2, which would leave no font at all, so the size does not go below 1.
  EXPECT_EQ(lay_out(tiny).font, 1);

  // Each axis is replaced on its own: the missing x becomes 640, while the given y of 100 stays.
  const D3DXVECTOR2 centre = default_position(D3DXVECTOR2(widget_nan(), 100));
  EXPECT_EQ(centre.x, 640.0f);
  EXPECT_EQ(centre.y, 100.0f);
  EXPECT_EQ(default_position(D3DXVECTOR2(widget_nan(), widget_nan())).y, 360.0f);
  struct Case {
    int h, v;
    float x, y;
  };
  // The box is 100 × 40. Alignment 0 takes off half of it (640 - 50 = 590, 360 - 20 = 340) and 1
  // all of it (540, 320). A vertical 2 acts like 1, but a horizontal 2 leaves x at 640, as -1
  // does.
  const Case cases[] = {{0, 0, 590, 340}, {1, 1, 540, 320}, {1, 2, 540, 320}, {-1, -1, 640, 360}, {2, 3, 640, 360}};
  for (const Case& c : cases) {
    const D3DXVECTOR2 at = place(D3DXVECTOR2(640, 360), c.h, c.v, 100, 40);
    EXPECT_EQ(at.x, c.x) << c.h;
    EXPECT_EQ(at.y, c.y) << c.v;
  }
  EXPECT_EQ(place(D3DXVECTOR2(640, 360), 0, 0, 101, 41).x, 590.0f);  // 589.5 rounds to the even 590
}

}  // namespace
