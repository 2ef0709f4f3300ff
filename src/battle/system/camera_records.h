// The shared camera and perspective records that the battle interface's camera callbacks and the
// 3D layer's copy-on-write camera update hand around, made from their packed form: the six values
// of a camera record in three 64-bit words, the four of a perspective record in two, each word
// holding two floats, the first in its low half.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/scene/camera.h"

namespace sorvane::battle {

std::shared_ptr<graphic::raw_camera_t> make_raw_camera(const std::array<std::uint64_t, 3>& words);
std::shared_ptr<graphic::_FLDPERS> make_field_persp(const std::array<std::uint64_t, 2>& words);

}  // namespace sorvane::battle
