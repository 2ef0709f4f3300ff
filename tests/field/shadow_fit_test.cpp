#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "field/focus_body.h"
#include "field/light_space_fit.h"

namespace {

ShadowBox Box(D3DXVECTOR3 lo, D3DXVECTOR3 hi) {
  ShadowBox b;
  b.minimum = lo;
  b.maximum = hi;
  return b;
}

bool Inside(const D3DXVECTOR3& p, const ShadowBox& b, float slack = 1e-3f) {
  return p.x >= b.minimum.x - slack && p.x <= b.maximum.x + slack && p.y >= b.minimum.y - slack &&
         p.y <= b.maximum.y + slack && p.z >= b.minimum.z - slack && p.z <= b.maximum.z + slack;
}

// The six faces of the box, as FrustumBody lays out a frustum.
ShadowBody BoxBody(const ShadowBox& b) {
  // The projection of b onto the clip box, whose corners FrustumBody takes back into b.
  D3DXMATRIX onto_clip;
  D3DXMatrixOrthoOffCenterLH(&onto_clip, b.minimum.x, b.maximum.x, b.minimum.y, b.maximum.y, b.minimum.z, b.maximum.z);
  return FrustumBody(onto_clip);
}

TEST(ShadowClip, UnitSquareCutAtHalfKeepsFourPointsAndTwoCuts) {
  const ShadowPolygon square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  std::vector<D3DXVECTOR3> cuts;
  const ShadowPolygon kept = ClipPolygonByPlane(square, {1, 0, 0, 0.5f}, &cuts);
  ASSERT_EQ(kept.size(), 4u);
  for (const D3DXVECTOR3& p : kept) EXPECT_LE(p.x, 0.5f);
  ASSERT_EQ(cuts.size(), 2u);
  EXPECT_FLOAT_EQ(cuts[0].x, 0.5f);
  EXPECT_FLOAT_EQ(cuts[0].y, 0.0f);
  EXPECT_FLOAT_EQ(cuts[1].x, 0.5f);
  EXPECT_FLOAT_EQ(cuts[1].y, 1.0f);

  std::vector<D3DXVECTOR3> none;
  EXPECT_EQ(ClipPolygonByPlane(square, {1, 0, 0, 2.0f}, &none).size(), 4u);  // wholly inside
  EXPECT_TRUE(ClipPolygonByPlane(square, {1, 0, 0, -1.0f}, &none).empty());  // wholly outside
  EXPECT_TRUE(none.empty());
}

TEST(ShadowClip, CapChainsSegmentsEitherWayRoundAndStopsWhereNoneMeets) {
  const D3DXVECTOR3 a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
  // Out of order, two of them the wrong way round, one end off by less than the tolerance.
  const ShadowPolygon closed = BuildCapPolygon({{a, b}, {d, c}, {d, a}, {D3DXVECTOR3(1.0005f, 0, 0), c}});
  ASSERT_EQ(closed.size(), 4u);
  EXPECT_EQ(closed[0], a);
  EXPECT_EQ(closed[1], b);
  EXPECT_EQ(closed[2], c);
  EXPECT_EQ(closed[3], d);

  // Segments that never close the loop end the chain where nothing meets it.
  const ShadowPolygon open = BuildCapPolygon({{a, b}, {b, c}, {c, d}, {D3DXVECTOR3(5, 5, 5), D3DXVECTOR3(6, 6, 6)}});
  EXPECT_EQ(open.size(), 4u);
  EXPECT_TRUE(BuildCapPolygon({{a, b}, {c, d}}).empty());  // two points are no polygon
  EXPECT_TRUE(BuildCapPolygon({}).empty());
}

TEST(ShadowClip, NearPointsWithinAThousandthOfTheCoordinate) {
  EXPECT_TRUE(FindNearPoint({1000, 0, 0}, {1000.9f, 0.0009f, 0}));
  EXPECT_FALSE(FindNearPoint({1000, 0, 0}, {1001.1f, 0, 0}));
  EXPECT_FALSE(FindNearPoint({0, 0, 0}, {0, 0, 0.002f}));
}

TEST(ShadowClip, CuttingACubeCapsTheCutAndKeepsItClosed) {
  ShadowBody body = BoxBody(Box({0, 0, 0}, {1, 1, 1}));
  ASSERT_EQ(body.size(), 6u);
  ClipBodyByPlane(&body, {1, 1, 0, 1.0f});  // keep x + y ≤ 1: a prism
  // The +x and +y faces are cut to slivers or dropped; a cap closes the cut.
  bool has_cap = false;
  for (const ShadowPolygon& p : body) {
    for (const D3DXVECTOR3& q : p) EXPECT_LE(q.x + q.y, 1.0f + 1e-5f);
    bool on_cut = p.size() >= 3;
    for (const D3DXVECTOR3& q : p) on_cut = on_cut && std::fabs(q.x + q.y - 1.0f) < 1e-5f;
    has_cap = has_cap || (on_cut && p.size() == 4);
  }
  EXPECT_TRUE(has_cap);

  ShadowBody gone = BoxBody(Box({0, 0, 0}, {1, 1, 1}));
  ClipBodyByPlane(&gone, {1, 0, 0, -1.0f});
  EXPECT_TRUE(gone.empty());
}

TEST(ShadowClip, RayLeavesTheBoxFromInsideAndFromOutsideTowardIt) {
  const ShadowBox box = Box({-1, -1, -1}, {1, 1, 1});
  struct case_t {
    D3DXVECTOR3 from, direction;
    bool leaves;
    D3DXVECTOR3 at;
  };
  const case_t cases[] = {
      {{0, 0, 0}, {0, 1, 0}, true, {0, 1, 0}},        // from inside, straight up
      {{0.5f, 0, 0}, {1, 1, 0}, true, {1, 0.5f, 0}},  // from inside, across a side
      {{0, -5, 0}, {0, 1, 0}, true, {0, 1, 0}},       // from outside toward it: the far side
      {{0, -5, 0}, {0, -1, 0}, false, {}},            // from outside, away
      {{3, 0, 0}, {0, 1, 0}, false, {}},              // beside the x slab, parallel to it
      {{0, 0, 0}, {0, 0, 0}, true, {0, 0, 0}},        // no direction: stays where it is
  };
  for (const case_t& c : cases) {
    const std::optional<D3DXVECTOR3> out = RayLeavesBox(c.from, c.direction, box);
    ASSERT_EQ(out.has_value(), c.leaves) << c.from.x << " " << c.from.y;
    if (!c.leaves) continue;
    EXPECT_NEAR(out->x, c.at.x, 1e-6);
    EXPECT_NEAR(out->y, c.at.y, 1e-6);
    EXPECT_NEAR(out->z, c.at.z, 1e-6);
  }
}

// A camera at the origin looking along +z, 90° wide, from 1 to 50.
D3DXMATRIX CameraViewProjection() {
  D3DXMATRIX view, projection;
  const D3DXVECTOR3 eye(0, 0, 0), at(0, 0, 1), up(0, 1, 0);
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 1.0f, 1.0f, 50.0f);
  return view * projection;
}

