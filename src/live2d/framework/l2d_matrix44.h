// L2DMatrix44: a 4 × 4 matrix of the Live2D framework in column-major order (row r, column c at
// index r + 4c), handed to the device as it stands. The translate, scale and rotate operations
// pre-multiply: m := T × m, so each applies after what the matrix already does.
#pragma once

namespace live2d::framework {

class L2DMatrix44 {
 public:
  L2DMatrix44() { identity(); }
  virtual ~L2DMatrix44() = default;
  L2DMatrix44(const L2DMatrix44&) = default;
  L2DMatrix44& operator=(const L2DMatrix44&) = default;

  // out := a × b, through a temporary, so `out` may be `a` or `b`.
  static void mul(const float* a, const float* b, float* out);

  void identity();
  void setMatrix(const float* values);
  const float* get_array() const { return m_; }
  float* get_array() { return m_; }

  void multTranslate(float x, float y);
  void multScale(float x, float y);
  // By `angle` radians.
  void multRotate(float angle);

 protected:
  float m_[16];
};

}  // namespace live2d::framework
