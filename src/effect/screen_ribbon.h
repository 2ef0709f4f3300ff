// Screen ribbons: a line of world points projected with the effect view and drawn as a pre-transformed
// triangle strip of two vertices per point, its half width following perspective. A point behind the
// camera ends the strip; the part so far is drawn when it has two points or more. Lightning bolts and
// trail beams are drawn this way.
#pragma once

#include <array>

#include "effect/billboard.h"
#include "platform/d3dx9_math.h"

// A projected point: pixels, depth after the divide, 1/w, the clip w and whether it lies behind.
struct ribbon_point_t {
  float x = 0.0f, y = 0.0f, z = 0.0f, rhw = 0.0f, w = 0.0f;
  bool behind = false;
};

// The projection of every point with the effect view's view-projection and viewport mapping.
void project_ribbon_points(const D3DXVECTOR3* points, int count, ribbon_point_t* out);

// The unit direction on screen (x, y, z) from the point before i to the point after it, within 0..last.
D3DXVECTOR3 ribbon_direction(const ribbon_point_t* points, int i, int last);

// The fog factor for the point's specular colour when the effect view has fog, else 0.
D3DCOLOR ribbon_specular(const ribbon_point_t& point);

// One strip at a time, drawn through DrawPrimitiveUP with the device's current texture and format.
class ribbon_strip_t {
 public:
  static constexpr int kMaxPoints = 129;

  void add(const ScreenVertex& a, const ScreenVertex& b);
  // Draws the strip when it has at least two points and starts a new one.
  void flush();
  int points() const { return points_; }
  int draws() const { return draws_; }

 private:
  std::array<ScreenVertex, std::size_t{2} * kMaxPoints> vertices_{};
  int points_ = 0;
  int draws_ = 0;
};
