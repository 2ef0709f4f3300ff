/*
 * Turns a line of world points into pixel positions, screen directions and fog colours, and
 * gathers vertex pairs into a strip for one draw call. Points are projected first, because the
 * direction and fog helpers read the projected values. Pairs then collect in the strip until
 * flush, the one step that draws and empties it.
 */
#include "effect/screen_ribbon.h"

#include <algorithm>
#include <cmath>

#include "device/d3d/d3d_application.h"
#include "effect/effect_view.h"

void project_ribbon_points(const D3DXVECTOR3* points, int count, ribbon_point_t* out) {
  const EffectView& view = effect_view();
  for (int i = 0; i < count; ++i) {
    D3DXVECTOR4 p;
    D3DXVec3Transform(&p, &points[i], &view.view_projection);
    ribbon_point_t& o = out[i];
    // Points behind the camera are still written, so out[i] matches points[i]; the caller tests
    // the flag.
    o.behind = p.z < 0.0f;
    o.rhw = 1.0f / p.w;
    o.w = p.w;
    // With an offset of 1 and a half width of 640, x/w of -1 gives pixel 0 and +1 gives 1280. y is
    // subtracted because pixels count downwards.
    o.x = (p.x * o.rhw + view.x_offset) * view.half_width;
    o.y = (view.y_offset - p.y * o.rhw) * view.half_height;
    o.z = p.z * o.rhw;
  }
}

D3DXVECTOR3 ribbon_direction(const ribbon_point_t* points, int i, int last) {
  // Clamping makes an end point use its single neighbour: i = 0 gives points[1] - points[0].
  const ribbon_point_t& next = points[std::min(i + 1, last)];
  const ribbon_point_t& prev = points[std::max(i - 1, 0)];
  D3DXVECTOR3 d(next.x - prev.x, next.y - prev.y, next.z - prev.z);
  D3DXVec3Normalize(&d, &d);
  return d;
}

D3DCOLOR ribbon_specular(const ribbon_point_t& point) {
  const EffectView& view = effect_view();
  return view.fog.enabled ? ComputeFogFactor(view.fog, point.w, 0) : 0;
}

void ribbon_strip_t::add(const ScreenVertex& a, const ScreenVertex& b) {
  // Pairs beyond the limit are dropped until the next flush.
  if (points_ >= kMaxPoints) return;
  vertices_[2 * static_cast<std::size_t>(points_)] = a;
  vertices_[2 * static_cast<std::size_t>(points_) + 1] = b;
  ++points_;
}

void ribbon_strip_t::flush() {
  if (points_ >= 2) {
    if (D3DApplication* app = D3DApplication::Instance(); app && app->device) {
      // A strip of n vertices has n - 2 triangles: 4 points make 8 vertices and 6 triangles.
      app->device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, static_cast<UINT>(2 * points_ - 2), vertices_.data(),
                                   sizeof(ScreenVertex));
      ++draws_;
    }
  }
  // Also reset when nothing was drawn, so a lone point does not join the next strip.
  points_ = 0;
}
