/*
 * Lays out a grid whose cells each carry a datum (kind, row, state) and turns input on them into
 * changes of pending, the state the whole screen is computed from. Keys pass filter_input first:
 * some steps run there at once, while others join the grid's own decides in events, which input
 * empties in the input step. Each change of pending goes through step and refresh, which rewrites
 * the captions, colours and datums, so a later check reads the new state from the cells. Nothing
 * is saved until OK leads through the question, answer and commit to apply.
 */
#include "camp/distribute_menu.h"

#include <cmath>
#include <string>

#include "app/settings/main_settings.h"
#include "app/shell/screen_geometry.h"
#include "battle/interface/msgbox.h"
#include "camp/balloon_viewer.h"
#include "camp/camp_sounds.h"
#include "camp/item_list.h"
#include "camp/solid_flash.h"
#include "camp/system.h"
#include "camp/text_formats.h"
#include "camp/valet_changes.h"
#include "camp/valet_panels.h"
#include "camp/youkon_menu.h"
#include "camp/youkon_viewer.h"
#include "core/numbers.h"
#include "core/printf.h"
#include "data/bt_config.h"
#include "data/state/game_variables.h"
#include "data/valets/valets.h"
#include "data/valets/youkon.h"

namespace sorvane::camp {

namespace {

// On a kind row column 1 holds the label, columns 3 to 5 the add side and columns 6 to 8 the
// take-back side; columns 0 and 2 are blank. Columns 4 and 7 are the middles of the two sides and
// carry their captions.
constexpr int kColumns = 9;
constexpr int kKindRows = 3;
constexpr int kOkRow = 3;
constexpr int kCloseRowIndex = 4;
constexpr int kStep = 5;
constexpr int kAddColumn = 4;
constexpr int kTakeColumn = 7;

// The order of the kinds counts: input re-reads the state of kinds 1 to 3 as a range, and focus
// takes every kind above 2 for a row with the plain cursor.
constexpr int kTakeBackKind = 1;
constexpr int kAddKind = 2;
constexpr int kOkKind = 3;
constexpr int kCloseKind = 4;

// Indexed by row; the kind of a row is the row plus 1, which is also its index in pending and in
// the valet's values.
constexpr std::array<int, kKindRows> kLabels = {246, 247, 248};
constexpr int kAddCaption = 23;
constexpr int kTakeCaption = 24;
constexpr int kOkCaption = 73;
constexpr int kQuestion = 207;
constexpr int kMoneyShort = 154;
// The notices of the reasons 1 to 5.
constexpr int kFirstReasonText = 214;
// The state of an OK cell while no step is pending. As reason 5 it gives the notice 214 + 5 - 1 =
// 218.
constexpr int kNothingToConfirm = 5;

constexpr D3DCOLOR kAddColour = 0xFF6AB5FF;
constexpr D3DCOLOR kTakeColour = 0xFFFF796A;
constexpr D3DCOLOR kGrey = 0xFF808080;
constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kValueDim = 0xFF7F7F7F;
constexpr D3DCOLOR kYellow = 0xFFFFFF00;
constexpr D3DCOLOR kCaption = 0xFF00FFFF;
constexpr D3DCOLOR kEdge = 0xFF000000;

constexpr int kHeaderFlags = 0x1A;
constexpr int kTotalFlags = 0x2001A;
constexpr int kLabelFlags = 0x18;
constexpr int kCellFlags = 0x10000;
constexpr int kValueFlags = 0x20000;
constexpr int kBlankFlags = 0x20018;

// The summary box stands a little left of the centre.
constexpr float kSummaryShift = -0.075f;
// What filter_input returns for an input it has dealt with or refuses, so that the grid does not
// move or decide on it as well.
constexpr menu2::Input_ID kDropped = static_cast<menu2::Input_ID>(-1);

constexpr std::array<int, 4> kNoSteps{};

// Also false for row -1, which the datums of OK and of a cancel carry.
bool is_kind_row(int row) { return row >= 0 && row < kKindRows; }

bool cursor_auto_move() { return settings::MainSettingValues().GetInt("CursorAutoMove") != 0; }

// The edge colour travels in the item's userValue, cast to int.
menu2::CMenu2Item make_cell(int flags, std::string caption, D3DCOLOR colour, const any::CAny& value, D3DCOLOR edge) {
  menu2::CMenu2Item item(flags, std::move(caption), colour, value);
  item.userValue = static_cast<int>(edge);
  return item;
}

// Appends to the end of one column. Columns grow independently, so an item's row is the number of
// items its column already holds.
void put(menu2::CMenu2& grid, int column, menu2::CMenu2Item&& item) {
  grid.SelectColumn(column);
  grid.Items().push_back(std::move(item));
}

void set_colours(menu2::CMenu2Item& item, D3DCOLOR colour, D3DCOLOR selected, D3DCOLOR dim) {
  // Touch marks the item as changed, so it is left out when all three colours already match;
  // refresh passes here for every kind row each time it runs.
  if (item.colour == colour && item.selectedColour == selected && item.dimColour == dim) return;
  item.colour = colour;
  item.selectedColour = selected;
  item.dimColour = dim;
  item.Touch();
}

void set_caption(menu2::CMenu2Item& item, const std::string& caption) {
  if (item.caption == caption) return;
  item.caption = caption;
  item.Touch();
}

// The column a step of a kind row's cell puts the cursor in after it (add: 5, take back: 6).
int column_after(int kind) { return kind == kAddKind ? kAddColumn + 1 : kTakeColumn - 1; }

}  // namespace

bool distribute_layout_hook(menu2::CMenu2& grid, double scale) {
  // One cell is rounded before the multiplication, so that all nine get the same whole width: at a
  // scale of 1.5 a cell is 45 wide and the grid 405.
  const float w = round_half_even(static_cast<float>(scale) * 30.000002f) * static_cast<float>(kColumns);
  // A height that is still NaN counts as a change even if the width fits, so such a grid is marked
  // for layout too.
  if (w == grid.size[0] && !std::isnan(grid.size[1])) return false;
  grid.size[0] = w;
  grid.flags |= 0x1000001;
  return true;
}

bool distribute_layout_hook(menu2::CMenu2& grid) { return distribute_layout_hook(grid, ScreenScale); }

// ---- The cursor ----

void distribute_menu_t::CCursorAppearance::SetSize(float w, float h) {
  // Keeps the size of a single cell, because Draw may give the base class twice the width. Draw
  // therefore calls the base SetSize by name: this override would store the doubled width as the
  // cell's and double it again at the next cell.
  cell_size_[0] = w;
  cell_size_[1] = h;
  // No cell has the index -1, so the next Draw works out the rectangle again even if the cursor
  // has not moved.
  laid_out[0] = laid_out[1] = -1;
  CStandardCursorAppearance::SetSize(w, h);
}

void distribute_menu_t::CCursorAppearance::Draw(const menu2::SDrawParam& param) {
  if (cell[0] != laid_out[0] || cell[1] != laid_out[1]) {
    laid_out[0] = cell[0];
    laid_out[1] = cell[1];
    const int column = cell[0];
    // Columns 3 to 5 share centre 4 and columns 6 to 8 centre 7; the others have none and keep the
    // plain cursor.
    const int centre = column >= 3 && column <= 5 ? kAddColumn : column >= 6 && column <= 8 ? kTakeColumn : -1;
    const float w = cell_size_[0];
    if (standard || centre < 0) {
      shift_ = 0.0f;
      CStandardCursorAppearance::SetSize(w, cell_size_[1]);
    } else {
      // Two cells wide: half a cell beyond each side of the centre column.
      shift_ = round_half_even((static_cast<float>(centre - column) - 0.5f) * w);
      CStandardCursorAppearance::SetSize(round_half_even(w * 2.0f), cell_size_[1]);
    }
    if (changed) Update();
  }
  menu2::SDrawParam at = param;
  // With cells 30 wide the shift is 15 from column 3, -15 from column 4 and -45 from column 5, so
  // the cursor is drawn in the same place from all three.
  at.x += shift_;
  CStandardCursorAppearance::Draw(at);
}

// ---- The screen ----

distribute_menu_t::distribute_menu_t(system_t& system, const chain_t& chain, std::int32_t valet_id)
    : menu_node_t(system, chain), inputter::node_t(-1), valet(valet_id) {
  // Within a constructor a virtual call runs this class's own rebuild, even for an object of a
  // derived class.
  rebuild();
}

distribute_menu_t::~distribute_menu_t() = default;

// Registers the screen as an inputter here and not in the constructor, where no shared pointer
// owns the object yet and shared_from_this cannot work. The test of first keeps a later activation
// from pushing it again.
void distribute_menu_t::activate(bool first) {
  if (first)
    system->inputters().push_derived(
        std::static_pointer_cast<inputter::node_t>(shared_from_this_as<distribute_menu_t>()));
  menu_node_t::activate(first);
}

void distribute_menu_t::rebuild() {
  // The grid places its own cursor: no row is carried over.
  saved_cursor = cursor_state_t{};
  // Queued decides name cells of the old grid and are dropped. The pending steps are kept, and
  // refresh writes them into the new cells.
  events.clear();
  open_centered_menu([this](widget::menu::menu_t& m) {
    menu2::CMenu2& grid = m.grid();
    const D3DCOLOR edge = m.edge_color;
    // A held decide repeats: holding it on a "+" or "-" cell keeps stepping.
    grid.highestRepeat = 19;
    grid.SetColumnCount(kColumns);
    grid.SetColumnHeader(make_cell(kHeaderFlags, name_of(valet).str(), kCaption, any::CAny(), kEdge), 0);
    look_ = std::make_shared<CCursorAppearance>();
    look_->Reset();
    m.set_cursor_appearance(look_);
    for (int r = 0; r < kKindRows; ++r) {
      const any::CAny add = make_datum(kAddKind, r);
      const any::CAny take = make_datum(kTakeBackKind, r);
      put(grid, 1, make_cell(kLabelFlags, text_id(kLabels[r]).str(), kWhite, any::CAny(), edge));
      for (int c = 3; c <= 5; ++c)
        put(grid, c, make_cell(kCellFlags, c == kAddColumn ? text_id(kAddCaption).str() : "", kAddColour, add, edge));
      for (int c = 6; c <= 8; ++c)
        put(grid, c,
            make_cell(c == 6 ? kValueFlags : kCellFlags, c == kTakeColumn ? text_id(kTakeCaption).str() : "",
                      kTakeColour, take, edge));
    }
    // Columns 0 and 2 are still empty here. They are filled up to three rows before OK and close
    // are appended; otherwise their OK cells would land in row 0 instead of row 3.
    for (int c = 0; c < kColumns; ++c) {
      grid.SelectColumn(c);
      while (grid.Items().size() < kKindRows) grid.Items().push_back(make_cell(kBlankFlags, "", kWhite, {}, edge));
    }
    const auto add_row = [&](int kind, int caption) {
      const any::CAny datum = make_empty_datum(kind);
      for (int c = 0; c < kColumns; ++c)
        put(grid, c, make_cell(kCellFlags, c == kAddColumn ? text_id(caption).str() : "", kWhite, datum, edge));
    };
    add_row(kOkKind, kOkCaption);
    add_row(kCloseKind, kCloseRow);
    grid.SelectColumn(0);
    grid.flags |= 0x7010001;
    grid.hover.Reset();
    // Must be set before refresh, which then picks the starting cell and clears it. Later
    // refreshes leave the cursor where the player put it.
    first_refresh = 1;
    refresh(true);
  });
}

// The result points at the datum held in the cell's value, which refresh replaces. Read or copy it
// at once and do not keep it across a step.
const distribute_menu_t::datum_t* distribute_menu_t::datum_at(int column, int row) {
  if (!menu) return nullptr;
  const menu2::CMenu2Item* item = menu->grid().GetItem(menu2::Cell{column, row});
  return item != nullptr ? datum_of(item->value) : nullptr;
}

void distribute_menu_t::set_datum(int column, int row, const datum_t& datum) {
  menu2::CMenu2Item* item = menu ? menu->grid().GetItem(menu2::Cell{column, row}) : nullptr;
  if (item != nullptr) item->value = any::CAny::box(datum);
}

// Asks the middle cell of the side, since refresh gives all three cells of a side the same state.
// A state of -1 means allowed; any other value is the reason for the refusal.
bool distribute_menu_t::allowed(int kind, int row) {
  const datum_t* d = datum_at(kind == kAddKind ? kAddColumn : kTakeColumn, row);
  return d != nullptr && d->state == -1;
}

// youkon_cost is given the value to be reached, not the step: with a value of 20 and 10 pending it
// is asked for 30. Kinds without a step are skipped and cost nothing.
int distribute_menu_t::cost(const std::array<int, 4>& steps) const {
  const std::array<std::int32_t, 4>& values = data::valet_record(valet);
  int sum = 0;
  for (int k = 1; k <= 3; ++k)
    if (steps[k] != 0) sum += data::youkon_cost(valet, k, values[k] + steps[k]);
  return sum;
}

void distribute_menu_t::refresh(bool moved) {
  if (!menu) return;
  menu2::CMenu2& grid = menu->grid();
  balloon_previews.clear();
  if (system->balloon_viewer) balloon_previews.push_back(system->balloon_viewer->valet(valet));

  const int pool = data::get_variable(data::var::youkon);
  // The steps are not yet paid, so the pool still holds them and each limit has to count them in.
  const int steps = pending[1] + pending[2] + pending[3];
  const int total = youkon_total(valet) + steps;
  const int cap = data::find_valet(valet) != nullptr ? battle::bt_config_int(163, 50) : 0;

  // The total includes the pending steps: a saved total of 20 with 10 pending and a cap of 50
  // reads "30 / 50".
  const std::string header = sorvane::format("%d / %d", total, cap);
  const menu2::CMenu2::Column* last = grid.ColumnAt(kColumns - 1);
  if (last == nullptr || last->header.caption != header)
    grid.SetColumnHeader(make_cell(kTotalFlags, header, kCaption, any::CAny(), kEdge), kColumns - 1);

  // One state serves all three rows, as pool and cap are shared. With a pool of 12 and 10 pending,
  // another step needs 15, so the state is 1. When pool and cap both refuse, the pool's reason
  // wins. A valet that is not found has a cap of 0, which refuses every add.
  const int add_state = cap >= total + kStep && pool >= steps + kStep ? -1 : pool < steps + kStep ? 1 : 2;
  int first_add = -1, first_take = -1;
  const std::array<std::int32_t, 4>& values = data::valet_record(valet);
  for (int r = 0; r < kKindRows; ++r) {
    const int kind = r + 1;
    const int current = values[kind];
    // Only pending steps can be taken back, never saved points, so pending cannot fall below 0.
    // With nothing pending the reason is 3 for a value of 20 and 4 for a value of 0.
    const int take_state = pending[kind] >= kStep ? -1 : current < 1 ? 4 : 3;
    for (int c = 3; c <= 8; ++c) {
      menu2::CMenu2Item* item = grid.GetItem(menu2::Cell{c, r});
      if (item == nullptr) continue;
      const bool add = c <= 5;
      const int state = add ? add_state : take_state;
      // Column 6 shows the value in white (below).
      if (c != 6) item->SetColor(state == -1 ? (add ? kAddColour : kTakeColour) : kGrey);
      set_datum(c, r, datum_t{add ? kAddKind : kTakeBackKind, r, state});
    }
    if (menu2::CMenu2Item* value = grid.GetItem(menu2::Cell{6, r})) {
      set_caption(*value, sorvane::format("%d  ", current + pending[kind]));
      set_colours(*value, kWhite, kWhite, kValueDim);
    }
    if (add_state == -1 && first_add < 0) first_add = r;
    if (take_state == -1 && first_take < 0) first_take = r;
  }
  if (menu2::CMenu2Item* ok = grid.GetItem(menu2::Cell{kAddColumn, kOkRow})) ok->SetColor(steps >= 1 ? kYellow : kGrey);
  // Every cell of the row gets the datum, so a click in any column confirms and input can read the
  // state from column 4.
  for (int c = 0; c < kColumns; ++c) set_datum(c, kOkRow, datum_t{kOkKind, -1, steps >= 1 ? -1 : kNothingToConfirm});

  if (first_refresh != 0) {
    first_refresh = 0;
    // This placement stands: the menu's first update neither moves the cursor nor marks the grid.
    menu->cancel_reshow();
    // Prefers the first row that can be added to, then the first with a step to take back, then
    // the close row.
    const menu2::Cell at = first_add >= 0    ? menu2::Cell{kAddColumn, first_add}
                           : first_take >= 0 ? menu2::Cell{kTakeColumn, first_take}
                                             : menu2::Cell{kColumns - 1, kCloseRowIndex};
    grid.SetCursor(at, true);
    if (cursor_auto_move())
      grid.MarkShown();
    else
      grid.warpRequest = 0;
  }
  // Comes last, as focus reads the datum that the loops above have just replaced.
  if (moved) {
    const menu2::Cell at = grid.GetCursor();
    focus(datum_at(at.column, at.row));
  }
}

// Adds to previews without clearing, which focus does beforehand. Price and steps are shown as
// losses: steps of 5 and 10 give -15 on the youkon panel. A text other than 0 takes the place of
// the valet's values in the balloon, and kind 0 leaves out the valet's panel.
void distribute_menu_t::show(int price, const std::array<int, 4>& values, int kind, int change, int text) {
  if (auto money = std::dynamic_pointer_cast<dynamic_money_viewer_t>(system->money_viewer)) {
    previews.push_back(money->push_change(-price));
    if (auto panel = std::dynamic_pointer_cast<dynamic_youkon_viewer_t>(money))
      previews.push_back(panel->push_modify(-(values[1] + values[2] + values[3])));
  }
  if (balloon_viewer_t* balloon = system->balloon_viewer.get())
    previews.push_back(text != 0 ? balloon->text_id(text) : balloon->valet_youkon(valet, &values, kind, change, false));
  if (kind != 0) previews.push_back(valet_youkon_panel(valet, kind, &values, change));
}

void distribute_menu_t::focus(const datum_t* datum) {
  previews.clear();
  if (datum == nullptr) return;
  const int row_kind = is_kind_row(datum->row) ? datum->row + 1 : 0;
  const bool step_cell = datum->kind == kTakeBackKind || datum->kind == kAddKind;
  // An allowed step is previewed as if already made: with 10 pending, the add cell shows the price
  // and values for 15. A refused cell falls to the last branch and shows the pending steps alone.
  if (step_cell && datum->state == -1) {
    const int change = datum->kind == kAddKind ? kStep : -kStep;
    // show passes on the address of the array, so the trial lives in a member and not in a local
    // that would end with this call.
    trial_ = pending;
    trial_[row_kind] += change;
    show(cost(trial_), trial_, row_kind, change, 0);
  } else if (datum->kind == kOkKind) {
    show(cost(pending), pending, 4, 0, 0);
  } else if (datum->kind == kCloseKind) {
    show(0, kNoSteps, 0, 0, kCloseRow);
  } else {
    show(cost(pending), pending, row_kind, 0, 0);
  }
  const bool standard = datum->kind > 2;
  // A change of cursor style forces a new rectangle; without the reset, Draw would keep the old
  // one while the cell stays the same.
  if (look_ && look_->standard != standard) {
    look_->standard = standard;
    look_->laid_out[0] = look_->laid_out[1] = -1;
    look_->Reset();
    if (menu) menu->grid().flags |= 0x1000001;
  }
}

// Does not check the limits itself: callers make sure that the cell's state is -1 and the row is a
// kind row.
void distribute_menu_t::step(int row, int delta, bool moved) {
  const std::size_t kind = static_cast<std::size_t>(row) + 1;
  pending[kind] += delta;
  refresh(moved);
}

void distribute_menu_t::queue(int column, int row, bool fresh) {
  if (const datum_t* d = datum_at(column, row)) events.push_back({*d, fresh});
}

// ---- The grid's hooks ----

bool distribute_menu_t::on_grid_decide(menu2::CMenu2&, bool decide, const menu2::Cell* cell, bool from_mouse) {
  // A cancel is queued as an allowed close, so it leaves by the same path in input as the close
  // row.
  if (!decide) {
    events.push_back({datum_t{kCloseKind, -1, -1}, from_mouse});
    return true;
  }
  const datum_t* d = cell != nullptr ? datum_at(cell->column, cell->row) : nullptr;
  if (d == nullptr) {
    play_cue("se003");
    return true;
  }
  events.push_back({*d, from_mouse});
  return true;
}

bool distribute_menu_t::on_grid_cursor(menu2::CMenu2& grid, const menu2::Cell& cursor) {
  grid.flags |= menu2::kStage1;
  focus(datum_at(cursor.column, cursor.row));
  return true;
}

void distribute_menu_t::on_grid_frame(menu2::CMenu2& grid) { distribute_layout_hook(grid); }

void distribute_menu_t::on_decide(menu2::CMenu2Item*, const any::CAny&, inputter::state_t&, bool) {
  // The grid's decides arrive by cell (on_grid_decide).
}

menu2::Input_ID distribute_menu_t::filter_input(menu2::Input_ID id, bool repeat, bool from_mouse) {
  if (!menu) return menu2::kInputNone;
  menu2::CMenu2& grid = menu->grid();
  const menu2::Cell at = grid.GetCursor();
  const int c = at.column, r = at.row;
  const bool kind_row = is_kind_row(r);
  const bool fresh = from_mouse || !repeat;
  // Off the kind rows the cursor stands on the add or the take-back side.
  const auto correct_column = [&] { grid.SetCursorXY(c > 5 ? kTakeColumn : kAddColumn, r, true); };
  // Keys that step a kind as long as its cell allows it; the previews and the cue follow also when
  // no step was allowed.
  const auto run_steps = [&](int kind) {
    while (allowed(kind, r)) step(r, kind == kAddKind ? kStep : -kStep, false);
    // The steps ran without renewing the previews, so that is done once here for the final values.
    const menu2::Cell now = grid.GetCursor();
    focus(datum_at(now.column, now.row));
    play_cue("se004");
    // Puts the cursor one column beside the middle (5 or 6); the Left or Right that the caller
    // then returns carries it to 4 or 7.
    grid.SetCursorXY(column_after(kind), r, true);
  };
  switch (id) {
    case menu2::kInputUp:
      if (r == kOkRow) correct_column();
      return id;
    case menu2::kInputDown:
      // Before a wrap from the last row to the top: from column 8 of the close row the cursor goes
      // to column 7, the middle of the take-back side.
      if (!repeat && grid.wrapVertical && r == grid.MaxRowCount() - 1) correct_column();
      return id;
    case menu2::kInputLeft:
      if (!kind_row) return kDropped;
      if (c >= 3 && c <= 5) {
        queue(c, r, fresh);
        return kDropped;
      }
      // From the take-back side the cursor is set to column 5, and the Left passed on moves it to
      // 4. Right does the same through column 6 to 7.
      grid.SetCursorXY(5, r, true);
      return menu2::kInputLeft;
    case menu2::kInputRight:
      if (!kind_row) return kDropped;
      if (c >= 6 && c <= 8) {
        queue(c, r, fresh);
        return kDropped;
      }
      grid.SetCursorXY(6, r, true);
      return menu2::kInputRight;
    case menu2::kInputPageUp:
    case menu2::kInputPageLeft:
      correct_column();
      return menu2::kInputTop;
    case menu2::kInputPageDown:
    case menu2::kInputPageRight:
      return menu2::kInputBottom;
    case menu2::kInputTop:
    case menu2::kInputFirstColumn:
      // Running to the limit needs a new press; a held key is dropped.
      if (!kind_row || repeat) return kDropped;
      run_steps(kAddKind);
      return menu2::kInputLeft;
    case menu2::kInputBottom:
    case menu2::kInputLastColumn:
      if (!kind_row || repeat) return kDropped;
      run_steps(kTakeBackKind);
      return menu2::kInputRight;
    case menu2::kInputDecide:
      if (!kind_row) return id;
      queue(c, r, fresh);
      return kDropped;
    case menu2::kInputWheelUp:
    case menu2::kInputWheelDown: {
      const int kind = id == menu2::kInputWheelUp ? kAddKind : kTakeBackKind;
      // The wheel steps at once instead of queuing, and is dropped in every case so that it does
      // not move the cursor.
      if (kind_row && allowed(kind, r)) {
        step(r, kind == kAddKind ? kStep : -kStep, true);
        play_cue("se004");
      }
      return kDropped;
    }
    default:
      return id;
  }
}

// ---- The queued decides ----

void distribute_menu_t::input(inputter::state_t& state) {
  // Without a fresh input the decides stay queued for a later input step.
  if (state.fresh == 0 || events.empty()) return;
  // Keeps the screen alive to the end of this call, even if on_cancel ends it.
  std::shared_ptr<camp::node_t> hold = camp::node_t::shared_from_this();
  int reason = 0;
  bool ok_or_close = false, all_fresh = true;
  while (!events.empty()) {
    const event_t event = events.front();
    events.pop_front();
    datum_t d = event.datum;
    // The state as the grid shows it now: an earlier step may have changed it.
    if (d.kind >= kTakeBackKind && d.kind <= kOkKind) {
      const int column = d.kind == kAddKind ? kAddColumn : kTakeColumn;
      if (const datum_t* now = datum_at(column, d.kind == kOkKind ? kOkRow : d.row)) d.state = now->state;
    }
    // The first decide that is allowed is carried out and the rest of the queue is dropped, so one
    // input step makes at most one change.
    if ((d.kind == kOkKind || d.kind == kCloseKind) && d.state == -1) {
      events.clear();
      state.fresh = 0;
      if (d.kind == kCloseKind) {
        on_cancel(state, event.fresh);
        return;
      }
      const int price = cost(pending);
      const int money = data::get_variable(data::var::money);
      if (money < price) {
        play_cue("se003");
        Interface::notice_text_id(*system, kMoneyShort, nullptr);
        return;
      }
      // The question may outlast the screen, so its answer holds only a weak pointer and does
      // nothing once the screen is gone.
      const std::weak_ptr<distribute_menu_t> self = shared_from_this_as<distribute_menu_t>();
      Interface::query_text(
          *system, text_id_format(kQuestion, {name_of(valet).view()}).view(),
          [self, price, money](bool yes) {
            if (std::shared_ptr<distribute_menu_t> alive = self.lock()) alive->answer(yes, price, money);
          },
          true);
      play_cue("se001");
      return;
    }
    if ((d.kind == kTakeBackKind || d.kind == kAddKind) && d.state == -1 && is_kind_row(d.row)) {
      events.clear();
      state.fresh = 0;
      step(d.row, d.kind == kAddKind ? kStep : -kStep, true);
      play_cue("se004");
      return;
    }
    // Only the first reason is kept, so several refused decides give one notice.
    if (reason == 0 && d.state != -1) reason = d.state;
    if (d.kind == kOkKind || d.kind == kCloseKind) ok_or_close = true;
    if (!event.fresh) all_fresh = false;
  }
  // A key held on an add or take-back cell that has reached its limit stays silent; new presses,
  // and any refused OK, get the sound and the notice.
  if (ok_or_close || all_fresh) {
    play_cue("se003");
    if (reason >= 1 && reason <= 5) Interface::notice_text_id(*system, kFirstReasonText + reason - 1, nullptr);
  }
}

// ---- Confirming ----

void distribute_menu_t::answer(bool yes, int price, int money) {
  if (yes) {
    commit(price, money);
    return;
  }
  // A no leaves the pending steps as they were, so the player can go on changing them.
  if (menu && cursor_auto_move()) menu->grid().MarkShown();
}

void distribute_menu_t::apply(int price, int money) {
  pre_shared::make_shared<solid_flash_t>(*system, 0);
  play_cue("se087");
  int raised = 0;
  for (int k = 1; k <= 3; ++k)
    if (pending[k] != 0) raised += data::youkon_raise_cost(valet, k, pending[k]);
  // The pool pays for what the valet took (a limit reached since the steps were made keeps the rest).
  if (raised != 0) data::set_youkon(data::get_variable(data::var::youkon) - raised);
  // With 1000 at the question and a price of 300, 700 remain; the result never falls below 0.
  const int left = std::max(0, money - price);
  if (left != data::get_variable(data::var::money)) data::set_int_var(data::var::money, left);
  pending = {};
}

void distribute_menu_t::commit(int price, int money) {
  std::shared_ptr<camp::node_t> hold = camp::node_t::shared_from_this();
  // The snapshot must be taken before apply changes the values, or the summary would have nothing
  // to compare with.
  valet_change_t change{valet, take_valet_snapshot(valet), {}};
  apply(price, money);
  if (system->balloon_viewer) change.keep_alive.push_back(system->balloon_viewer->valet(valet));
  change.keep_alive.push_back(valet_youkon_panel(valet, 4, nullptr, 0));
  announce_valet_changes(change, kSummaryShift, *system, nullptr);
  // Ends the screen last; hold keeps the object valid until this function returns.
  suicide();
}

void distribute_menu_t::on_suicide(bool by_teardown) {
  events.clear();
  // While the core lives, it takes over the previews and releases them later. The lists then hold
  // only empty pointers; without a core, the clears below release the objects directly.
  if (core::core_t* core = live_core()) {
    for (std::shared_ptr<void>& object : previews) core->defer_release(std::move(object));
    for (std::shared_ptr<void>& object : balloon_previews) core->defer_release(std::move(object));
  }
  previews.clear();
  balloon_previews.clear();
  menu_node_t::on_suicide(by_teardown);
}

}  // namespace sorvane::camp
