// L2DViewMatrix: the view of the Live2D models — the screen's edges in view units and the matrix
// that takes a pixel of the letter-boxed game picture to view units (the cursor a model looks at).
// Its own matrix stays the identity. The latest one made is the current view matrix.
#pragma once

#include "live2d/framework/l2d_matrix44.h"

namespace live2d::framework {

class L2DViewMatrix : public L2DMatrix44 {
 public:
  L2DViewMatrix();
  ~L2DViewMatrix() override;
  L2DViewMatrix(const L2DViewMatrix&) = delete;
  L2DViewMatrix& operator=(const L2DViewMatrix&) = delete;

  // The matrix made last and not yet deleted, or null.
  static L2DViewMatrix* current();

  // A pixel (x, y) of the game picture in view units.
  void device_to_screen(float x, float y, float* view_x, float* view_y) const;

  float screen_left = 0;
  float screen_right = 0;
  float screen_top = 0;
  float screen_bottom = 0;
  L2DMatrix44 device_to_screen_matrix;
};

}  // namespace live2d::framework
