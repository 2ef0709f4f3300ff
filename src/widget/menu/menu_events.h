// The event queues of a widget menu. The grid menu's own input and decide hooks only queue what
// happened; the menu performs the queued events in its core's input step, where the menu's owner
// (menu_events_owner_t) may see, change or consume them, and hears each decide and cancel with the
// chosen row's label item and entry. The owner can also post a decide (with a row) or a cancel: a
// posted row first becomes the pending cursor row, which the next prepare puts the cursor on, and
// the event itself is performed in a later input step.
//
// Grid is the menu's view of its grid menu:
//   item_t                                  the item type
//   item_t* label_at(int row)               the label item of a row, null when out of range
//   const std::int64_t* index_of(const item_t&)   the entry index the item holds, null for none
//   bool dispatch(menu2::Input_ID, bool repeat, bool from_mouse)   true when the grid performed it
//   void mark_decided()                     (the grid's decide marks)
//   void after_input()                      after an input and the decides it queued were read
#pragma once

#include <climits>
#include <deque>
#include <optional>
#include <utility>

#include "core/scene/inputter.h"
#include "menu2/widget/input_event.h"
#include "widget/menu/menu_entries.h"
#include "widget/menu/menu_input.h"

namespace sorvane::widget::menu {

inline constexpr int kNoRow = INT_MIN;

// What the owner of a widget menu hears of its events; each default does nothing. A menu without an
// owner drops its decides and cancels and leaves the input unconsumed. The menu holds its owner as a
// plain pointer: an owner that can end before its menu takes itself off in its destructor; one that
// a call may end holds itself for the length of that call.
template <class Grid>
class menu_events_owner_t {
 public:
  using item_t = typename Grid::item_t;
  // An input event before it is performed: true consumes the step's input; a non-zero id left in
  // `id` replaces the event's, and the repeat flag left is used.
  virtual bool on_input(inputter::state_t& state, Grid& grid, menu2::Input_ID& id, bool& repeat, bool& from_mouse);
  // A decide or a cancel: the row's label item (null out of range) and its entry (null without one).
  virtual void on_decide(inputter::state_t& state, item_t* label, const any::CAny* entry, bool from_mouse);
  virtual void on_cancel(inputter::state_t& state, item_t* label, const any::CAny* entry, bool from_mouse);

 protected:
  menu_events_owner_t() = default;
  menu_events_owner_t(const menu_events_owner_t&) = default;
  menu_events_owner_t& operator=(const menu_events_owner_t&) = default;
  // Owners are never destroyed through this interface.
  ~menu_events_owner_t() = default;
};

template <class Grid>
bool menu_events_owner_t<Grid>::on_input(inputter::state_t&, Grid&, menu2::Input_ID&, bool&, bool&) {
  return false;
}

template <class Grid>
void menu_events_owner_t<Grid>::on_decide(inputter::state_t&, item_t*, const any::CAny*, bool) {}

template <class Grid>
void menu_events_owner_t<Grid>::on_cancel(inputter::state_t&, item_t*, const any::CAny*, bool) {}

template <class Grid>
class menu_events_t {
 public:
  using item_t = typename Grid::item_t;
  using owner_t = menu_events_owner_t<Grid>;

  struct input_event_t {
    menu2::Input_ID id;
    bool repeat;
    bool from_mouse;
  };
  struct decide_event_t {
    bool decide;
    int column;
    int row;
    bool from_mouse;
  };
  struct posted_event_t {
    menu2::Input_ID id;
    bool repeat;
    bool from_mouse;
    int row;
  };

  // The grid's input hook: -1 (performed nothing now) after dropping a pad duplicate or queueing the
  // event; 0 for a query (a step of the thumb drag is allowed).
  int queue_input(menu2::Input_ID id, bool repeat, bool from_mouse, bool query, const pad_buttons_t& pad) {
    if (pad_duplicate(id, from_mouse, pad)) return -1;
    if (query) return 0;
    inputs.push_back({id, repeat, from_mouse});
    return -1;
  }

  // The grid's decide hook; no cell gives column and row -1.
  void queue_decide(bool decide, std::optional<std::pair<int, int>> cell, bool from_mouse) {
    decides.push_back({decide, cell ? cell->first : -1, cell ? cell->second : -1, from_mouse});
  }

  void post_decide(int row) { posted.push_back({menu2::kInputDecide, false, false, row}); }
  void post_cancel() { posted.push_back({menu2::kInputCancel, false, false, kNoRow}); }

  // The input step.
  void input(inputter::state_t& state, Grid& grid, const entry_table_t& entries) {
    if (state.fresh == 0) {
      inputs.clear();
      decides.clear();
      return;
    }
    if (!inputs.empty()) {
      bool consumed = run_decides(state, grid, entries);
      while (!inputs.empty()) {
        input_event_t event = inputs.front();
        inputs.pop_front();
        if (owner) {
          menu2::Input_ID id = event.id;
          bool repeat = event.repeat, from_mouse = event.from_mouse;
          if (owner->on_input(state, grid, id, repeat, from_mouse)) consumed = true;
          if (id != menu2::kInputNone) event.id = id;
          event.repeat = repeat;
        }
        if (grid.dispatch(event.id, event.repeat, event.from_mouse)) consumed = true;
        // A decide reads the row it was queued with before the grid follows its cursor, which may
        // show other rows there.
        if (run_decides(state, grid, entries)) consumed = true;
        grid.after_input();
      }
      if (consumed) state.fresh = 0;
      return;
    }
    if (posted.empty()) return;
    posted_event_t& event = posted.front();
    if (event.row != kNoRow) {
      pending_row = event.row;
      event.row = kNoRow;
    } else if (pending_row == kNoRow) {
      inputs.push_back({event.id, event.repeat, event.from_mouse});
      posted.pop_front();
    }
  }

  // Passes the queued decides and cancels to the owner; true when the menu has one.
  bool run_decides(inputter::state_t& state, Grid& grid, const entry_table_t& entries) {
    if (!owner) {
      decides.clear();
      return false;
    }
    while (!decides.empty()) {
      const decide_event_t event = decides.front();
      decides.pop_front();
      // Read for each event: a call may take the owner off, and it then hears no more.
      owner_t* const to = owner;
      if (!to) continue;
      grid.mark_decided();
      item_t* label = grid.label_at(event.row);
      const any::CAny* entry = label ? entry_for(entries, grid.index_of(*label)) : nullptr;
      if (event.decide)
        to->on_decide(state, label, entry, event.from_mouse);
      else
        to->on_cancel(state, label, entry, event.from_mouse);
    }
    return true;
  }

  owner_t* owner = nullptr;  // not owned
  int pending_row = kNoRow;  // taken by the menu's prepare, which puts the cursor there
  std::deque<input_event_t> inputs;
  std::deque<decide_event_t> decides;
  std::deque<posted_event_t> posted;
};

}  // namespace sorvane::widget::menu
