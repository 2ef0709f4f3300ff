#include "live2d/framework/l2d_model_matrix.h"

#include <cmath>

namespace live2d::framework {

// A size of 0 gives scale 0: the model shows nothing. One that is not a number, or a canvas without
// a size, would fill the matrix with infinities: it is ignored and the scale kept.
void L2DModelMatrix::set_width(float w) {
  if (width_ > 0 && std::isfinite(w)) set_scale(w / width_);
}

void L2DModelMatrix::set_height(float h) {
  if (height_ > 0 && std::isfinite(h)) set_scale(h / height_);
}

void L2DModelMatrix::setupLayout(const std::map<std::string, float>& layout) {
  for (const auto& [name, value] : layout) {
    if (name == "width") set_width(value);
    if (name == "height") set_height(value);
  }
  for (const auto& [name, value] : layout) {
    if (name == "x" || name == "left") {
      m_[12] = value;
    } else if (name == "y" || name == "top") {
      m_[13] = value;
    } else if (name == "center_x") {
      m_[12] = value - width_ * m_[0] / 2;
    } else if (name == "center_y") {
      m_[13] = value - height_ * m_[5] / 2;
    } else if (name == "bottom") {
      m_[13] = value - height_ * m_[5];
    } else if (name == "right") {
      m_[12] = value - width_ * m_[0];
    }
  }
}

}  // namespace live2d::framework
