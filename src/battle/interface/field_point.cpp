/*
 * Takes the projected device pixel relative to the game rectangle's corner and divides it by the
 * screen scale, using 1 for a scale that isn't positive.
 */
#include "battle/interface/field_point.h"

#include "app/shell/screen_geometry.h"
#include "core/scene/has_3d.h"

namespace sorvane::Interface {

D3DXVECTOR2 layout_point(const core::has_3d_t& layer, const D3DXVECTOR3& world) {
  const D3DXVECTOR3 device = layer.camera().project(world);
  const auto scale = static_cast<float>(ScreenScale > 0.0 ? ScreenScale : 1.0);
  return {(device.x - static_cast<float>(GameRect.left)) / scale,
          (device.y - static_cast<float>(GameRect.top)) / scale};
}

}  // namespace sorvane::Interface
