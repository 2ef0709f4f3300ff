/*
 * Registers a draw callback under the object's address, the key by which the destructor removes
 * it.
 */
#include "camp/toplevel_draw.h"

#include "app/shell/frame.h"

namespace sorvane::camp {

has_toplevel_draw_t::has_toplevel_draw_t() {
  shell::RegisterToplevelDraw(this, [this] { draw_toplevel(); });
}

has_toplevel_draw_t::~has_toplevel_draw_t() { shell::UnregisterToplevelDraw(this); }

}  // namespace sorvane::camp
