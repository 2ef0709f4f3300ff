// What the builders of a widget menu put into a row: the label item (column 0) and, in two-column
// menus, the value item (column 1), each with its item flags, caption and colour, and the column
// headers. The menu turns these into grid items, tying both to the row's entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win_types.h"

namespace sorvane::widget::menu {

// Text placement modes of the item drawer.
inline constexpr std::uint32_t kPlaceMode1 = 0x10000;
inline constexpr std::uint32_t kPlaceMode2 = 0x20000;
// Header items: dimmed (0x2), not selectable (0x8), a decide on them reports no cell (0x10).
inline constexpr std::uint32_t kHeaderFlags = 0x1A;

struct item_spec_t {
  std::uint32_t flags = 0;
  std::string caption;
  std::optional<D3DCOLOR> color;  // none: the default colours
};

struct row_spec_t {
  item_spec_t label;
  item_spec_t value;  // used by two-column menus only
};

// add_item: the caption between spacers, placement mode 1.
row_spec_t item_row(std::string_view caption, D3DCOLOR color, std::uint32_t flags);
// add_item_ex: mode 0 as item_row; otherwise the spacer in front only, and placement mode 2 for mode 1.
row_spec_t item_row_ex(int mode, std::string_view caption, D3DCOLOR color, std::uint32_t flags);
// add_pair: label after a spacer, value (placement mode 2) before one.
row_spec_t pair_row(std::string_view label, std::string_view value, D3DCOLOR color);
// add_number_pair: a white label and the value "-1" followed by the spacer.
row_spec_t number_pair_row(std::string_view label);

// Headers: set_header, set_header_mode (mode 0: set_header in cyan), set_header_pair.
row_spec_t header_row(std::string_view caption, D3DCOLOR color);
row_spec_t header_mode_row(int mode, std::string_view caption);
row_spec_t header_pair_row(std::string_view label, std::string_view value);

}  // namespace sorvane::widget::menu
