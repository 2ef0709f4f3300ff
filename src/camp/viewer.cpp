/*
 * Builds the shared base of the camp panels: a root draw node pushed into the system's draw list,
 * with a frame and text rows hung under it. The root carries the translation to the panel's
 * corner, so every row position is relative to that corner. The text helpers all end in add_text,
 * which sets the outline and stores the row in the caller's list before the wording is filled in.
 */
#include "camp/viewer.h"

#include "camp/system.h"
#include "camp/text_formats.h"
#include "widget/box/frame_box.h"

namespace sorvane::camp {

base_viewer_t::base_viewer_t(system_t& owner, draw::priority_id priority)
    : root(std::make_shared<draw::has_children_t>(priority)), system(&owner) {
  parts.push_back(root);
  owner.draws().push_derived(root);
}

base_viewer_t::~base_viewer_t() {
  // parts also holds the root, so both must be let go before the viewer's own references to it are
  // gone.
  parts.clear();
  root.reset();
}

base_status_viewer_t::base_status_viewer_t(system_t& owner, const widget::readable_rect_t& rect)
    : base_viewer_t(owner, kPanelPriority), width(rect.right - rect.left) {
  root->transform = draw::make_translation(rect.left, rect.top);
  // The frame starts at 0, 0 because the root is already moved: a rectangle from 926 to 1216 gives
  // a root at x 926 and a frame 290 wide.
  auto frame =
      std::make_shared<widget::frame_box_t>(widget::readable_rect_t{0.0f, 0.0f, width, rect.bottom - rect.top}, 1.0);
  root->add_child(frame);
  parts.push_back(frame);
}

widget::font_text_t& base_status_viewer_t::add_text(text_list_t& list, float x, float y) {
  auto text = widget::make_font_text(20, D3DXVECTOR2{x, y});
  text->outline_kind = 2;
  text->outline_color = 0xFF000000;
  root->add_child(text);
  list.push_back(text);
  return *text;
}

widget::font_text_t& base_status_viewer_t::add_printf(text_list_t& list, float x, float y, const char* format,
                                                      std::initializer_list<format_arg_t> args) {
  return add_text(list, x, y).set_text(basic_string_t<char>::create(checked_format(format, args)));
}

widget::font_text_t& base_status_viewer_t::add_text_format(text_list_t& list, float x, float y, int id,
                                                           std::initializer_list<format_arg_t> args) {
  return add_text(list, x, y).set_text(text_id_format(id, args));
}

widget::font_text_t& base_status_viewer_t::add_string(text_list_t& list, float x, float y,
                                                      const basic_string_t<char>& text) {
  return add_text(list, x, y).set_text(text);
}

widget::font_text_t& base_status_viewer_t::add_text_id(text_list_t& list, float x, float y, int id) {
  return add_text(list, x, y).set_text(text_id(id));
}

widget::font_text_t& base_status_viewer_t::add_number(text_list_t& list, float x, float y, std::int32_t n) {
  return add_printf(list, x, y, "%d", {n});
}

widget::font_text_t& status_text_aligned(widget::font_text_t& text, int align) {
  // Passing the text's current vertical alignment back leaves it as it was.
  return text.set_align(align, text.vertical);
}

}  // namespace sorvane::camp
