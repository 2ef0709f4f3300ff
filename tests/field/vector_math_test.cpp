// The vector, angle and picking functions of the field.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "field/vector_math.h"
#include "field_test_support.h"

namespace {

// Angles in these tests are in radians, so the expected values and the field of view are written
// as parts of this.
constexpr float kPiF = 3.1415927f;

// Compares component by component, so the tolerance holds for each axis and not for the distance
// between the points. `what` names the failing case, and a miss doesn't stop the test.
void ExpectNear(const D3DXVECTOR3& got, const D3DXVECTOR3& want, const char* what, float tolerance = 1e-5f) {
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

D3DXVECTOR3 Unit(float x, float y, float z) {
  D3DXVECTOR3 v(x, y, z);
  D3DXVec3Normalize(&v, &v);
  return v;
}

TEST(VectorMath, AxisAngleBetween) {
  struct Case {
    const char* what;
    D3DXVECTOR3 a, b;
    // The cross product a × b as it comes, not normalised: for the 135° case its length is sin
    // 135° = 0.7071. Where a and b are parallel that product is zero, and the expected axis is (0,
    // 1, 0) × a, or (0, 0, 1) × a when a itself lies along y.
    D3DXVECTOR3 axis;
    float angle;
    // False for parallel vectors, same or opposite. Axis and angle are still written then, so the
    // loop checks them in every case.
    bool found;
  };
  const Case cases[] = {
      {"itself", {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, 0.0f, false},
      {"opposite along x", {1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, kPiF, false},
      {"opposite along y: the second fallback", {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, kPiF, false},
      {"a quarter turn", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, kPiF / 2, true},
      {"more than a quarter turn", {1, 0, 0}, Unit(-1, 1, 0), {0, 0, 0.707107f}, 3 * kPiF / 4, true},
  };
  for (const Case& c : cases) {
    D3DXVECTOR3 axis;
    // No case expects -1, so an angle left unwritten fails, also where the answer is 0.
    float angle = -1;
    EXPECT_EQ(axis_angle_between(&axis, &angle, c.a, c.b), c.found) << c.what;
    ExpectNear(axis, c.axis, c.what);
    EXPECT_NEAR(angle, c.angle, 1e-5f) << c.what;
  }
}

TEST(VectorMath, RotationsBetweenFramesTurnDirectionAndUp) {
  const D3DXVECTOR3 from_dir(0, 0, 1), from_up(0, 1, 0);
  const D3DXVECTOR3 to_dir = Unit(1, 0, 1), to_up = Unit(-1, 1, 1);
  // Takes out the part of the up vector that lies along the direction, so the target frame is
  // square. For these numbers the dot product is (-1 + 0 + 1) / √6 = 0 and the vector hardly
  // changes; other inputs would need the step.
  D3DXVECTOR3 to_up_flat = to_up - to_dir * D3DXVec3Dot(&to_up, &to_dir);
  D3DXVec3Normalize(&to_up_flat, &to_up_flat);
  D3DXMATRIX m;
  rotation_between_frames(&m, from_dir, from_up, to_dir, to_up_flat);
  D3DXVECTOR3 dir, up;
  D3DXVec3TransformNormal(&dir, &from_dir, &m);
  D3DXVec3TransformNormal(&up, &from_up, &m);
  ExpectNear(dir, to_dir, "direction");
  ExpectNear(up, to_up_flat, "up");

  // The quaternion is compared through its matrix because q and -q are the same rotation. All
  // sixteen elements must agree, so the first matrix may carry no translation either.
  D3DXQUATERNION q;
  quaternion_between_frames(&q, from_dir, from_up, to_dir, to_up_flat);
  D3DXMATRIX from_q;
  D3DXMatrixRotationQuaternion(&from_q, &q);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(from_q.m[r][c], m.m[r][c], 1e-5f) << r << c;
}

TEST(VectorMath, PerpendicularUnit) {
  D3DXVECTOR3 out;
  // With its part along the axis removed, (0, 2, 0) leaves nothing to normalise, so a fixed
  // perpendicular is expected instead: z for the y axis, and y for the z axis below.
  perpendicular_unit(&out, {0, 1, 0}, {0, 2, 0});  // along the axis: the fallbacks
  ExpectNear(out, {0, 0, 1}, "along y");
  perpendicular_unit(&out, {0, 0, 1}, {0, 0, 5});
  ExpectNear(out, {0, 1, 0}, "along z");
  // Dropping the y part of (3, 7, 4) leaves (3, 0, 4), of length 5, hence (0.6, 0, 0.8).
  perpendicular_unit(&out, {0, 1, 0}, {3, 7, 4});
  ExpectNear(out, {0.6f, 0, 0.8f}, "general");
}

TEST(VectorMath, PointInTriangleSeenFromAbove) {
  // Seen from above the corners are (0, 0), (4, 0) and (0, 4), so the slanted edge is x + z = 4.
  // The corners' heights differ and the first point is at y = 100, which shows that y plays no
  // part.
  const D3DXVECTOR3 a(0, 5, 0), b(4, 0, 0), c(0, -3, 4);
  EXPECT_TRUE(point_in_triangle_xz({1, 100, 1}, a, b, c));
  EXPECT_TRUE(point_in_triangle_xz({2, 0, 0}, a, b, c));  // on an edge
  EXPECT_TRUE(point_in_triangle_xz({0, 0, 0}, a, b, c));  // on a corner
  EXPECT_FALSE(point_in_triangle_xz({3, 0, 3}, a, b, c));
  EXPECT_FALSE(point_in_triangle_xz({-0.1f, 0, 1}, a, b, c));
}

TEST(VectorMath, ClosestPointsOnLines) {
  D3DXVECTOR3 p1, p2;
  float s = 0, t = 0;
  // s and t are fractions of the way from each line's first point to its second: halfway along
  // both gives (1, 0, 0) and (1, 1, 0).
  EXPECT_TRUE(closest_points_on_lines(&p1, &p2, &s, &t, {0, 0, 0}, {2, 0, 0}, {1, 1, -1}, {1, 1, 1}));
  EXPECT_FLOAT_EQ(s, 0.5f);
  EXPECT_FLOAT_EQ(t, 0.5f);
  ExpectNear(p1, {1, 0, 0}, "first");
  ExpectNear(p2, {1, 1, 0}, "second");

  // Parallel lines have no single closest pair, so the answer is false.
  EXPECT_FALSE(closest_points_on_lines(&p1, &p2, &s, &t, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}));

  // A line of no length stays at its start instead of dividing by zero.
  EXPECT_FALSE(closest_points_on_lines(&p1, &p2, &s, &t, {3, 0, 0}, {3, 0, 0}, {0, 1, 0}, {2, 1, 0}));
  EXPECT_EQ(s, 0.0f);
  // The point (3, 0, 0) projects to x = 3 on a line running from x = 0 to 2, so t = 3 / 2. The
  // lines are endless: t isn't held to 0..1.
  EXPECT_FLOAT_EQ(t, 1.5f);
  ExpectNear(p1, {3, 0, 0}, "point line");
  EXPECT_FALSE(closest_points_on_lines(&p1, &p2, &s, &t, {1, 1, 1}, {1, 1, 1}, {2, 2, 2}, {2, 2, 2}));
  EXPECT_EQ(s, 0.0f);
  // t still held 1.5 from the call before, so this shows that it is written.
  EXPECT_EQ(t, 0.0f);
  ExpectNear(p2, {2, 2, 2}, "two points");
}

TEST(VectorMath, Angles) {
  // Angles run from +x towards +z and come out from 0 up to a turn: straight down z is 3π/2, not
  // -π/2. Height is ignored, as the y of 7 below shows.
  EXPECT_NEAR(angle_xz({0, 0, -1}), 4.712389f, 1e-6f);
  EXPECT_NEAR(angle_xz({1, 7, 0}), 0.0f, 1e-6f);
  EXPECT_NEAR(angle_xz({-1, 0, 0}), kPiF, 1e-6f);
  // The shorter way round: 6.2 - 0.1 = 6.1, and 2π - 6.1 = 0.183185. The order of the two angles
  // makes no difference.
  EXPECT_NEAR(angle_distance(0.1f, 6.2f), 0.183185f, 1e-5f);
  EXPECT_NEAR(angle_distance(6.2f, 0.1f), 0.183185f, 1e-5f);
  EXPECT_NEAR(angle_distance(1.0f, 2.5f), 1.5f, 1e-5f);
  EXPECT_NEAR(angle_distance(-1.0f, 1.0f), 2.0f, 1e-5f);
  // At 1e30 taking off one turn doesn't change a float, so such an angle can't be brought into
  // range by repeated subtraction.
  EXPECT_NEAR(angle_distance(1e30f, 0.0f), angle_distance(std::fmod(1e30f, kFieldTurn), 0.0f), 1e-5f);

  struct Arc {
    const char* what;
    float angle, start, end;
    // `written` is the angle held to the arc, `ratio` its place along the arc before holding, so
    // it can be below 0 or above 1. Crossing 0, the end becomes 0.5 + 2π = 6.783 and the angle
    // 6.483: (6.483 - 5.5) / 1.283 = 0.766. In the last case 6.2 counts as -0.083, giving (-0.083
    // - 0.1) / 0.9 = -0.2035.
    float written, ratio;
  };
  const Arc arcs[] = {
      {"crossing 0", 0.2f, 5.5f, 0.5f, 0.2f + kFieldTurn, 0.766f},
      {"inside", 1.5f, 1.0f, 2.0f, 1.5f, 0.5f},
      {"before the start", 0.5f, 1.0f, 2.0f, 1.0f, -0.5f},
      {"after the end", 2.5f, 1.0f, 2.0f, 2.0f, 1.5f},
      {"just below a whole turn, nearer the start", 6.2f, 0.1f, 1.0f, 0.1f, -0.2035f},
  };
  for (const Arc& a : arcs) {
    float written = -1;
    EXPECT_NEAR(clamp_angle_to_arc(&written, a.angle, a.start, a.end), a.ratio, 1e-3f) << a.what;
    EXPECT_NEAR(written, a.written, 1e-5f) << a.what;
  }
}

TEST(VectorMath, ReplaceFileName) {
  struct Case {
    const char* a;
    const char* b;
    // The directory of `a`, up to its last slash, backslash or drive colon, followed by the last
    // part of `b`; directories in `b` are dropped.
    const char* out;
  };
  const Case cases[] = {
      {"C:\\mesh\\map\\floor.x", "water.bmp", "C:\\mesh\\map\\water.bmp"},
      {"mesh/map/floor.x", "other\\dir\\tex.png", "mesh/map/tex.png"},
      {"floor.x", "a\\b.txt", "b.txt"},
      {"D:floor.x", "c.txt", "D:c.txt"},
      {"mesh\\\x95\x5C\\a.x", "b.x", "mesh\\\x95\x5C\\b.x"},  // 表 ends in a backslash byte
      {"mesh\\a.x", "\x95\x5C.bmp", "mesh\\\x95\x5C.bmp"},
  };
  for (const Case& c : cases) {
    std::string out = "old";
    EXPECT_EQ(replace_file_name(out, c.a, c.b), c.out) << c.a << " + " << c.b;
  }
}

using VectorMathDevice = fieldtest::NullDevice;

TEST_F(VectorMathDevice, DepthFormatHasStencil) {
  // Only the first element names std::pair: the list's type is deduced from it, and the bare
  // braces after it convert to that type.
  for (const auto& [format, stencil] : {std::pair{D3DFMT_D15S1, true},
                                        {D3DFMT_D24S8, true},
                                        {D3DFMT_D24X4S4, true},
                                        {D3DFMT_D24X8, false},
                                        {D3DFMT_D16, false}}) {
    app_.depth_stencil_format = format;
    EXPECT_EQ(depth_format_has_stencil(), stencil) << format;
  }
}

TEST_F(VectorMathDevice, SetViewportRect) {
  // Left, top, right, bottom: the size is the difference of the edges, 110 - 10 = 100 by 70 - 20 =
  // 50.
  const RECT rect{10, 20, 110, 70};
  set_viewport_rect(&rect, 0.25f, 0.75f);
  D3DVIEWPORT9 vp{};
  app_.device->GetViewport(&vp);
  EXPECT_EQ(vp.X, 10u);
  EXPECT_EQ(vp.Y, 20u);
  EXPECT_EQ(vp.Width, 100u);
  EXPECT_EQ(vp.Height, 50u);
  EXPECT_EQ(vp.MinZ, 0.25f);
  // Read from the application's own copy, while the lines above read the device: the call must set
  // both.
  EXPECT_EQ(app_.viewport.MaxZ, 0.75f);
  // Without a rectangle the viewport covers the whole 320 × 180 screen.
  set_viewport_rect(nullptr, 0, 1);
  app_.device->GetViewport(&vp);
  EXPECT_EQ(vp.X, 0u);
  EXPECT_EQ(vp.Width, 320u);
  EXPECT_EQ(vp.Height, 180u);
}

TEST_F(VectorMathDevice, ScreenToRayPicksThroughTheView) {
  D3DXMatrixIdentity(&app_.world);
  const D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
  D3DXMatrixLookAtLH(&app_.view, &eye, &at, &up);
  // A vertical field of 90° makes the view's half height 1 at depth 1, and its half width 320 /
  // 180 = 1.778. The directions expected below are given at depth 1, not normalised.
  D3DXMatrixPerspectiveFovLH(&app_.projection, kPiF / 2, 320.0f / 180.0f, 1, 100);
  D3DXVECTOR3 origin, direction;
  EXPECT_EQ(screen_to_ray(&origin, &direction, 160, 90, nullptr), 1);
  ExpectNear(origin, eye, "origin");
  ExpectNear(direction, {0, 0, 1}, "centre");
  // The top edge of the screen lies 45° up.
  screen_to_ray(&origin, &direction, 160, 0, nullptr);
  ExpectNear(direction, {0, 1, 1}, "top edge");
  // Within a rectangle, its own corner and size count.
  const RECT rect{100, 50, 140, 70};
  // x = 140 is the rectangle's right edge and y = 60 its middle, so the ray goes a full half width
  // to the side and not up or down.
  screen_to_ray(&origin, &direction, 140, 60, &rect);
  ExpectNear(direction, {320.0f / 180.0f, 0, 1}, "rectangle's right edge", 1e-4f);
}

}  // namespace
