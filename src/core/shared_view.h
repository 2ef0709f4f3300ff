// The current 3D view of the scene, shared program-wide: the viewport and the combined
// view-projection matrix, with a change counter that moves whenever either changes, so that
// whatever projected points with an older view knows to project them again.
#pragma once

#include "platform/d3d9_types.h"
#include "platform/d3dx9_math.h"

namespace sorvane::graphic {

class shared_view_t {
 public:
  shared_view_t();

  // Stores the view; the counter moves on only when something changed.
  void set(const D3DVIEWPORT9& viewport, const D3DXMATRIX& view_projection);

  int counter() const { return counter_; }
  const D3DVIEWPORT9& viewport() const { return viewport_; }
  const D3DXMATRIX& view_projection() const { return view_projection_; }

 private:
  int counter_ = 1;
  D3DVIEWPORT9 viewport_{};
  D3DXMATRIX view_projection_;
};

// The program-wide view.
shared_view_t& shared_view();

}  // namespace sorvane::graphic
