// Information balloons beside the barn's screens: small framed tables of what a valet gains at each
// youkon stage or youriki rank, drawn in a balloon of their own. The table is measured once with the
// balloon's font and drawn row by row in its row's colour; the balloon lives as long as the handle
// the caller keeps.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "camp/text_writers.h"
#include "core/basic_string.h"
#include "platform/win_types.h"

class D3DFont;

namespace sorvane::camp {

// Row colours of the tables.
inline constexpr D3DCOLOR kInfoBlack = 0xFF000000;
inline constexpr D3DCOLOR kInfoGrey = 0xFFA0A0A0;
inline constexpr D3DCOLOR kInfoBlue = 0xFF3F7FFF;
inline constexpr D3DCOLOR kInfoRed = 0xFFFF3F3F;

// A table's rows are the text lines of a panel: a line's height is its row's height, and a measured
// line widens the columns.
using info_cell_t = text_span_t;
using info_row_t = text_line_t;

class info_table_t {
 public:
  // Sizes from the UI scale; the font is made here (none when it cannot be).
  info_table_t();

  void add_header(const basic_string_t<char>& text);
  // An empty cell, the rank's number (none: an empty cell) and the text.
  void add_rank(std::optional<int> number, const basic_string_t<char>& text, D3DCOLOR colour);
  // The label, the stage number and the text.
  void add_stage(const basic_string_t<char>& label, int number, const basic_string_t<char>& text, D3DCOLOR colour);
  // Measures every cell and sums the heights.
  void layout();
  // Draws the rows into a rectangle whose top-left corner is given.
  void draw(int left, int top) const;

  std::int32_t font_size = 0;
  std::int32_t row_height = 0;
  std::int32_t width = 0;
  std::int32_t total_height = 0;
  std::int32_t margin = 0;
  std::shared_ptr<D3DFont> font;
  std::vector<info_row_t> rows;
  std::vector<std::int32_t> column_widths;
};

// The table of the youkon stages of a valet: one kind (1 to 3; its stages up to the limit, reached
// ones black) or, for any other kind, the reached and changed stages of all three. changes: indexed
// 1 to 3 (none: no change); direction > 0 marks the last reached stage blue, < 0 the first unreached
// one red. Empty for a valet not owned or a table with nothing to show.
std::shared_ptr<void> show_youkon_balloon(std::int32_t valet, int kind, const std::array<int, 4>* changes,
                                          int direction);
// The table of the youriki ranks of a valet, with the rank change's gains (rank change 0: every
// rank's skills in grey). Empty for a valet not owned.
std::shared_ptr<void> show_youriki_balloon(std::int32_t valet, int rank_change);
// The table a balloon would show, without opening it (tests read it); null when it would show none.
std::unique_ptr<info_table_t> youkon_table(std::int32_t valet, int kind, const std::array<int, 4>* changes,
                                           int direction);
std::unique_ptr<info_table_t> youriki_table(std::int32_t valet, int rank_change);

// The id of the text array of youkon stage i of kind k.
std::int32_t youkon_stage_id(int kind, int stage);

}  // namespace sorvane::camp
