/*
 * Builds each operation as a column-major matrix and multiplies it from the left onto the stored
 * one, with mul doing the work for all of them.
 */
#include "live2d/framework/l2d_matrix44.h"

#include <cmath>
#include <cstring>

namespace live2d::framework {

void L2DMatrix44::mul(const float* a, const float* b, float* out) {
  float product[16];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[r + 4 * k] * b[k + 4 * c];
      product[r + 4 * c] = sum;
    }
  }
  std::memcpy(out, product, sizeof product);
}

void L2DMatrix44::identity() {
  // The diagonal sits at indices 0, 5, 10 and 15.
  for (int i = 0; i < 16; ++i) m_[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

void L2DMatrix44::setMatrix(const float* values) { std::memcpy(m_, values, sizeof m_); }

void L2DMatrix44::multTranslate(float x, float y) {
  // Earlier scaling does not affect the shift: after a scale of 2, moving by 1 takes x to 2x + 1,
  // not 2x + 2.
  float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1};
  mul(t, m_, m_);
}

void L2DMatrix44::multScale(float x, float y) {
  float t[16] = {x, 0, 0, 0, 0, y, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  mul(t, m_, m_);
}

void L2DMatrix44::multRotate(float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  float t[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  mul(t, m_, m_);
}

}  // namespace live2d::framework
