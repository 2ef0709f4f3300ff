// Widget menu rules that stand apart from the grid: the event queues (a posted decide across input
// steps and prepares, pad duplicates, consumed input), two-column folding, 1-based entries, captions
// and PackColor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu2/color/pack_color.h"
#include "widget/menu/menu_entries.h"
#include "widget/menu/menu_events.h"
#include "widget/menu/menu_input.h"

namespace {

using namespace sorvane::widget::menu;
using any::CAny;

// A grid of label items whose decide performs at the cursor row, as the grid menu's decide hook does.
struct fake_grid_t {
  struct item_t {
    std::string caption;
    CAny value;
  };
  std::vector<item_t> labels;
  int cursor = 0;
  int marks = 0;
  std::vector<menu2::Input_ID> dispatched;
  menu_events_t<fake_grid_t>* events = nullptr;

  item_t* label_at(int row) {
    return row >= 0 && row < static_cast<int>(labels.size()) ? &labels[static_cast<std::size_t>(row)] : nullptr;
  }
  const CAny& value_of(const item_t& item) { return item.value; }
  void dispatch(menu2::Input_ID id, bool, bool from_mouse) {
    dispatched.push_back(id);
    if (id == menu2::kInputDecide) events->queue_decide(true, std::make_pair(0, cursor), from_mouse);
    if (id == menu2::kInputCancel) events->queue_decide(false, std::nullopt, from_mouse);
  }
  void mark_decided() { ++marks; }
  // What the menu's prepare does with a pending row.
  void prepare() {
    if (events->pending_row != kNoRow) cursor = events->pending_row, events->pending_row = kNoRow;
  }
};

class MenuEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.events = &events;
    for (const char* caption : {"Sword", "Shield", "Potion"}) {
      fake_grid_t::item_t item{caption, {}};
      set_index_value(item.value, entries.add(CAny(std::string("entry ") + caption)));
      grid.labels.push_back(std::move(item));
    }
    events.on_decide = [this](sorvane::inputter::state_t&, fake_grid_t::item_t* label, const CAny* entry, bool mouse) {
      decided.push_back((label ? label->caption : "-") + "/" + (entry ? *entry->get_string() : "-") +
                        (mouse ? "/mouse" : ""));
    };
    events.on_cancel = [this](sorvane::inputter::state_t&, fake_grid_t::item_t* label, const CAny*, bool) {
      decided.push_back(std::string("cancel/") + (label ? label->caption : "-"));
    };
  }
  sorvane::inputter::state_t step() {
    sorvane::inputter::state_t state;
    state.fresh = 1;
    events.input(state, grid, entries);
    return state;
  }

  fake_grid_t grid;
  menu_events_t<fake_grid_t> events;
  entry_table_t entries;
  std::vector<std::string> decided;
};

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

  events.post_cancel();
  step();
  step();
  EXPECT_EQ(decided.back(), "cancel/-");  // no cell: no label and no entry
}

TEST_F(MenuEvents, PadDuplicatesAreDroppedButTheMouseIsNot) {
  pad_buttons_t pad;
  pad.in_use = true;
  pad.held[0] = true;
  EXPECT_EQ(events.queue_input(menu2::kInputDecide, false, false, false, pad), -1);
  EXPECT_TRUE(events.inputs.empty());
  EXPECT_EQ(events.queue_input(menu2::kInputDecide, false, true, false, pad), -1);
  EXPECT_EQ(events.inputs.size(), 1u);
  EXPECT_EQ(events.queue_input(menu2::kInputDown, false, false, true, pad), 0);  // a query queues nothing
  EXPECT_EQ(events.inputs.size(), 1u);
  struct Case {
    menu2::Input_ID id;
    int button;
    bool dropped;
  };
  const Case cases[] = {{menu2::kInputPageUp, 4, true},  {menu2::kInputPageDown, 5, true},
                        {menu2::kInputDecide, 3, true},  {menu2::kInputCancel, 1, true},
                        {menu2::kInputCancel, 2, true},  {menu2::kInputCancel, 0, false},
                        {menu2::kInputPageUp, 5, false}, {menu2::kInputDown, 0, false}};
  for (const Case& c : cases) {
    pad_buttons_t held;
    held.in_use = true;
    held.held[static_cast<std::size_t>(c.button)] = true;
    EXPECT_EQ(pad_duplicate(c.id, false, held), c.dropped) << c.id << " " << c.button;
    held.in_use = false;
    EXPECT_FALSE(pad_duplicate(c.id, false, held));
  }
}

