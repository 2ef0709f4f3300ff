/*
 * Tracks the current view in one file-wide pointer that construction sets and destruction may
 * clear.
 */
#include "live2d/framework/l2d_view_matrix.h"

namespace live2d::framework {
namespace {

L2DViewMatrix* current_view = nullptr;

}  // namespace

L2DViewMatrix::L2DViewMatrix() { current_view = this; }

L2DViewMatrix::~L2DViewMatrix() {
  // Deleting an older view leaves the newer one current.
  if (current_view == this) current_view = nullptr;
}

L2DViewMatrix* L2DViewMatrix::current() { return current_view; }

void L2DViewMatrix::device_to_screen(float x, float y, float* view_x, float* view_y) const {
  // Column-major, with the translation in elements 12 and 13.
  const float* m = device_to_screen_matrix.get_array();
  *view_x = m[0] * x + m[4] * y + m[12];
  *view_y = m[1] * x + m[5] * y + m[13];
}

}  // namespace live2d::framework
