// The direction arrow: a red ribbon in the 3D field from one point to another (its shape is
// arrow_shape.h's), drawn with its outline in the battle layer's last render pass over everything
// else of the field. Only its caller owns it: the layer's render list holds it weakly, so releasing
// the caller's reference takes it off the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/interface/arrow_shape.h"
#include "battle/interface/device_lines.h"
#include "core/scene/render.h"

namespace sorvane::core {
class camera_3d_t;
}

namespace sorvane::Interface {

class arrow_t final : public render::node_t {
 public:
  static constexpr int render_pass = 7;
  // The colour the battle's arrows are made with (front 0x7FFF0000, back 0xFF7F0000).
  static constexpr D3DCOLOR battle_colour = 0xFFFF0000;

  // The ribbon from `from` to `to` arching `height` above the line, laid out under the camera as it
  // is now (it does not follow later camera moves); empty when it cannot be built.
  static std::shared_ptr<arrow_t> make(D3DCOLOR colour, const D3DXVECTOR3& from, const D3DXVECTOR3& to, float height,
                                       const core::camera_3d_t& camera);

  arrow_t(D3DCOLOR colour, arrow_shape_t shape, const core::camera_3d_t& camera, double scale);

  // Pass 7 only: on a cleared depth buffer, one side of the ribbon in the front colour and the other
  // in the back colour, then the outline in the back colour.
  void draw(const render::pass_context_t& context) override;

  std::vector<arrow_vertex_t> fill;
  std::vector<arrow_vertex_t> back;
  std::vector<std::uint16_t> indices;
  std::vector<D3DXVECTOR3> outline;
  device_lines_t line;
  D3DCOLOR back_colour;

 private:
  const core::camera_3d_t& camera_;
};

}  // namespace sorvane::Interface
