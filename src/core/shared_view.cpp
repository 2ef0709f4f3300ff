#include "core/shared_view.h"

#include <cstring>

namespace sorvane::graphic {

shared_view_t::shared_view_t() { D3DXMatrixIdentity(&view_projection_); }

void shared_view_t::set(const D3DVIEWPORT9& viewport, const D3DXMATRIX& view_projection) {
  const bool same_viewport = viewport.X == viewport_.X && viewport.Y == viewport_.Y &&
                             viewport.Width == viewport_.Width && viewport.Height == viewport_.Height &&
                             viewport.MinZ == viewport_.MinZ && viewport.MaxZ == viewport_.MaxZ;
  const bool same_matrix = std::memcmp(&view_projection.m, &view_projection_.m, sizeof view_projection_.m) == 0;
  if (same_viewport && same_matrix) return;
  viewport_ = viewport;
  view_projection_ = view_projection;
  // Wraps past the largest value without ever coming back to a value a reader could still hold soon.
  counter_ = counter_ == 0x7fffffff ? 1 : counter_ + 1;
}

shared_view_t& shared_view() {
  static shared_view_t view;
  return view;
}

}  // namespace sorvane::graphic