TEST_F(MenuEvents, TheInputCallbackMayRewriteOrConsumeAndAStepWithoutInputDropsTheQueues) {
  events.on_input = [](sorvane::inputter::state_t&, fake_grid_t&, menu2::Input_ID& id, bool&, bool&) {
    if (id == menu2::kInputRight) id = menu2::kInputPageDown;
    return id == menu2::kInputUp;
  };
  const pad_buttons_t pad;
  events.queue_input(menu2::kInputRight, false, false, false, pad);
  events.queue_input(menu2::kInputUp, false, false, false, pad);
  const auto state = step();
  EXPECT_EQ(grid.dispatched, (std::vector<menu2::Input_ID>{menu2::kInputPageDown, menu2::kInputUp}));
  EXPECT_EQ(state.fresh, 0);

  events.queue_input(menu2::kInputDecide, false, false, false, pad);
  events.queue_decide(true, std::make_pair(0, 1), false);
  sorvane::inputter::state_t idle;
  events.input(idle, grid, entries);
  EXPECT_TRUE(events.inputs.empty());
  EXPECT_TRUE(events.decides.empty());
  EXPECT_TRUE(decided.empty());

  // Without decide and cancel callbacks queued decides are discarded and nothing is consumed.
  events.on_input = nullptr;
  events.on_decide = nullptr;
  events.on_cancel = nullptr;
  events.queue_input(menu2::kInputDown, false, false, false, pad);
  EXPECT_EQ(step().fresh, 1);
}

TEST(MenuInput, TwoColumnMenusFoldLeftAndRightIntoPaging) {
  const std::pair<menu2::Input_ID, menu2::Input_ID> cases[] = {
      {menu2::kInputLeft, menu2::kInputPageUp},     {menu2::kInputPageLeft, menu2::kInputPageUp},
      {menu2::kInputRight, menu2::kInputPageDown},  {menu2::kInputPageRight, menu2::kInputPageDown},
      {menu2::kInputFirstColumn, menu2::kInputTop}, {menu2::kInputLastColumn, menu2::kInputBottom},
      {menu2::kInputUp, menu2::kInputNone},         {menu2::kInputDecide, menu2::kInputNone}};
  for (const auto& [in, out] : cases) EXPECT_EQ(fold_direction(in), out) << in;
}

TEST(MenuEntries, EntriesAreOneBasedAndItemValuesKeepTheirIntegerKind) {
  entry_table_t entries;
  EXPECT_EQ(entries.add(CAny("a")), 1);
  EXPECT_EQ(entries.add(CAny("b")), 2);
  EXPECT_EQ(entries.at(0), nullptr);
  EXPECT_EQ(entries.at(3), nullptr);
  EXPECT_EQ(*entries.at(2)->get_string(), "b");

  CAny signed_value(std::int64_t{-5}), empty, text("x");
  set_index_value(signed_value, 2);
  set_index_value(empty, 1);
  set_index_value(text, 2);
  EXPECT_EQ(signed_value.kind(), CAny::KIND_INT64);
  EXPECT_EQ(empty.kind(), CAny::KIND_UINT64);
  EXPECT_EQ(text.kind(), CAny::KIND_UINT64);
  EXPECT_EQ(*entry_for(entries, signed_value)->get_string(), "b");
  EXPECT_EQ(entry_for(entries, CAny("1")), nullptr);  // no integer kind: no entry
  EXPECT_EQ(entry_for(entries, CAny(std::int64_t{9})), nullptr);

  entries.clear();
  EXPECT_EQ(entries.at(1), nullptr);
  EXPECT_EQ(entries.add(CAny("c")), 1);
}

TEST(MenuEntries, BackQuotesMarkAndSplitSegmentedCaptions) {
  EXPECT_EQ(caption_flags(0x10000, "x`yz"), 0x40010000u);
  EXPECT_EQ(caption_flags(0x40010000, "plain"), 0x10000u);
  EXPECT_EQ(caption_segments("x`yz"), (std::vector<std::string>{"x", "  yz"}));
  EXPECT_EQ(caption_segments("{3}`Item`"), (std::vector<std::string>{"{3}", "  Item", "  "}));
  // 0x60 as the second byte of a double-byte character is no back quote.
  const std::string wide = "\x83\x60\x83\x60";
  EXPECT_EQ(caption_flags(0, wide), 0u);
  EXPECT_EQ(caption_segments(wide), std::vector<std::string>{wide});
}

TEST(PackColor, PartsOutsideTheByteRangeBecome255) {
  EXPECT_EQ(menu2::PackColor(300, -1, 128, 64), 0x40FFFF80u);
  EXPECT_EQ(menu2::PackColor(1, 2, 3, 4), 0x04010203u);
  EXPECT_EQ(menu2::PackColor(0, 255, 256, -255), 0xFF00FFFFu);
}

}  // namespace
