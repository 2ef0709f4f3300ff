/*
 * Builds small tables of stage and rank texts for one valet and shows them in a balloon window. A
 * show function has its table function collect coloured rows, and the table is laid out before it
 * is returned, since drawing and the balloon's size both rely on the measured widths and heights.
 * Once the window exists it owns the table: its callback draws the rows on request and deletes the
 * table at the end. A table whose font could not be made stays without rows, so its height is zero
 * and no window opens.
 */
#include "camp/info_balloons.h"

#include <cmath>
#include <map>
#include <string>

#include "app/shell/screen_geometry.h"
#include "battle/text/bt_text.h"
#include "camp/balloon_viewer.h"
#include "camp/text_formats.h"
#include "camp/text_writers.h"
#include "core/numbers.h"
#include "core/printf.h"
#include "data/bt_config.h"
#include "data/state/containers.h"
#include "data/valets/valets.h"
#include "data/valets/youkon.h"
#include "device/font/d3d_font.h"
#include "menu2/balloon/balloon.h"
#include "menu2/font/make_font.h"
#include "widget/text/text_icons.h"

namespace sorvane::camp {

namespace {

using text_t = basic_string_t<char>;

// Centred on its place and not moved into the screen.
constexpr unsigned kInfoBalloonFlags = 0x4010000;
constexpr DWORD kInfoFontFlags = 0x10C00;
// The youriki entries of a race's list are those granted at this level.
constexpr std::int16_t kRankLevel = 0x7FFF;

// Two lowercase hex digits per channel: 160, 160, 160 gives "[a0a0a0]". Channels are expected
// within 0 to 255, as a larger one would print a third digit.
text_t colour_tag(int r, int g, int b) { return text_of(sorvane::format("[%02x%02x%02x]", r, g, b)); }

// Where the balloons stand on the screen as it is scaled now; each kind of balloon keeps the place
// it first computed for the rest of the run.
POINT balloon_place() {
  // At a scale of 1.5 with the game rectangle at 0, 0 this gives 288, 540.
  return POINT{static_cast<LONG>(round_half_even_double(ScreenScale * 192 + GameRect.left)),
               static_cast<LONG>(round_half_even_double(ScreenScale * 360 + GameRect.top))};
}

// The user pointer is the raw table that was given to Create. After code 3 it dangles, so nothing
// may draw through it again.
int owner_callback(CBalloon*, int code, void* pointer, void* user) {
  auto* table = static_cast<info_table_t*>(user);
  if (code == 2 && pointer != nullptr) {
    // The balloon's client rectangle: its corner inside the frame.
    const int* origin = static_cast<const int*>(pointer);
    table->draw(origin[0], origin[1]);
  } else if (code == 3) {
    delete table;
  }
  return 0;
}

// Opens the balloon of a laid-out table; the table goes with it, or is deleted when there is none.
std::shared_ptr<void> open_balloon(std::unique_ptr<info_table_t> table, POINT place) {
  // The height is zero until layout() has run, so a table must be laid out before it comes here.
  if (!table || table->total_height <= 0) return {};
  info_table_t* raw = table.get();
  // The unique_ptr still owns the table during this call, so the early return after a null balloon
  // frees it.
  CBalloon* balloon = CBalloon::Create(place.x, place.y, raw->width + 2 * raw->margin,
                                       raw->total_height + 2 * raw->margin, &owner_callback, raw, kInfoBalloonFlags);
  if (balloon == nullptr) return {};
  static_cast<void>(table.release());  // the balloon's destructor deletes it through the callback
  return own_balloon(balloon);
}

// Entry 1 of the stage's text array is the one shown, hence the need for at least two entries. On
// false the output text is left as it was.
bool stage_text(int kind, int stage, text_t& out) {
  const std::int32_t id = youkon_stage_id(kind, stage);
  if (battle::bt_text_count_in(1, id) < 2) return false;
  out = battle::bt_text_at(1, id, 1);
  return true;
}

}  // namespace

// Packs kind and stage into a byte each below a fixed bit: kind 2, stage 5 gives 0x10205 and so
// 0x2C010205. A stage above 255 would run into the kind's byte.
std::int32_t youkon_stage_id(int kind, int stage) {
  return static_cast<std::int32_t>(0x2C000000u |
                                   ((static_cast<std::uint32_t>((0x100 | kind) << 8 | stage)) & 0xFFFFFFu));
}

// Members are initialised in the order of their declaration, so font_size is ready for the row
// height, the width and the font. A scale of 1.5 gives a font size of 30, rows of 36, a width of
// 360 and a margin of 4 (4.57 cut down); at a scale of 1 the margin is 0.
info_table_t::info_table_t()
    : font_size(static_cast<std::int32_t>(std::trunc(ScreenScale * 20.0))),
      row_height(font_size * 120 / 100),
      width(font_size * 12),
      margin(static_cast<std::int32_t>(std::trunc(8.0 * (ScreenScale - 1) / 0.875))),
      font(menu2::MakeFont(font_size, 2, false, std::nanf(""))) {
  if (font) {
    font->flags = kInfoFontFlags;
    font->user_icon = widget::make_text_icons();
  }
}

void info_table_t::add_header(const text_t& text) {
  if (!font) return;
  // Measured as every row is: the heading widens the first column, so the rows below it start
  // where the heading ends.
  rows.push_back({{{text, 0, -1, 0}}, kInfoBlack, row_height * 5 / 4, true});
}

void info_table_t::add_rank(std::optional<int> number, const text_t& text, D3DCOLOR colour) {
  if (!font) return;
  // The empty span holds the number's place, so the texts of numbered and unnumbered ranks stay in
  // the same column.
  rows.push_back(label_line(colour, row_height, number ? number_span(*number) : empty_span(), text));
}

void info_table_t::add_stage(const text_t& label, int number, const text_t& text, D3DCOLOR colour) {
  if (!font) return;
  rows.push_back(number_line(colour, row_height, {label, 0, -1, 0}, number, text));
}

// The height is summed afresh but column widths only grow, so a second run over unchanged rows
// gives the same result. Each column is as wide as its widest measured cell: a heading of 90 over
// labels of 40 makes the first column 90.
void info_table_t::layout() {
  total_height = 0;
  for (info_row_t& row : rows) {
    if (column_widths.size() < row.spans.size()) column_widths.resize(row.spans.size(), 0);
    for (std::size_t i = 0; i < row.spans.size(); ++i) {
      info_cell_t& cell = row.spans[i];
      cell.width = 0;
      if (!cell.text.empty() && font) {
        const std::string s = cell.text.str();
        cell.width = static_cast<std::int32_t>(font->GetTextSize(s.data(), s.data() + s.size()).x);
      }
      // A row that is not measured still gets its cell widths, which draw() needs for alignment,
      // but it cannot widen a column.
      if (row.measured) column_widths[i] = std::max(column_widths[i], cell.width);
    }
    total_height += row.height;
  }
}

// Relies on the widths left by layout(): a row's cells beyond the known columns are not drawn. The
// margin is added here, so the caller passes the bare corner of the client rectangle.
void info_table_t::draw(int left, int top) const {
  if (!font) return;
  const int gap = std::max(font_size / 4, 1);
  const int x0 = left + margin + static_cast<int>(std::trunc(4 * ScreenScale));
  int y = top + margin - static_cast<int>(std::trunc(2 * ScreenScale));
  for (const info_row_t& row : rows) {
    font->color = row.colour;
    int x = x0;
    for (std::size_t i = 0; i < row.spans.size() && i < column_widths.size(); ++i) {
      const info_cell_t& cell = row.spans[i];
      const int column = column_widths[i];
      int start = x;
      // In a column of 60 a cell of 40 starts 10 in when centred (0) and 20 in when set right (1);
      // another value leaves it at the column's left edge.
      if (cell.align == 0) start = x + (column - cell.width) / 2;
      if (cell.align == 1) start = x + column - cell.width;
      if (!cell.text.empty()) {
        const std::string s = cell.text.str();
        font->DrawAt(static_cast<float>(start), static_cast<float>(y), s.data(), s.data() + s.size());
      }
      // The step is the column's width, not the cell's, so that the next cells line up from row to
      // row.
      x += column + (cell.gap_after == 1 ? gap : 0);
    }
    y += row.height;
  }
}

// A valet of 0, or one that is not found, counts as stage 0 in each kind instead of giving a null
// table; show_youkon_balloon turns such valets away beforehand.
std::unique_ptr<info_table_t> youkon_table(std::int32_t valet, int kind, const std::array<int, 4>* changes,
                                           int direction) {
  const data::valet_entry_t* entry = valet == 0 ? nullptr : data::find_valet(valet);
  auto table = std::make_unique<info_table_t>();
  const text_t label = battle::bt_text(0, 205);
  if (kind >= 1 && kind <= 3) {
    table->add_header(text_id_format(211, {text_id(331 + kind).c_str()}));
    const int cur = entry != nullptr ? entry->youkon[kind] : 0;
    // With a current stage of 3 and a change of +2, stages up to 5 come out black and the later
    // ones grey.
    const int next = cur + (changes != nullptr ? (*changes)[kind] : 0);
    const int limit = battle::bt_config_int(163, 50);
    for (int i = 1; i <= limit; ++i) {
      text_t text;
      if (stage_text(kind, i, text)) table->add_stage(label, i, text, i <= next ? kInfoBlack : kInfoGrey);
    }
    auto& rows = table->rows;
    if (direction > 0) {
      // Searching from the bottom meets the highest reached stage first, and only that row turns
      // blue.
      for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (it->colour == kInfoBlack) {
          it->colour = kInfoBlue;
          break;
        }
    } else if (direction < 0) {
      // The first grey row is the lowest stage above the new one: going from 5 to 4 marks stage 5,
      // the one being lost.
      for (info_row_t& row : rows)
        if (row.colour == kInfoGrey) {
          row.colour = kInfoRed;
          break;
        }
    }
  } else {
    for (int d = 1; d <= 3; ++d) {
      const int cur = entry != nullptr ? entry->youkon[d] : 0;
      const int f = changes != nullptr ? (*changes)[d] : 0;
      const int next = cur + f;
      // Runs to the higher of the old and new stage, so that lost stages are still listed: from 5
      // with -2 it goes to 5, from 3 with +2 also to 5.
      const int n = f < 0 ? cur : next;
      bool first = true;
      for (int i = 1; i <= n; ++i) {
        text_t text;
        if (!stage_text(d, i, text)) continue;
        // The heading waits for the first stage that has a text, so a kind with nothing to list
        // leaves no heading behind.
        if (first) {
          // The space between two kinds is made by stretching the last row of the previous one, 24
          // to 33 for example. It has to happen before the heading is added, while that row is
          // still the last.
          if (!table->rows.empty()) table->rows.back().height += 2 * table->row_height / 5;
          table->add_header(text_id_format(211, {text_id(331 + d).c_str()}));
          first = false;
        }
        // Blue can only occur on a gain and red only on a loss, because the loop ends at the new
        // stage in the first case and at the old one in the second.
        table->add_stage(label, i, text, i > cur ? kInfoBlue : i > next ? kInfoRed : kInfoBlack);
      }
    }
  }
  table->layout();
  return table;
}

std::shared_ptr<void> show_youkon_balloon(std::int32_t valet, int kind, const std::array<int, 4>* changes,
                                          int direction) {
  static const POINT place = balloon_place();
  // Checked here since youkon_table would build a table even for a missing valet.
  if (valet == 0 || data::find_valet(valet) == nullptr) return {};
  return open_balloon(youkon_table(valet, kind, changes, direction), place);
}

std::unique_ptr<info_table_t> youriki_table(std::int32_t valet, int rank_change) {
  const data::valet_entry_t* entry = valet == 0 ? nullptr : data::find_valet(valet);
  if (entry == nullptr) return nullptr;
  auto table = std::make_unique<info_table_t>();
  table->add_header(battle::bt_text(0, 79));
  const int m = data::youriki_rank_limit(valet);
  const int limit = data::valet_level_limit(*entry);
  const int ranks = battle::bt_config_int(172, 0);
  const auto admitted = [](const data::skill_entry_t& e) {
    return e.first == kRankLevel && e.last != 0 && e.last < 10;
  };
  // Rank 1 reads setting 173, rank 2 reads 175, and so on in steps of two. Ranks outside 1 to the
  // configured count have no number.
  const auto number = [ranks](int f) -> std::optional<int> {
    if (f >= 1 && f <= ranks && ranks != 0) return battle::bt_config_int(static_cast<unsigned>(2 * f + 171), 0);
    return std::nullopt;
  };
  const std::vector<balloon_viewer_t::youriki_row_t> all =
      balloon_viewer_t::youriki_list(*entry, limit, m, colour_tag(160, 160, 160));
  std::map<int, text_t> gained;
  if (rank_change != 0) {
    const auto ryriki = data::youriki_ranks().get();
    const auto it = ryriki.find(valet);
    // A valet without a stored rank starts from 0, so a change of +1 previews rank 1.
    const int target = (it != ryriki.end() ? it->second : 0) + rank_change;
    for (const auto& row : balloon_viewer_t::youriki_list(*entry, limit, target, colour_tag(63, 127, 255))) {
      const data::skill_entry_t e = data::read_skill_entry(row.entry);
      if (admitted(e) && row.learned) gained[e.last] = row.text;
    }
  }
  // The first list decides which rows appear and in what order; the raised list only replaces the
  // text of ranks that it holds as learned.
  for (const auto& row : all) {
    const data::skill_entry_t e = data::read_skill_entry(row.entry);
    if (!admitted(e)) continue;
    const auto it = gained.find(e.last);
    table->add_rank(number(e.last), it != gained.end() ? it->second : row.text, kInfoBlack);
  }
  table->layout();
  return table;
}

std::shared_ptr<void> show_youriki_balloon(std::int32_t valet, int rank_change) {
  static const POINT place = balloon_place();
  // For a valet not owned the table is null, which open_balloon turns into an empty handle.
  return open_balloon(youriki_table(valet, rank_change), place);
}

}  // namespace sorvane::camp
