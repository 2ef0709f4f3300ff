// How a menu item's caption sits in its cell: measured once per content, font and cell size,
// aligned by the item's placement bits, with a closing full-width comma or full stop optionally
// measured as half width, and drawn with an eight-direction outline.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "device/font/d3d_font.h"
#include "platform/win_types.h"

namespace menu2 {

// Placement bits of an item's flags.
constexpr DWORD kItemCentre = 0x10000;
constexpr DWORD kItemRight = 0x20000;
constexpr DWORD kItemTop = 0x100000;
constexpr DWORD kItemBottom = 0x200000;
constexpr DWORD kItemPlacementMask = 0x330000;
constexpr DWORD kItemHalfWidthPunctuation = 0x400;

struct item_text_cache_t {
  std::uint32_t key = 0;
  D3DFont* font = nullptr;
  float cell[2] = {0, 0};
  float offset[2] = {0, 0};
};

struct item_cell_t {
  float x, y, width, height;
};

// The alpha of the outline for a text colour alpha A: trunc(A × (A/255)^(8^¼) / √8), 90 at 255.
int OutlineAlpha(int text_alpha);

// The text as measured: a closing "、" or "。" (before trailing white space) becomes its half-width form.
std::string SwapClosingPunctuation(const std::string& text);

// Lays the caption out and draws it at (cell + offsets + 0.5). `cache` may be null only for the
// corner placement (left and top), which needs none. Returns false when nothing was drawn.
bool DrawItemText(const item_cell_t& cell, DWORD item_flags, std::uint32_t content_key, D3DFont* font,
                  D3DCOLOR text_colour, D3DCOLOR outline_colour, float offset_x, float offset_y, const char* text,
                  int length, item_text_cache_t* cache);

// The text's offset in the cell for the item's placement (measuring when the cache is stale).
void LayoutItemText(const item_cell_t& cell, DWORD item_flags, std::uint32_t content_key, D3DFont* font,
                    const std::string& text, item_text_cache_t* cache);

// The default help balloon of an item: a text tip at the middle of the cell's top part
// (x + width / 2, y + min(height / 2, 16)) with the tail mode (1 up, 2 down). Returns the tip id, 0
// for an empty help text or when tips are off.
std::uint32_t RequestItemTip(const std::string& help, const item_cell_t& cell, int tail_mode);

}  // namespace menu2
