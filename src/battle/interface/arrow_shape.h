// The shape of the direction arrow: a ribbon along a parabolic arc from one world point to another,
// arching above the straight line, whose cross-sections are laid out on the screen (so the ribbon
// keeps a constant on-screen width under the camera it was built for) and unprojected back into the
// world. The shaft widens from the tail; the head starts three times as wide and closes at the tip.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/d3dx9_math.h"
#include "platform/win_types.h"

namespace sorvane::Interface {

// One vertex of the ribbon: position and diffuse colour, 16 bytes, vertex format 0x42.
struct arrow_vertex_t {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  D3DCOLOR diffuse = 0;
};

// The camera the ribbon is laid out under and the display scale (layout to device pixels).
struct arrow_view_t {
  D3DVIEWPORT9 viewport{};
  D3DXMATRIX view_projection;
  double scale = 1.0;
};

struct arrow_shape_t {
  static constexpr int samples = 30;

  std::vector<arrow_vertex_t> fill;  // the front colour
  std::vector<arrow_vertex_t> back;  // the same points in the back colour
  std::vector<std::uint16_t> indices;
  std::vector<D3DXVECTOR3> outline;  // closed: from the tip down one edge, across the tail, up the other
  int head = 0;                      // K: the sample where the shaft ends and the head begins
};

// Front colour: c's RGB at half its alpha; back colour: half of each RGB component, opaque.
D3DCOLOR arrow_front_colour(D3DCOLOR colour);
D3DCOLOR arrow_back_colour(D3DCOLOR colour);

// The head's first sample K for an arc of length L whose end has the slope e over 0.2: thirty
// samples less max(m, 1) with m = 2500 / (1 + sqrt(atan2(e, 0.2))) / L / 30, m clamped to 30
// before it is truncated; at least 1.
int arrow_head_sample(float length, float end_rise);

// The ribbon from `from` to `to` arching `height` above the line; none when it cannot be built (the
// two points coincide or nearly so and no arc fits them, or the camera gives no finite points).
std::optional<arrow_shape_t> build_arrow_shape(D3DCOLOR colour, const D3DXVECTOR3& from, const D3DXVECTOR3& to,
                                               float height, const arrow_view_t& view);

}  // namespace sorvane::Interface