TEST(ShadowFocus, TheFrustumInsideTheBoxStretchedTowardTheLight) {
  const ShadowBox box = Box({-20, -2, -5}, {20, 5, 30});
  const D3DXVECTOR3 light(0, -1, 0);
  const std::vector<D3DXVECTOR3> points = ComputeFocusBody(box, light, CameraViewProjection());
  ASSERT_FALSE(points.empty());
  bool reaches_top = false;
  for (const D3DXVECTOR3& p : points) {
    EXPECT_TRUE(Inside(p, box)) << p.x << " " << p.y << " " << p.z;
    EXPECT_GE(p.z, 1.0f - 1e-3f);   // not before the near plane
    EXPECT_LE(p.z, 30.0f + 1e-3f);  // cut by the box's far side
    reaches_top = reaches_top || std::fabs(p.y - 5.0f) < 1e-3f;
  }
  EXPECT_TRUE(reaches_top);  // the points moved toward the light end on the box's top

  // A box beside the view leaves nothing.
  EXPECT_TRUE(ComputeFocusBody(Box({-5, -5, -30}, {5, 5, -10}), light, CameraViewProjection()).empty());
}

TEST(ShadowFit, LightAcrossTheViewOverABodyTenHigh) {
  EXPECT_NEAR(WarpNearDistance(1.0, 10.0), 24.142136, 1e-6);
  // Light straight down, view along +z: sin γ = 1 and the light-space up axis is the view direction,
  // so the body's extent along z is its height.
  const std::vector<D3DXVECTOR3> body{{-3, 0, 2}, {3, 0, 2}, {-3, -1, 12}, {3, -1, 12}};
  LightSpaceFit fit;
  ASSERT_TRUE(FitLightSpace({0, 0, 0}, {0, 0, 1}, {0, -1, 0}, body, &fit));
  EXPECT_NEAR(fit.near_distance, 24.142136, 1e-5);
  EXPECT_NEAR(fit.far_distance, 34.142136, 1e-5);
  EXPECT_NEAR(fit.warp._22, (34.142136 + 24.142136) / 10.0, 1e-4);
  EXPECT_EQ(fit.warp._24, 1.0f);
  EXPECT_NEAR(fit.warp._42, -2 * 34.142136 * 24.142136 / 10.0, 1e-2);
  EXPECT_EQ(fit.warp._44, 0.0f);
  // Every point of the body lands in the clip box, and the extremes on its faces.
  const D3DXMATRIX m = fit.view * fit.projection;
  D3DXVECTOR3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
  for (const D3DXVECTOR3& p : body) {
    D3DXVECTOR3 q;
    D3DXVec3TransformCoord(&q, &p, &m);
    lo.x = std::fmin(lo.x, q.x), lo.y = std::fmin(lo.y, q.y), lo.z = std::fmin(lo.z, q.z);
    hi.x = std::fmax(hi.x, q.x), hi.y = std::fmax(hi.y, q.y), hi.z = std::fmax(hi.z, q.z);
  }
  EXPECT_NEAR(lo.x, -1, 1e-4);
  EXPECT_NEAR(hi.x, 1, 1e-4);
  EXPECT_NEAR(lo.y, -1, 1e-4);
  EXPECT_NEAR(hi.y, 1, 1e-4);
  EXPECT_NEAR(lo.z, 0, 1e-4);
  EXPECT_NEAR(hi.z, 1, 1e-4);
  // The near part of the view gets more of the map: the first metre covers more than a tenth.
  D3DXVECTOR3 near0(0, 0, 2), near1(0, 0, 3), q0, q1;
  D3DXVec3TransformCoord(&q0, &near0, &m);
  D3DXVec3TransformCoord(&q1, &near1, &m);
  EXPECT_GT(std::fabs(q1.y - q0.y), 2.0f / 10.0f);
}

