// L2DModelMatrix: places a model's canvas (model units) in view units. Setting a width or a height
// scales the canvas uniformly to it (y turned upward); the layout of a model settings file moves it
// by its edges, centre or origin.
#pragma once

#include <map>
#include <string>

#include "live2d/framework/l2d_matrix44.h"

namespace live2d::framework {

class L2DModelMatrix : public L2DMatrix44 {
 public:
  L2DModelMatrix(float canvas_width, float canvas_height) : width_(canvas_width), height_(canvas_height) {}

  // The canvas becomes `w` (`h`) view units wide (high), keeping its proportions. A canvas without
  // extent keeps the scale it had.
  void set_width(float w);
  void set_height(float h);
  // "width" and "height" first, then "bottom", "center_x", "center_y", "left", "right", "top", "x"
  // and "y" in that (name) order, the last key of an axis winning; other names are ignored.
  void setupLayout(const std::map<std::string, float>& layout);

  float canvas_width() const { return width_; }
  float canvas_height() const { return height_; }

 private:
  void set_scale(float s) {
    m_[0] = s;
    m_[5] = -s;
  }

  float width_;
  float height_;
};

}  // namespace live2d::framework
