// Objects drawn above every menu of the frame: constructing one puts it in the frame's overlay-draw
// list, destroying it takes it out.
#pragma once

namespace sorvane::camp {

class has_toplevel_draw_t {
 public:
  virtual void draw_toplevel() = 0;
  virtual ~has_toplevel_draw_t();
  has_toplevel_draw_t(const has_toplevel_draw_t&) = delete;
  has_toplevel_draw_t& operator=(const has_toplevel_draw_t&) = delete;

 protected:
  has_toplevel_draw_t();
};

}  // namespace sorvane::camp
