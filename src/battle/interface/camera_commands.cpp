/*
 * Writes the focus point, follow vector and perspective values into the battle's 3D layer. The
 * vector and perspective setters pass each component through one common rule, whose given-flags
 * live in the implementation and so carry over from call to call.
 */
#include "battle/interface/camera_commands.h"

#include <cmath>
#include <cstdint>

#include "battle/interface/implement.h"
#include "core/scene/has_3d.h"

namespace sorvane::Interface {
namespace {

// One value with a given-flag: the value to write (NaN: leave the component alone).
float given_value(float value, std::uint8_t& given, float default_value) {
  if (!std::isnan(value)) {
    given = 1;
    return value;
  }
  // A component set to 2 and then followed by two NaNs yields 2, then the default, then NaN, which
  // the callers skip.
  if (!given) return value;
  given = 0;
  return default_value;
}

}  // namespace

void set_camera_focus(implement_t& impl, float lag, const D3DXVECTOR3& point) {
  // A single NaN drops the whole focus, whereas the other two setters skip only the component
  // concerned.
  if (std::isnan(point.x) || std::isnan(point.y) || std::isnan(point.z)) return;
  if (std::isnan(lag))
    impl.layer.set_camera_eye_keep(point);
  else
    impl.layer.set_camera_eye_fill(point, lag);
}

void set_camera_vector(implement_t& impl, float lag, const D3DXVECTOR3& vector) {
  core::camera_3d_t& camera = impl.layer.camera();
  const float values[3] = {vector.x, vector.y, vector.z};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t component = 3 + i;
    const float value = given_value(values[i], impl.camera_given[i], camera.default_camera[component]);
    // The lag is written only together with a value, so a skipped component keeps both as they
    // were.
    if (std::isnan(value)) continue;
    camera.detach_camera().values[component] = value;
    camera.camera_lags[component] = std::isnan(lag) ? camera.default_camera_lags[component] : lag;
  }
}

void set_perspective(implement_t& impl, float first, float second, float lag) {
  core::camera_3d_t& camera = impl.layer.camera();
  const float values[2] = {first, second};
  for (std::size_t i = 0; i < 2; ++i) {
    const float value = given_value(values[i], impl.perspective_given[i], camera.default_perspective[i]);
    if (std::isnan(value)) continue;
    camera.detach_perspective().values[i] = value;
    camera.perspective_lags[i] = std::isnan(lag) ? camera.default_perspective_lags[i] : lag;
  }
}

}  // namespace sorvane::Interface
