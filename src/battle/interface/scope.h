// The scope overlay: the screen darkened outside an elliptical hole while a unit aims. The hole
// picture covers the hole's rectangle and its edge texels are stretched out to the viewport's edges
// by the eight cells around it (a 4 × 4 vertex grid). Five hole sizes; the hole sits a little above
// the centre for the small ones. The scope fades in and out in a third of a second and stays while
// any of its watched objects lives. While the camera regards nothing, the hole follows the kept
// actor on the screen.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/pre_shared.h"
#include "core/scene/advancer.h"
#include "core/scene/draw.h"
#include "core/scene/suicider.h"
#include "platform/d3d9_types.h"

namespace sorvane::core {
class core_t;
}
namespace sorvane::graphic {
class file_texture_t;
}

namespace sorvane::Interface {

class implement_t;

class scope_t final : public suicider::node_t,
                      public draw::node_t,
                      public advancer::node_t,
                      public pre_shared::enable_pre_shared_from_this<scope_t> {
 public:
  static constexpr draw::priority_id draw_order = 0x7FFF8003;
  static constexpr DWORD vertex_format = 0x144;  // XYZRHW | DIFFUSE | TEX1

  struct vertex_t {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
  };
  static_assert(sizeof(vertex_t) == 28);
  using vertices_t = std::array<vertex_t, 16>;

  // Registers itself with the core's advancer, draw and suicide containers. The kind is clamped
  // to 0..4; at_once shows it without fading in.
  scope_t(core::core_t& core, implement_t& impl, int kind, bool at_once);
  ~scope_t() override;

  // Lays the grid out over the current viewport with the hole moved by the offset.
  void layout(vertices_t& out, D3DXVECTOR2 offset) const;
  bool advance(const advancer::step_t& step) override;
  void draw(draw::context_t& context) override;

  // The colour the overlay draws with at the opacity x (the drawing opacity times the fade).
  static D3DCOLOR colour_at(double x);

  implement_t* impl;
  std::shared_ptr<graphic::file_texture_t> hole;
  vertices_t vertices{};
  std::unique_ptr<vertices_t> moved;
  float rx = 0.0f, ry = 0.0f;
  float cx_ratio = 0.5f, cy_ratio = 0.0f;
  double alpha = 0.0;
  std::vector<std::weak_ptr<void>> watches;
  // The requested kind as given (the cockpit compares it unclamped).
  int kind;

 private:
  void draw_array(vertices_t& array, D3DCOLOR colour) const;
};

// The triangle list over the 4 × 4 grid: two triangles per cell, row by row.
const std::array<std::uint16_t, 54>& scope_indices();

}  // namespace sorvane::Interface
