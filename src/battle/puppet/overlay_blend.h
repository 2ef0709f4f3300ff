// The blend under which overlay figures draw in the blend pass: plain alpha blending, whatever blend
// the pass itself has set for its own drawing. One record for the whole program.
#pragma once

#include "device/d3d/graphic_scopes.h"

namespace sorvane::puppet {

inline const graphic::raw_blend_ex_t& overlay_blend() {
  static const graphic::raw_blend_ex_t blend = graphic::default_blend_ex;
  return blend;
}

}  // namespace sorvane::puppet