TEST(ShadowFit, DegenerateFitsFail) {
  const std::vector<D3DXVECTOR3> body{{-3, 0, 2}, {3, 0, 2}, {-3, -1, 12}, {3, -1, 12}};
  LightSpaceFit fit;
  D3DXMatrixIdentity(&fit.view);
  struct case_t {
    const char* what;
    D3DXVECTOR3 view, light;
    std::vector<D3DXVECTOR3> body;
  };
  const float past_one = 1.0000001f;  // a cosine rounded past 1
  const case_t cases[] = {
      {"empty body", {0, 0, 1}, {0, -1, 0}, {}},
      {"light along the view", {0, 0, 1}, {0, 0, 1}, body},
      {"light against the view", {0, 0, 1}, {0, 0, -1}, body},
      {"cosine past 1", {0, 0, past_one}, {0, 0, 1}, body},
      {"no height", {0, 0, 1}, {0, -1, 0}, {{-3, 0, 5}, {3, -1, 5}}},
      {"no width", {0, 0, 1}, {0, -1, 0}, {{0, 0, 2}, {0, -1, 12}}},
  };
  for (const case_t& c : cases) {
    EXPECT_FALSE(FitLightSpace({0, 0, 0}, c.view, c.light, c.body, &fit)) << c.what;
    EXPECT_TRUE(D3DXMatrixIsIdentity(&fit.view)) << c.what << ": the fit is left as it was";
  }
}

}  // namespace
