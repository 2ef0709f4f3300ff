// The geometry of the save and load screen: every position and size derived from the window's
// scale and letter-box offsets, in window pixels. A base size b becomes trunc(b·K + 0.5) with
// K = 1.25 × scale; positions come from a virtual screen of 1024 × 576 base units.
#pragma once

namespace saveload {

struct save_load_layout_t {
  double k = 1.25;
  int tab_inset = 0;
  int font_sizes[8] = {};  // slot lines and menus; [7] the prompt
  int tab_height = 0;
  int title_indent = 0;
  int comment_indent = 0;
  float cell_width = 0, cell_height = 0;
  float area_width = 0, area_height = 0;  // the slot area: 2 × 5 cells
  float tab_bar_width = 0;
  int tab_width = 0;
  float panel_width = 0, panel_height = 0;
  float panel_x = 0, panel_y = 0;
  float title_x = 0, title_y = 0;  // centre of the title image
  float mode_x = 0;
  float mode_gap = 0;  // between the title image and the mode menu
  float bin_anchor_x = 0, bin_anchor_y = 0;
  float command_x = 0, command_y = 0;
  float tab_bar_x = 0, tab_bar_y = 0;
  float area_x = 0, area_y = 0;
  int thumb_width = 0, thumb_height = 0;
  float margin = 0;                  // around the thumbnail in a cell
  float thumb_x = 0, thumb_y = 0;    // the thumbnail's offset in a cell
  float prompt_x = 0, prompt_y = 0;  // centre x and top of the prompt text
  int comment_width = 0;             // the widest comment a cell shows
};

// scale: the screen scale; ox, oy: the letter-box offsets; page_count: 10 or 12; screen_width:
// the configured screen width (the prompt's x is not scaled).
save_load_layout_t MakeSaveLoadLayout(double scale, int ox, int oy, int page_count, int screen_width);

// The mode menu's y: under the title image (its height in pixels) or at the panel's top without one.
float ModeMenuY(const save_load_layout_t& l, int title_image_height);

// The left edge of a title picture of that width (texture pixels) drawn at the scale, centred on the
// title's centre.
float TitleImageLeft(const save_load_layout_t& l, int image_width, double scale);

// The x of a small menu whose longest item word has that many bytes, at font size `font`.
float SmallMenuX(const save_load_layout_t& l, int longest_bytes, int font);

}  // namespace saveload
