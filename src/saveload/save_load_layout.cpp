/*
 * Turns a screen scale, letter-box offsets and a page count into one filled layout record, and
 * offers small helpers for positions that depend on an image or a menu's text. The record is
 * filled from top to bottom, and later fields read earlier ones: sizes first, then the panel, then
 * whatever hangs off the panel. Reordering the assignments would feed default values into the
 * sums.
 */
#include "saveload/save_load_layout.h"

#include <cmath>

namespace saveload {

namespace {

constexpr double kVirtualWidth = 1024.0, kVirtualHeight = 576.0;
constexpr int kFontBases[8] = {15, 16, 18, 18, 15, 12, 12, 22};

}  // namespace

save_load_layout_t MakeSaveLoadLayout(double scale, int ox, int oy, int page_count, int screen_width) {
  save_load_layout_t l;
  const double k = 1.25 * scale;
  l.k = k;
  // Adding 0.5 before truncating rounds non-negative sizes to the nearest pixel. At scale 1, k is
  // 1.25, so a base of 18 gives 22.5 + 0.5 and becomes 23.
  auto scaled = [k](double b) { return static_cast<int>(std::trunc(b * k + 0.5)); };
  l.tab_inset = scaled(60);
  for (int i = 0; i < 8; ++i) l.font_sizes[i] = scaled(kFontBases[i]);
  l.tab_height = scaled(24);
  l.title_indent = scaled(30);
  l.comment_indent = scaled(12);
  l.cell_width = static_cast<float>(scaled(360));
  l.cell_height = static_cast<float>(scaled(88));
  l.area_width = 2 * l.cell_width;
  l.area_height = 5 * l.cell_height;
  l.tab_bar_width = l.area_width - static_cast<float>(l.tab_inset);
  // A page count of zero or less yields width 0 instead of a division by zero. At scale 1 the bar
  // is 900 - 75 = 825 wide, so ten tabs get 82 pixels and twelve get 68.
  l.tab_width = page_count > 0 ? static_cast<int>(std::trunc(l.tab_bar_width / static_cast<float>(page_count))) : 0;
  l.panel_width = l.area_width;
  l.panel_height = l.area_height + static_cast<float>(l.tab_height);
  const double w = l.area_width, h = l.area_height + l.tab_height;
  l.panel_x = static_cast<float>(std::trunc((kVirtualWidth - w / k) * k * 0.67 + ox + 0.5));
  l.panel_y = static_cast<float>(std::trunc((kVirtualHeight - h / k) * k * 0.5 + oy + 12 * k + 0.5));
  l.title_x = static_cast<float>((l.panel_x - ox) * 0.5 + ox);
  l.title_y = static_cast<float>(16 * k + oy);
  l.mode_gap = static_cast<float>(((k - 1) * 2.5 + 1) * 32);
  // SmallMenuX reads k and panel_x from the half-filled record, so both must be set by now. At
  // scale 1 without offsets: 255 - 69 - 67.2 - 12 + 0.5 truncates to 107.
  l.mode_x = SmallMenuX(l, 6, l.font_sizes[2]);
  l.bin_anchor_x = std::trunc(l.area_width + l.panel_x + 16);
  l.bin_anchor_y = static_cast<float>(std::trunc(l.panel_y + h - (k - 1) * 32));
  l.command_x = SmallMenuX(l, 6, l.font_sizes[3]);
  l.command_y = static_cast<float>(l.panel_y + h - std::trunc((l.font_sizes[3] * 3) * 1.2 + 0.5));
  l.tab_bar_x = l.panel_x + static_cast<float>(l.tab_inset);
  l.tab_bar_y = static_cast<float>(l.panel_y - 4 * k);
  l.area_x = l.panel_x;
  l.area_y = std::trunc(l.panel_y + static_cast<float>(l.tab_height) + 0.5f);
  l.thumb_width = static_cast<int>(std::trunc((16.0 / 9.0) * l.cell_height * 85 / 100 + 0.5));
  l.thumb_height = static_cast<int>(std::trunc(l.cell_height * 85 / 100 + 0.5));
  l.margin = (l.cell_height - static_cast<float>(l.thumb_height)) * 0.5f;
  l.thumb_x = l.cell_width - static_cast<float>(l.thumb_width) - l.margin;
  l.thumb_y = l.margin;
  l.prompt_x = static_cast<float>(0.55 * screen_width);
  l.prompt_y = static_cast<float>(l.panel_y - l.font_sizes[7] - ((k - 1) * 0.5 + 1) * 36);
  l.comment_width = static_cast<int>(std::trunc(l.cell_width - static_cast<float>(l.comment_indent) -
                                                static_cast<float>(l.thumb_width) - 2 * l.margin + 0.5f));
  return l;
}

float ModeMenuY(const save_load_layout_t& l, int title_image_height) {
  if (title_image_height <= 0) return l.panel_y;
  return l.title_y + static_cast<float>(title_image_height) + l.mode_gap;
}

float TitleImageLeft(const save_load_layout_t& l, int image_width, double scale) {
  return static_cast<float>(l.title_x - image_width * scale * 0.5);
}

float SmallMenuX(const save_load_layout_t& l, int longest_bytes, int font) {
  return static_cast<float>(std::trunc(l.panel_x - (font * longest_bytes) / 2.0 - 67.2 - (l.k - 1) * 48 + 0.5));
}

}  // namespace saveload
