// What the fuzz targets of the Live2D framework's files share: a started runtime and a small model
// with the parameters and parts those files name (eyes, mouth, head angles, hair, two arm parts).
#pragma once

#include <cstdint>
#include <vector>

#include "l2dc/model_source.h"
#include "l2dc/model_writer.h"
#include "live2d/live2d.h"
#include "live2d/model/alive2d_model.h"

namespace fuzz_l2d {

inline live2d::Live2DModelD3D* model() {
  static live2d::Live2DModelD3D* made = [] {
    live2d::Live2D::init(nullptr);
    l2dc::model_t source;
    source.canvas_width = source.canvas_height = 256;
    source.params = {{"PARAM_ANGLE_X", -30, 30, 0}, {"PARAM_ANGLE_Z", -30, 30, 0},   {"PARAM_EYE_L_OPEN", 0, 1, 1},
                     {"PARAM_EYE_R_OPEN", 0, 1, 1}, {"PARAM_MOUTH_OPEN_Y", 0, 1, 0}, {"PARAM_HAIR_FRONT", -1, 1, 0}};
    for (const char* id : {"PARTS_01_ARM_A", "PARTS_01_ARM_B"}) {
      l2dc::part_t part;
      part.id = id;
      source.parts.push_back(part);
    }
    const std::vector<std::uint8_t> bytes = l2dc::write_model(source);
    return live2d::Live2DModelD3D::loadModel(bytes.data(), static_cast<int>(bytes.size()));
  }();
  return made;
}

}  // namespace fuzz_l2d
