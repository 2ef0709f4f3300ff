#include "widget/menu/menu_caption_draw.h"

#include <string>

#include "device/font/d3d_font.h"
#include "widget/menu/menu_entries.h"

namespace sorvane::widget::menu {

namespace {
void draw_text(const caption_draw_t& d, std::string_view text, menu2::item_text_cache_t* cache) {
  menu2::DrawItemText(d.cell, d.item_flags, d.content_key, d.font, d.color, d.edge_color, d.offset_x, d.offset_y,
                      text.data(), static_cast<int>(text.size()), cache);
}
}  // namespace

void draw_caption(const caption_draw_t& d, std::string_view caption) {
  if (!d.font) return;
  const DWORD saved_flags = d.font->flags;
  if (d.header) d.font->flags &= ~DWORD{0x807};
  if (d.label_column && (d.item_flags & kSegmentedCaption)) {
    for (const std::string& segment : caption_segments(caption)) {
      // Each segment is laid out by itself; the item's cache keeps the whole caption's layout.
      menu2::item_text_cache_t own;
      draw_text(d, segment, &own);
    }
  } else {
    draw_text(d, caption, d.cache);
  }
  if (d.header) d.font->flags = saved_flags & ~DWORD{7};
}

}  // namespace sorvane::widget::menu
