/*
 * Places a point and a heading on a two-curve flight and draws what flies there. A fraction of the
 * whole flight is first mapped to one half and that half's own parameter; position and heading
 * both come from that mapping, so they agree on the curve in use. The trail leaves billboards with
 * lives of their own, while the drawing poses a mesh and a glow that stay the caller's, both from
 * one world matrix.
 */
#include "effect/catalogue/flight_path.h"

#include <cmath>
#include <new>

#include "device/object/d3d_object.h"
#include "effect/billboard.h"
#include "effect/state_guards.h"
#include "effect/toolkit_support.h"

using namespace sorvane::effect::toolkit;

namespace sorvane::effect::catalogue {

namespace {

// One half of the flight: a quadratic curve from a over q to b at t.
D3DXVECTOR3 bezier(const D3DXVECTOR3& a, const D3DXVECTOR3& q, const D3DXVECTOR3& b, float t) {
  return a + 2.0f * t * (q - a) + t * t * (b - 2.0f * q + a);
}

struct half_t {
  D3DXVECTOR3 a, q, b;
  float t;
};

half_t half_at(const D3DXVECTOR3& start, const D3DXVECTOR3& middle, const D3DXVECTOR3& end, double along) {
  // Both control points lie a quarter of start-to-end from the middle, so either curve has the
  // derivative 2d there and the speed does not jump.
  const D3DXVECTOR3 d = (end - start) / 4.0f;
  // At 0.25 the first curve is read at 0.5; exactly 0.5 falls to the second curve at 0, which is
  // the same middle point.
  if (along < 0.5) return {start, middle - d, middle, static_cast<float>(2.0 * along)};
  return {middle, middle + d, end, static_cast<float>(2.0 * along - 1.0)};
}

}  // namespace

D3DXVECTOR3 flight_point(const D3DXVECTOR3& start, const D3DXVECTOR3& middle, const D3DXVECTOR3& end, double along) {
  const half_t h = half_at(start, middle, end, along);
  return bezier(h.a, h.q, h.b, h.t);
}

D3DXVECTOR3 flight_step(const D3DXVECTOR3& start, const D3DXVECTOR3& middle, const D3DXVECTOR3& end, double along) {
  const half_t h = half_at(start, middle, end, along);
  return bezier(h.a, h.q, h.b, h.t + 0.1f) - bezier(h.a, h.q, h.b, h.t);
}

void spawn_glow_trail(const D3DXVECTOR3& at, const D3DXVECTOR3& heading, float size) {
  const float s = size;
  if (auto* glow = new (std::nothrow) CBillboard(0.7, square(at, 1.2f * s, 0xC86464C8u), 5)) {
    size_to(glow, 0.0f, 0.0f, ease_linear);
    glow->depth_test = false;
    finish(glow, "ball_02");
  }
  for (int n = 0; n < 2; ++n) {
    const double life = 0.8 + 0.2 * u();
    const float spark = (0.3f + 0.3f * u()) * s;
    const float a = 8.0f - 4.0f * u();
    const float theta = random_angle();
    const float rise = 8.0f * u() - 4.0f;
    auto* cross = new (std::nothrow) CBillboard(life, square(at, spark, 0xC86464C8u), 5);
    if (!cross) continue;
    // The heading is scaled as it comes, so one that is not of unit length changes the throw.
    const D3DXVECTOR3 velocity = 6.0f * s * heading + s * D3DXVECTOR3(a * std::cos(theta), rise, a * std::sin(theta));
    ballistic(cross, velocity, D3DXVECTOR3(0.0f, -30.0f, 0.0f), ease_linear);
    const float gone = 0.0f;
    cross->SetTrack(kTrackAlpha, tween_float, random_drop_curve, &gone, 1);
    cross->depth_test = false;
    finish(cross, "cross_00");
  }
}

void draw_flying_shot(D3DObject* mesh, CBillboard* glow, const D3DXMATRIX& world) {
  if (mesh) {
    mesh->SetWorldMatrix(world);
    mesh->Update(0.0);
    D3DRenderStateGuard lighting;
    lighting.Set(D3DRS_LIGHTING, FALSE);
    mesh->Render();
    // Put back before the glow is drawn, so that the unlit state covers the mesh alone.
    lighting.Restore();
  }
  if (!glow) return;
  glow->current.position = D3DXVECTOR3(world._41, world._42, world._43);
  if (glow->layer == 0) {
    glow->DrawSingle();
    return;
  }
  D3DRenderStateGuard z;
  z.Set(D3DRS_ZENABLE, FALSE);
  glow->DrawSingle();
  z.Restore();
}

}  // namespace sorvane::effect::catalogue
