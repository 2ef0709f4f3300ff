/*
 * Builds a grid menu whose rows lead back to entries, and runs it through input, prepare and draw.
 * Adding a row stores its entry in a table and puts the table's index into the row's items, which
 * is how a chosen item finds its entry again. The grid calls the hooks here; several ask the owner
 * first, and decides and input end up in a queue that the input step performs. Prepare lays the
 * grid out when the layout is stale, then applies the pending scroll, cursor and view requests in
 * that order. A long run of rows keeps just a window in the grid, moved after input and at the end
 * of prepare.
 */
#include "widget/menu/menu.h"

#include <algorithm>
#include <cfloat>

#include "app/files/path_table.h"
#include "app/shell/screen_geometry.h"
#include "core/input.h"
#include "core/numbers.h"
#include "device/font/d3d_font.h"
#include "menu2/appearance/cursor_appearance.h"
#include "menu2/font/make_font.h"
#include "widget/box/frame_box.h"
#include "widget/menu/menu_caption_draw.h"
#include "widget/menu/menu_layout.h"
#include "widget/text/text_icons.h"

namespace sorvane::widget::menu {

namespace {
constexpr DWORD kMenuFontFlags = 0x10C00;
constexpr DWORD kFontFlagSwitch = 0x2000000;
constexpr int kIconCellSize = 20;

// Stores a differing edge colour, raising the item's revision.
void set_edge(menu2::CMenu2Item& item, D3DCOLOR color) {
  // The colour's bits live in userValue, and draw_item passes the revision on as the content key,
  // so an equal colour has to return before Touch().
  if (static_cast<D3DCOLOR>(item.userValue) == color) return;
  item.userValue = static_cast<int>(color);
  item.Touch();
}

// Derives the flags anew from the item's present flags and caption. Callers use it on the labels
// of column 0; value items keep the flags of their spec.
void set_caption_flags(menu2::CMenu2Item& item) {
  const int flags = static_cast<int>(caption_flags(static_cast<std::uint32_t>(item.flags), item.caption));
  if (flags == item.flags) return;
  item.flags = flags;
  item.Touch();
}

// A missing font or an empty text measures 0, so the layout can add widths without checks and tell
// an empty cell by its width.
float text_width(const D3DFont* font, const std::string& text) {
  if (!font || text.empty()) return 0.0f;
  return font->GetTextSize(text.data(), text.data() + text.size()).x;
}
}  // namespace

// The static holds no ownership: the token expires with the last menu that shares it, and draw()
// tests for that.
std::weak_ptr<int>& activity_token() {
  static std::weak_ptr<int> token;
  return token;
}

// The constructor copies this into edge_color, so assigning through the reference leaves menus
// already built as they are.
D3DCOLOR& default_colour() {
  static D3DCOLOR color = 0;
  return color;
}

std::function<pad_buttons_t()>& menu_t::pad_source() {
  static std::function<pad_buttons_t()> source = [] {
    pad_buttons_t pad;
    const input::source_t* in = input::get_source();
    if (!in) return pad;
    pad.in_use = true;
    for (std::size_t b = 0; b < pad.held.size(); ++b) pad.held[b] = in->pad_button_down(static_cast<int>(b));
    return pad;
  };
  return source;
}

menu2::Input_ID fold_directions(menu2::CMenu2&, menu2::Input_ID id, bool, bool, bool query) {
  return query ? menu2::kInputNone : fold_direction(id);
}

// With two columns and the cursor at column 0, row 5, last is 1 and the cursor goes to column 1,
// row 5. A cursor already in the last column returns false, which ends the recursion through the
// cursor hook; a one-column grid has last 0 and is left alone.
bool keep_last_column(menu2::CMenu2& menu, const menu2::Cell& cursor) {
  const int last = menu.ColumnCount() - 1;
  if (last <= 0 || cursor.column == last) return false;
  menu.SetCursorXY(last, cursor.row, true);
  return true;
}

// The row height here is a first value in whole numbers (font size 16 gives 16 * 120 / 100 = 19)
// that lay_out_grid replaces. The layout cache is invalidated so that the first prepare lays the
// grid out.
menu_t::menu_t(std::int32_t order, int font_size, bool two_columns, const D3DXVECTOR2& position, float width, int rows,
               std::int32_t align_h, std::int32_t align_v)
    : inputter::node_t(order),
      edge_color(default_colour()),
      requested_(position),
      width_(width),
      rows_(rows),
      font_size_(font_size),
      row_height_(font_size * 120 / 100),
      layout_cache_(layout_revision) {
  // The parameter hides the inherited member of the same name, hence the explicit this.
  this->position = default_position(position);
  horizontal = align_h;
  vertical = align_v;
  layout_cache_.invalidate(layout_revision);
  if (two_columns) value_column_.emplace();
  menu_ = menu2::MakeMenu(this);
  menu2::CMenu2& m = *menu_;
  m.visible = false;
  m.warpRequest = 0;
  // Compared before the two assignments below, so the appearances are marked stale only when the
  // wrapping really changes.
  if (m.wrapHorizontal || !m.wrapVertical) m.flags |= menu2::kDirtyAppearances;
  m.wrapHorizontal = false;
  m.wrapVertical = true;
  m.decideAnywhere = false;
  m.cancelAnywhere = true;
  if (frame_blur_switch())
    if (auto* frame = dynamic_cast<menu2::CStandardFrameAppearance*>(m.frameLook.get())) frame->backdrop = true;
  if (two_columns) {
    m.SetColumnCount(2);
    auto look = menu2::CStandardCursorAppearance::Make();
    // The cursor rests in the value column, so its look has to span the whole row for the label to
    // appear chosen too.
    look->fullRow = true;
    look->Reset();
    m.SetCursorAppearance(std::move(look));
  }
}

menu_t::~menu_t() {
  // The grid's hooks are this menu's; the grid may outlive it when someone else holds it.
  menu_->SetOwner(nullptr);
}

// ---- The grid's hooks ----

void menu_t::decide_hook(menu2::CMenu2& grid, bool decide, const menu2::Cell* cell, bool mouse) {
  // An owner that returns true has dealt with the decide and nothing is queued. Otherwise the cell
  // is copied into the queue, which therefore keeps no pointer into the caller's data.
  if (owner_ && owner_->on_grid_decide(grid, decide, cell, mouse)) return;
  events_.queue_decide(decide, cell ? std::optional(std::make_pair(cell->column, cell->row)) : std::nullopt, mouse);
}

menu2::Input_ID menu_t::input_filter_hook(menu2::CMenu2& grid, menu2::Input_ID id, bool repeat, bool mouse,
                                          bool query) {
  // An owner's answer other than kInputNone wins over the folding of directions. In a one-column
  // menu without such an answer the result is kInputNone.
  if (owner_)
    if (const menu2::Input_ID own = owner_->on_filter(grid, id, repeat, mouse, query); own != menu2::kInputNone)
      return own;
  return value_column_ ? fold_directions(grid, id, repeat, mouse, query) : menu2::kInputNone;
}

menu2::Input_ID menu_t::input_hook(menu2::CMenu2&, menu2::Input_ID id, bool repeat, bool mouse, bool query) {
  // The first call fetches the source function, the second runs it: the pad is sampled when the
  // input arrives, not when the queue is performed.
  return static_cast<menu2::Input_ID>(events_.queue_input(id, repeat, mouse, query, pad_source()()));
}

// The move into the last column calls this hook again, which then tells the owner.
void menu_t::cursor_hook(menu2::CMenu2& grid, const menu2::Cell& cursor) {
  // For a move to column 0 of a two-column menu, on_grid_cursor hears both the first cell and the
  // corrected one, while on_cursor_moved hears just the corrected one, because the outer call
  // returns once keep_last_column has moved the cursor.
  if (owner_ && owner_->on_grid_cursor(grid, cursor)) return;
  if (keep_last_column(grid, cursor)) return;
  if (owner_) owner_->on_cursor_moved(grid, cursor);
}

void menu_t::active_hook(menu2::CMenu2& grid, bool active) {
  if (owner_) owner_->on_active(grid, active);
}

void menu_t::advance_hook(menu2::CMenu2& grid, double step) {
  if (owner_) owner_->on_advance(grid, step);
}

void menu_t::item_draw_hook(const menu2::CMenu2& grid, const menu2::CMenu2::SDrawParam& param) {
  draw_item(grid, param);
}

// Lets the standard drawing run.
bool menu_t::draw_before_hook(const menu2::CMenu2&, bool) { return true; }

// ---- Rows ----

menu2::CMenu2Item menu_t::make_item(const item_spec_t& spec, int index) const {
  menu2::CMenu2Item item(static_cast<int>(spec.flags), spec.caption, any::CAny());
  if (spec.color) item.SetColor(*spec.color);
  set_edge(item, edge_color);
  // Index 0 stands for no entry: set_headers passes it, and its items get no index value.
  if (index > 0) item.SetIndexValue(index);
  return item;
}

void menu_t::append(int column, menu2::CMenu2Item&& item) {
  menu2::CMenu2& m = *menu_;
  const menu2::CMenu2::GroupScope scope(m);
  if (column != m.CurrentColumn() && m.ColumnCount() > column) m.SelectColumn(column);
  m.flags |= 0x7010001;
  m.hover.Reset();
  m.Items().push_back(std::move(item));
}

// Both cells of a row carry the same index, so the label and the value lead to the same entry.
menu_t& menu_t::add_entry(const row_spec_t& row, const any::CAny& entry) {
  const int index = entries_.add(entry);
  menu2::CMenu2Item label = make_item(row.label, index);
  set_caption_flags(label);
  append(0, std::move(label));
  if (value_column_) append(1, make_item(row.value, index));
  return *this;
}

menu_t& menu_t::add_item(std::string_view caption, const any::CAny& entry, D3DCOLOR color, std::uint32_t flags) {
  return add_entry(item_row(caption, color, flags), entry);
}

menu_t& menu_t::add_item_ex(int mode, std::string_view caption, const any::CAny& entry, D3DCOLOR color,
                            std::uint32_t flags) {
  return add_entry(item_row_ex(mode, caption, color, flags), entry);
}

menu_t& menu_t::add_pair(std::string_view label, std::string_view value, const any::CAny& entry, D3DCOLOR color) {
  return add_entry(pair_row(label, value, color), entry);
}

menu_t& menu_t::add_number_pair(std::string_view label, const any::CAny& entry) {
  return add_entry(number_pair_row(label), entry);
}

menu_t& menu_t::add_colored_item(std::string_view caption, D3DCOLOR color) {
  return add_entry(header_row(caption, color), any::CAny());
}

void grid_view_t::after_input() { widget.keep_run_in_reach(); }

menu_t& menu_t::add_row_run(std::int64_t count, std::shared_ptr<const run_maker_t> make, std::int64_t near) {
  row_run_t run;
  // A negative count becomes an empty run, which holds no rows.
  run.count = std::max<std::int64_t>(count, 0);
  run.held = static_cast<int>(std::min<std::int64_t>(run.count, run_window_rows(rows_)));
  // Both starting positions must be read before the loop adds rows. hold_run_from later finds row
  // i of the window at first_row + i and its entry at first_entry + i.
  run.first_row = label_count();
  run.first_entry = static_cast<int>(entries_.size()) + 1;
  run.make = std::move(make);
  // The window is placed from the count and the held size, so both are set before this.
  run.first_place = run.window_around(near);
  for (int i = 0; i < run.held; ++i) {
    const run_row_t row = run.make->row_at(run.first_place + i);
    add_item(row.caption, row.entry, row.color, row.flags);
  }
  menu2::CMenu2& m = *menu_;
  if (run.windowed()) {
    // The automatic width measures the run's ends too (the widest numbers of a count list).
    for (const std::int64_t place : {std::int64_t{0}, run.count - 1})
      m.widthCaptions.push_back(item_row(run.make->row_at(place).caption, 0, 0).label.caption);
  }
  run_ = std::move(run);
  // Tells the grid how many rows lie before and after the window. With 500 rows, 60 held and the
  // first place 100, that is 100 before and 340 after.
  m.SetRowsOutside(run_->first_place, run_->count - run_->first_place - run_->held);
  return *this;
}

// Rewrites the held rows in place: the number of grid rows and their entry indices stay the same,
// so rows before and after the run are not touched.
void menu_t::hold_run_from(std::int64_t first_place) {
  if (!run_) return;
  row_run_t& run = *run_;
  // The window may not pass the end of the run: with 500 rows and 60 held, a request for 480
  // becomes 440. The upper bound cannot be negative, since held is at most count.
  first_place = std::clamp<std::int64_t>(first_place, 0, run.count - run.held);
  if (first_place == run.first_place) return;
  run.first_place = first_place;
  menu2::CMenu2& m = *menu_;
  for (int i = 0; i < run.held; ++i) {
    const run_row_t made = run.make->row_at(first_place + i);
    const int index = run.first_entry + i;
    // The entry is replaced under its old index, which the rebuilt items below carry again.
    entries_.replace(index, made.entry);
    const row_spec_t spec = item_row(made.caption, made.color, made.flags);
    for (int column = 0; column < (value_column_ ? 2 : 1); ++column) {
      menu2::CMenu2Item* held = m.GetItem(menu2::Cell{column, run.first_row + i});
      if (!held) continue;
      // The row keeps the edge colour its place in the menu has.
      const auto edge = static_cast<D3DCOLOR>(held->userValue);
      *held = make_item(column == 0 ? spec.label : spec.value, index);
      // make_item has just written the menu's present edge_color, so the saved colour goes back
      // after it.
      set_edge(*held, edge);
      if (column == 0) set_caption_flags(*held);
    }
  }
  m.SetRowsOutside(run.first_place, run.count - run.first_place - run.held);
}

void menu_t::keep_run_in_reach() {
  if (!run_ || !run_->windowed()) return;
  menu2::CMenu2& m = *menu_;
  const int row = m.GetCursor().row;
  const run_move_t move = run_move_for(*run_, row);
  // The distance has to be taken before hold_run_from, which overwrites first_place. A window
  // going from place 100 to 120 gives 20.
  const std::int64_t d = move.first_place - run_->first_place;
  if (d == 0) return;
  hold_run_from(move.first_place);
  // When following, the grid's rows shift by the distance the window moved. Otherwise the cursor
  // keeps its grid row, and it is announced again only if that row belongs to the run, because
  // rows outside the run still show the same thing.
  if (move.follow) {
    m.ShiftRows(static_cast<int>(d));
  } else if (row >= run_->first_row && row < run_->first_row + run_->held) {
    // The cursor's row shows another place now.
    notify_cursor();
  }
}

// A drag of the bar goes to a row of the whole list: the window moves around it, the rows held
// shifting with it.
void menu_t::reach_row_hook(menu2::CMenu2& grid, std::int64_t whole_row) {
  if (!run_ || !run_->windowed()) return;
  // Rows before the run are taken off to get a place in it: with first_row 2, whole row 302 is
  // place 300. Rows above or below the run are clamped to its nearest end.
  const std::int64_t place = std::clamp<std::int64_t>(whole_row - run_->first_row, 0, run_->count - 1);
  const std::int64_t d = run_->window_around(place) - run_->first_place;
  if (d == 0) return;
  hold_run_from(run_->first_place + d);
  grid.ShiftRows(static_cast<int>(d));
}

menu_t& menu_t::set_headers(const row_spec_t& row) {
  menu2::CMenu2& m = *menu_;
  const bool had = m.HasColumnHeaders();
  m.SetColumnHeaderMove(make_item(row.label, 0), 0);
  if (value_column_) m.SetColumnHeaderMove(make_item(row.value, 0), 1);
  // The layout takes the presence of headers as an input, so going from none to some makes it
  // stale.
  if (m.HasColumnHeaders() != had) bump_layout();
  return *this;
}

menu_t& menu_t::set_header(std::string_view caption, D3DCOLOR color) { return set_headers(header_row(caption, color)); }
menu_t& menu_t::set_header_mode(int mode, std::string_view caption) {
  return set_headers(header_mode_row(mode, caption));
}
menu_t& menu_t::set_header_pair(std::string_view label, std::string_view value) {
  return set_headers(header_pair_row(label, value));
}

// Removes the rows together with all that describes them. Column headers, the icon sheet and the
// line height are left alone.
menu_t& menu_t::clear() {
  menu2::CMenu2& m = *menu_;
  {
    const menu2::CMenu2::GroupScope scope(m);
    for (int c = 0; c < m.ColumnCount(); ++c) {
      m.SelectColumn(c);
      menu2::CMenu2::ClearItems(m.Items());
    }
  }
  m.hover.Reset();
  entries_.clear();
  // The run's first_row and first_entry point into the rows and entries just removed, so it cannot
  // outlive them.
  run_.reset();
  m.widthCaptions.clear();
  // Without this the grid would go on counting the rows of the old run that lay outside its
  // window.
  m.SetRowsOutside(0, 0);
  return *this;
}

// Turns the edges of the present rows and headers opaque black. edge_color keeps its value, so
// rows added later use that; run rows stay black when their window moves, as hold_run_from
// preserves each row's edge.
menu_t& menu_t::reset_edge_colors() {
  menu2::CMenu2& m = *menu_;
  {
    const menu2::CMenu2::GroupScope scope(m);
    for (int c = -1; c < m.ColumnCount(); ++c) {
      m.SelectColumn(c);
      for (menu2::CMenu2Item& item : m.Items()) set_edge(item, 0xFF000000);
    }
  }
  if (m.HasColumnHeaders())
    for (int c = 0; c < m.ColumnCount(); ++c) set_edge(m.ColumnAt(c)->header, 0xFF000000);
  return *this;
}

menu_t& menu_t::set_icon_sheet(const std::string& name) {
  // The cell size starts at 0, so the first call gets past this test even with an empty name.
  if (icon_cell_size_ == kIconCellSize && name == icon_sheet_) return *this;
  icon_sheet_ = name;
  icon_cell_size_ = kIconCellSize;
  bump_layout();
  // lay_out_grid sets up icons only when the font size differs from the cached one, so 0 forces
  // the fonts to be made and dressed again.
  cached_font_size_ = 0;
  return *this;
}

menu_t& menu_t::set_line_percent(int percent) {
  if (percent != line_percent_) {
    line_percent_ = percent;
    bump_layout();
  }
  return *this;
}

// ---- Queries ----

int menu_t::label_count() { return static_cast<int>(menu_->ColumnAt(0)->items.size()); }

// A row that is found raises grid flags even if the caller just reads it, as entry_of does.
menu2::CMenu2Item* menu_t::item_at(int row) {
  menu2::CMenu2Item* item = menu_->GetItem(menu2::Cell{0, row});
  if (item) menu_->flags |= 0xC000000;
  return item;
}

const any::CAny* menu_t::entry_of(int row) { return entry_for(item_at(row)); }

const any::CAny* menu_t::entry_for(const menu2::CMenu2Item* item) const {
  // The qualifier picks the free function; a plain entry_for would find this member instead.
  return item ? menu::entry_for(entries_, item->ValuePointer()) : nullptr;
}

// Walks the rows the grid holds, so a long run contributes just its window. Rows without an entry
// are skipped, the value item is null in a one-column menu, and returning false from f stops the
// walk.
void menu_t::for_each_entry(const std::function<bool(const any::CAny&, menu2::CMenu2Item&, menu2::CMenu2Item*)>& f) {
  menu2::CMenu2& m = *menu_;
  for (int row = 0;; ++row) {
    menu2::CMenu2Item* label = m.GetItem(menu2::Cell{0, row});
    if (!label) return;
    const any::CAny* entry = entry_for(label);
    if (!entry) continue;
    menu2::CMenu2Item* value = value_column_ ? m.GetItem(menu2::Cell{1, row}) : nullptr;
    if (!f(*entry, *label, value)) return;
  }
}

// ---- Activation, posting, the cursor ----

menu_t& menu_t::activate() {
  menu2::CWidgets& root = menu2::CWidgets::Root();
  if (!token_) {
    // Joins the token other menus share or creates it. The static reference is weak, so the new
    // token must be held in token_ to stay alive. Later calls skip this block and just raise the
    // menu's group.
    token_ = activity_token().lock();
    if (!token_) {
      token_ = std::make_shared<int>(0);
      activity_token() = token_;
    }
    root.BringToFront(menu_.get());
  }
  root.BringGroupToFront(menu_.get());
  return *this;
}

bool menu_t::is_front() const {
  menu2::CWidgets& root = menu2::CWidgets::Root();
  return menu_->IsFront() && root.IsFirst(menu_.get());
}

menu_t& menu_t::post_decide(int row) {
  events_.post_decide(row);
  return *this;
}

menu_t& menu_t::post_cancel() {
  events_.post_cancel();
  return *this;
}

menu_t& menu_t::notify_cursor() {
  // Only a two-column menu's grid and an owned one have a cursor hook.
  if (value_column_ || owner_) {
    const menu2::Cell at = menu_->GetCursor();
    cursor_hook(*menu_, at);
  }
  return *this;
}

menu_t& menu_t::set_cursor_appearance(std::shared_ptr<menu2::CCursorAppearance> look) {
  menu_->SetCursorAppearance(std::move(look));
  return *this;
}

int menu_t::visible_row() {
  menu2::CMenu2& m = *menu_;
  int row = events_.pending_row;
  if (row == kNoRow)
    row = m.GetCursor().row;
  else if (row < 0)
    row = label_count() + row;
  m.RunStages();
  const float cell = m.CellSize()[1];
  // Subtracts the rows scrolled past: row 12 with an offset of 100 and cells 20 high gives 12 - 5
  // = 7. While the cell height is 0 the row is returned as it is, which avoids the division.
  return cell > 0 ? row - round_half_even_int(m.snapped[1] / cell) : row;
}

// ---- The frame ----

void menu_t::input(inputter::state_t& state) {
  // An owner may let go of the menu from its decide or cancel (a screen that closes): the menu
  // lives until its queues are done with.
  const std::shared_ptr<menu_t> hold = weak_from_this().lock();
  grid_view_t view{*menu_, *this};
  events_.input(state, view, entries_);
}

// With an owner the placing is left entirely to on_cursor; the menu does not call SetCursor itself
// in that case.
void menu_t::place_cursor(int row) {
  menu2::CMenu2& m = *menu_;
  const menu2::Cell cell{value_column_ ? 1 : 0, row};
  if (owner_)
    owner_->on_cursor(m, cell, row);
  else
    m.SetCursor(cell, true);
}

// The order matters: fonts come first because the automatic width is measured with them, then cell
// and grid sizes, then AutoSize and the owner's hook, and the position last because it depends on
// the final width.
void menu_t::lay_out_grid(const draw::context_t& context) {
  menu2::CMenu2& m = *menu_;
  const D3DXVECTOR3& scale = pose_.scale;
  layout_in_t in;
  in.font_size = font_size_;
  in.line_percent = line_percent_;
  in.scale_y = scale.y;
  in.rows = rows_;
  in.label_count = label_count();
  in.headers = m.HasColumnHeaders();
  const layout_out_t out = lay_out(in);

  if (out.font != cached_font_size_) {
    cached_font_size_ = out.font;
    std::shared_ptr<D3DFont_UserIcon> sheet;
    if (!icon_sheet_.empty()) sheet = make_user_icon(MakeFilePath(18, "%s", icon_sheet_.c_str()), icon_cell_size_);
    // Icons come from the menu's own sheet if one is named, otherwise from the font's selection
    // for the cell size.
    auto dress = [&](const std::shared_ptr<D3DFont>& font) {
      if (!font) return;
      font->flags |= kMenuFontFlags;
      if (sheet)
        font->user_icon = sheet;
      else
        font->SelectUserIcon(icon_cell_size_);
    };
    m.SetFont(out.font, NAN);
    dress(m.font);
    if (value_column_) {
      value_column_->font = menu2::MakeFont(out.font, 1, false, NAN);
      dress(value_column_->font);
      value_column_->offset_y = out.value_offset_y;
    }
  }
  if (m.font) {
    // Applied at every layout rather than just to a new font, since font_flag_switch can change
    // while the size stays the same.
    if (font_flag_switch)
      m.font->flags |= kFontFlagSwitch;
    else
      m.font->flags &= ~kFontFlagSwitch;
    m.font->flags &= ~DWORD{7};
  }
  row_height_ = out.row_height;
  const float h = static_cast<float>(out.scaled_row);
  // A one-row menu switches its bars off; any other leaves them as they stand.
  if (!out.scroll_bars && m.showScrollBars) {
    m.showScrollBars = false;
    m.flags |= menu2::kDirtyAppearances;
  }
  if (in.headers && (m.headerConf[0] != FLT_MIN || m.headerConf[1] != h)) {
    m.headerConf[0] = FLT_MIN;
    m.headerConf[1] = h;
    m.flags |= 0x1000001;
  }
  const float height = out.height;
  // Remains FLT_MIN for a one-column menu of automatic width, which sets no width of its own and
  // reads the result back after AutoSize().
  float size_w = FLT_MIN;
  if (std::isnan(width_)) {
    if (value_column_) {
      float widest = 0.0f;
      auto row_width = [&](const menu2::CMenu2Item* label, const menu2::CMenu2Item* value) {
        const float a = label ? text_width(m.font.get(), label->caption) : 0.0f;
        const float b = value ? text_width(value_column_->font.get(), value->caption) : 0.0f;
        // Half a font size separates the two texts, but only when both have a width: a label of 80
        // and a value of 40 at font size 20 need 80 + 40 + 10 = 130.
        return a + b + (a > 0 && b > 0 ? static_cast<float>(out.font) * 0.5f : 0.0f);
      };
      for (int r = 0; r < m.MaxRowCount(); ++r)
        widest = std::max(widest, row_width(m.GetItem({0, r}), m.GetItem({1, r})));
      widest = std::max(widest, row_width(&m.ColumnAt(0)->header, &m.ColumnAt(1)->header));
      for (const std::string& caption : m.widthCaptions) widest = std::max(widest, text_width(m.font.get(), caption));
      // Each column gets half of the widest row, rounded down: 131 gives cells of 65, while the
      // grid itself keeps 131.
      m.SetCellSize(std::floor(widest * 0.5f), h);
      size_w = widest;
    } else {
      m.SetCellHeight(h);
    }
  } else {
    // A given width follows the drawing scale: 300 at scale 1.5 is 450, or two columns of 225.
    const float w = static_cast<float>(round_half_even_int(width_ * scale.x));
    m.SetCellSize(value_column_ ? std::floor(w / 2.0f) : w, h);
    size_w = w;
  }
  if (m.size[0] != size_w || m.size[1] != height) {
    m.size[0] = size_w;
    m.size[1] = height;
    m.flags |= 0x1000001;
  }
  m.AutoSize();
  if (owner_) owner_->on_layout(m);
  // Read after AutoSize and the owner's hook, so what either does to the width counts in the
  // placement.
  const float grid_width = m.size[0];
  const D3DXVECTOR2 at = place(transform_point(context, position), horizontal, vertical, grid_width, height);
  if (m.position[0] != at.x || m.position[1] != at.y) {
    m.position[0] = at.x;
    m.position[1] = at.y;
    m.flags |= menu2::kDirtyPosition;
  }
  // Back to unscaled units, rounded up so the reported width is not too small: 451 at a screen
  // scale of 1.5 gives 301.
  laid_out_width_ = static_cast<int>(std::ceil(grid_width / static_cast<float>(ScreenScale)));
}

void menu_t::prepare(draw::context_t& context) {
  // The owner hears the layout and the cursor placement, and may let go of the menu meanwhile.
  const std::shared_ptr<menu_t> hold = weak_from_this().lock();
  // A changed drawing pose alters the scale the layout uses, so it has to be noted before the
  // cache is asked.
  if (pose_.update(context)) layout_cache_.invalidate(layout_revision);
  if (layout_cache_.take(layout_revision)) lay_out_grid(context);
  menu2::CMenu2& m = *menu_;
  if (!std::isnan(pending_scroll)) {
    m.ScrollTo(0.0f, static_cast<float>(round_half_even_int(pending_scroll)));
    // A scroll or cursor request asks for the cursor to be in view, unless the owner has already
    // chosen a view mode such as the margin of 2.
    if (pending_view == 0) pending_view = 1;
    pending_scroll = std::numeric_limits<float>::quiet_NaN();
  }
  if (events_.pending_row != kNoRow) {
    int row = events_.pending_row;
    // Negative rows count from the end: with 30 labels held, -1 becomes 29.
    if (row < 0) row = label_count() + row;
    place_cursor(row);
    if (pending_view == 0) pending_view = 1;
    events_.pending_row = kNoRow;
  }
  // Comes after the scroll and the cursor placement, so a requested scroll can still be adjusted
  // to show the cursor.
  if (pending_view == 1)
    m.EnsureVisible(m.GetCursor());
  else if (pending_view == 2)
    m.ScrollCursorWithMargin(0.25f);
  pending_view = 0;
  if (reshow_) {
    // Cleared before place_cursor, which may call the owner, so a new request made there survives
    // until the next prepare. The flag starts true, which makes the first prepare go through here.
    reshow_ = false;
    const menu2::Cell at = m.GetCursor();
    if (value_column_ && m.ColumnCount() > 1 && at.column != m.ColumnCount() - 1) place_cursor(at.row);
    m.MarkShown();
  }
  // The pointer and the bar move the cursor outside the input step.
  keep_run_in_reach();
}

void menu_t::draw(draw::context_t&) {
  menu2::CMenu2& m = *menu_;
  m.visible = true;
  // While the token lives the root draws the menus, so this one just stays visible for it.
  // Otherwise it is drawn here and hidden again.
  if (!activity_token().expired()) return;
  m.DrawStandalone();
  m.visible = false;
}

void menu_t::draw_item(const menu2::CMenu2& grid, const menu2::CMenu2::SDrawParam& param) const {
  const menu2::CMenu2Item* item = param.item;
  if (!item || item->caption.empty()) return;
  // The value font exists only after a layout; until then a value cell falls back to the grid's
  // font without an offset.
  const bool value_cell = value_column_ && param.column == 1 && value_column_->font;
  D3DFont* font = value_cell ? value_column_->font.get() : grid.font.get();
  if (!font) return;
  caption_draw_t d;
  d.cell = menu2::item_cell_t{param.rect[0], param.rect[1], param.rect[2], param.rect[3]};
  d.item_flags = static_cast<DWORD>(item->flags);
  d.content_key = item->revision;
  d.font = font;
  d.color = menu2::ItemDrawColor(grid, param);
  d.edge_color = static_cast<D3DCOLOR>(item->userValue);
  if (value_cell) {
    d.offset_x = value_column_->offset_x;
    d.offset_y = value_column_->offset_y;
  }
  // The cache is made at an item's first drawing, through a const_cast because the grid hands
  // items out as const. Items placed at the top get none here, so their cache pointer may be null.
  if (!item->drawCache && (item->flags & menu2::kItemPlacementMask) != menu2::kItemTop)
    const_cast<menu2::CMenu2Item*>(item)->drawCache = std::make_unique<menu2::item_text_cache_t>();
  d.cache = item->drawCache.get();
  // A negative column or row marks a header cell, for which draw_caption clears some font flags
  // while it draws.
  d.header = param.column < 0 || param.row < 0;
  d.label_column = param.column == 0;
  draw_caption(d, item->caption);
}

}  // namespace sorvane::widget::menu
