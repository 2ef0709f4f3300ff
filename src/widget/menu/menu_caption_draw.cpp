#include "widget/menu/menu_caption_draw.h"

#include <string>

#include "device/font/d3d_font.h"
#include "widget/menu/menu_entries.h"

namespace sorvane::widget::menu {

namespace {

// The item drawer's horizontal placement bits: centred, at the right; neither is the left.
constexpr DWORD kPlaceCentre = 0x10000;
constexpr DWORD kPlaceRight = 0x20000;

void draw_text(const caption_draw_t& d, DWORD flags, std::string_view text, menu2::item_text_cache_t* cache) {
  menu2::DrawItemText(d.cell, flags, d.content_key, d.font, d.color, d.edge_color, d.offset_x, d.offset_y, text.data(),
                      static_cast<int>(text.size()), cache);
}

}  // namespace

void draw_caption(const caption_draw_t& d, std::string_view caption) {
  if (!d.font) return;
  const DWORD saved_flags = d.font->flags;
  if (d.header) d.font->flags &= ~DWORD{0x807};
  if (d.label_column && (d.item_flags & kSegmentedCaption)) {
    // A label at the left overlays its segments at the cell's start (a number in the place an empty
    // icon keeps); a centred or right-hand label puts every later segment (a check mark) at the
    // right of the cell, clear of the label.
    const bool at_left = (d.item_flags & (kPlaceCentre | kPlaceRight)) == 0;
    const DWORD later_flags = at_left ? d.item_flags : (d.item_flags & ~(kPlaceCentre | kPlaceRight)) | kPlaceRight;
    bool first = true;
    for (const std::string& segment : caption_segments(caption)) {
      // Each segment is laid out by itself; the item's cache keeps the whole caption's layout.
      menu2::item_text_cache_t own;
      draw_text(d, first ? d.item_flags : later_flags, segment, &own);
      first = false;
    }
  } else {
    draw_text(d, d.item_flags, caption, d.cache);
  }
  if (d.header) d.font->flags = saved_flags & ~DWORD{7};
}

}  // namespace sorvane::widget::menu
