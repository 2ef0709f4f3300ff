// The panels a camp shows beside its screens (status, money, help balloon): the base every viewer
// shares (a root draw node in the camp's draw list and the parts it keeps alive), and the panel base
// of the status and money viewers (a framed rectangle at the right of the screen) with the text
// operations through which they write their rows.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/basic_string.h"
#include "core/pre_shared.h"
#include "core/printf.h"
#include "core/scene/draw.h"
#include "widget/base/properties.h"
#include "widget/text/font_text.h"

namespace sorvane::camp {

class system_t;
class balloon_viewer_t;

// Draw priorities of the panels and of the help balloon.
inline constexpr draw::priority_id kPanelPriority = 0x7FFF8011;
inline constexpr draw::priority_id kBalloonPriority = 0x7FFF800E;

// The panels' shared layout: the line height, the panels' width and their left edge.
inline constexpr int kPanelLineHeight = 24;
inline constexpr int kPanelWidth = 290;
inline constexpr int kPanelLeft = 1216 - kPanelWidth;

class base_viewer_t : public pre_shared::enable_pre_shared_from_this<base_viewer_t> {
 public:
  // Made by a pre-shared maker: the root node (made with the priority) joins the system's draw list.
  base_viewer_t(system_t& system, draw::priority_id priority);
  virtual ~base_viewer_t();
  base_viewer_t(const base_viewer_t&) = delete;
  base_viewer_t& operator=(const base_viewer_t&) = delete;

  // Reads the shown values again (the status panel; the others keep their own pace).
  virtual void refresh() {}

  std::shared_ptr<draw::has_children_t> root;
  std::vector<std::shared_ptr<void>> parts;
  system_t* system;
};

using text_ptr_t = std::shared_ptr<widget::font_text_t>;
using text_list_t = std::vector<text_ptr_t>;

class base_status_viewer_t : public base_viewer_t {
 public:
  // A framed panel over the rectangle {left, top, right, bottom} (virtual pixels).
  base_status_viewer_t(system_t& system, const widget::readable_rect_t& rect);

  // Each makes a text of size 20, white with a black outline, at (x, y) in the panel, adds it to the
  // root and to `list`, and gives it its text: none; a printf-style format of the program's own,
  // filled with the arguments it matches; a btText entry (group 0) used as a format, filled only
  // when it matches the arguments; a text; a btText entry as it stands; a number in decimal.
  widget::font_text_t& add_text(text_list_t& list, float x, float y);
  widget::font_text_t& add_printf(text_list_t& list, float x, float y, const char* format,
                                  std::initializer_list<format_arg_t> args);
  widget::font_text_t& add_text_format(text_list_t& list, float x, float y, int id,
                                       std::initializer_list<format_arg_t> args);
  widget::font_text_t& add_string(text_list_t& list, float x, float y, const basic_string_t<char>& text);
  widget::font_text_t& add_text_id(text_list_t& list, float x, float y, int id);
  widget::font_text_t& add_number(text_list_t& list, float x, float y, std::int32_t n);

  float width;
};

// Sets the horizontal alignment of a panel text at its x: -1 left, 0 centre, 1 right.
widget::font_text_t& status_text_aligned(widget::font_text_t& text, int align);

}  // namespace sorvane::camp
