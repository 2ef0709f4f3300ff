/*
 * Checks the matrix, vector, quaternion, plane and colour helpers against values worked out by
 * hand or against one another. Matrices use row vectors: translation sits in the fourth row and a
 * * b applies a first. Matrix builders run through one table and are compared element by element;
 * later tests chain helpers, such as project then unproject or build then decompose, so that a
 * result is led back to its source. Comparisons use an absolute tolerance, which callers widen
 * where values are large or rounding builds up.
 */
#include "platform/d3dx9_math.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// An absolute tolerance, suited to values around one. Neighbouring floats near 720 are already
// about 6e-5 apart, so pixel comparisons pass a wider one.
constexpr float kEps = 1e-5f;
constexpr float kHalfPi = D3DX_PI / 2.0f;

// The element checks are non-fatal, so one run reports all wrong elements. The label is one-based
// like the matrix members: r = 3, c = 0 prints _41. An eps of zero demands equal values.
void ExpectMatrixNear(const D3DXMATRIX& expected, const D3DXMATRIX& actual, float eps = kEps) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(expected.m[r][c], actual.m[r][c], eps) << "element _" << r + 1 << c + 1;
}

void ExpectVecNear(const D3DXVECTOR3& expected, const D3DXVECTOR3& actual, float eps = kEps) {
  EXPECT_NEAR(expected.x, actual.x, eps);
  EXPECT_NEAR(expected.y, actual.y, eps);
  EXPECT_NEAR(expected.z, actual.z, eps);
}

// q and -q are the same rotation.
void ExpectSameRotation(const D3DXQUATERNION& expected, const D3DXQUATERNION& actual) {
  // The dot product of two unit quaternions is negative when they lie in opposite hemispheres. For
  // actual = -expected it is -1, so the sign turns actual round before the components are
  // compared.
  const float sign = D3DXQuaternionDot(&expected, &actual) < 0.0f ? -1.0f : 1.0f;
  EXPECT_NEAR(expected.x, sign * actual.x, kEps);
  EXPECT_NEAR(expected.y, sign * actual.y, kEps);
  EXPECT_NEAR(expected.z, sign * actual.z, kEps);
  EXPECT_NEAR(expected.w, sign * actual.w, kEps);
}

// D3DXMatrixIdentity returns the pointer it was given; dereferencing it copies the local matrix
// into the return value before the local goes away.
D3DXMATRIX Identity() {
  D3DXMATRIX m;
  return *D3DXMatrixIdentity(&m);
}

struct BuilderCase {
  std::string name;
  // Takes just the output, so builders with different arguments fit one table. The matrix arrives
  // unset, so a builder has to write all sixteen elements.
  std::function<void(D3DXMATRIX*)> build;
  D3DXMATRIX expected;
};

TEST(D3DXMath, MatrixBuildersMatchHandComputedValues) {
  // A quaternion holds the sine and cosine of half the angle. For a quarter turn both are those of
  // 45 degrees, sqrt(0.5).
  const float s45 = std::sqrt(0.5f);
  const D3DXQUATERNION rot_z90(0, 0, s45, s45);
  // Expected matrices are written row by row, and the first three rows show where the x, y and z
  // axes go: a quarter turn about z has first row (0, 1, 0). In the perspective case _22 is cot(45
  // degrees) = 1, _11 is that over the aspect, 0.5, and _33 is 3 / (3 - 1) = 1.5. Cases that
  // capture by reference rely on rot_z90 outliving the table.
  const std::vector<BuilderCase> cases = {
      {"translation", [](D3DXMATRIX* m) { D3DXMatrixTranslation(m, 1, 2, 3); },
       D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1)},
      {"scaling", [](D3DXMATRIX* m) { D3DXMatrixScaling(m, 2, 3, 4); },
       D3DXMATRIX(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1)},
      {"rotation x", [](D3DXMATRIX* m) { D3DXMatrixRotationX(m, kHalfPi); },
       D3DXMATRIX(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1)},
      {"rotation y", [](D3DXMATRIX* m) { D3DXMatrixRotationY(m, kHalfPi); },
       D3DXMATRIX(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1)},
      {"rotation z", [](D3DXMATRIX* m) { D3DXMatrixRotationZ(m, kHalfPi); },
       D3DXMATRIX(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
      {"rotation axis, unnormalised z",
       [](D3DXMATRIX* m) {
         // The axis has length 2, yet the result must equal the plain z rotation. Used without
         // normalising, z*z*(1 - cos) + cos would put 4 instead of 1 in _33.
         const D3DXVECTOR3 axis(0, 0, 2);
         D3DXMatrixRotationAxis(m, &axis, kHalfPi);
       },
       D3DXMATRIX(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
      {"rotation axis, half turn about x=y",
       [](D3DXMATRIX* m) {
         // With the axis normalised to (0.7071, 0.7071, 0) and cos = -1, the sine terms vanish:
         // _11 = 2 * 0.5 - 1 = 0, _12 = 2 * 0.5 = 1 and _33 = -1. The x and y axes swap and z
         // flips.
         const D3DXVECTOR3 axis(1, 1, 0);
         D3DXMatrixRotationAxis(m, &axis, D3DX_PI);
       },
       D3DXMATRIX(0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1)},
      {"rotation quaternion", [&](D3DXMATRIX* m) { D3DXMatrixRotationQuaternion(m, &rot_z90); },
       D3DXMATRIX(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
      {"yaw pitch roll, yaw only", [](D3DXMATRIX* m) { D3DXMatrixRotationYawPitchRoll(m, kHalfPi, 0, 0); },
       D3DXMATRIX(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1)},
      {"look at along +z",
       [](D3DXMATRIX* m) {
         // The camera axes equal the world axes here, so only the translation shows: _43 = -dot(z
         // axis, eye) = 5.
         const D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
         D3DXMatrixLookAtLH(m, &eye, &at, &up);
       },
       D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1)},
      {"look at along -x",
       [](D3DXMATRIX* m) {
         // The view direction is (-1, 0, 0) and the right axis is up x forward = (0, 0, 1). The
         // camera axes fill the columns, and _43 = -dot(forward, eye) = 2.
         const D3DXVECTOR3 eye(2, 0, 0), at(0, 0, 0), up(0, 1, 0);
         D3DXMatrixLookAtLH(m, &eye, &at, &up);
       },
       D3DXMATRIX(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 2, 1)},
      {"perspective fov", [](D3DXMATRIX* m) { D3DXMatrixPerspectiveFovLH(m, kHalfPi, 2.0f, 1.0f, 3.0f); },
       D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.5f, 1, 0, 0, -1.5f, 0)},
      {"ortho", [](D3DXMATRIX* m) { D3DXMatrixOrthoLH(m, 4, 2, 1, 5); },
       D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.25f, 0, 0, 0, -0.25f, 1)},
      {"transformation: scale, rotate, translate",
       [&](D3DXMATRIX* m) {
         // Translation comes last, so the fourth row holds move unscaled and unturned, while the x
         // axis is first doubled and then turned to (0, 2, 0).
         const D3DXVECTOR3 scale(2, 2, 2), move(1, 2, 3);
         D3DXMatrixTransformation(m, nullptr, nullptr, &scale, nullptr, &rot_z90, &move);
       },
       D3DXMATRIX(0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1)},
      {"transformation: rotation about a centre",
       [&](D3DXMATRIX* m) {
         // The fourth row is centre minus the turned centre: (1, 0, 0) - (0, 1, 0) = (1, -1, 0).
         // That is what keeps the centre in place.
         const D3DXVECTOR3 centre(1, 0, 0);
         D3DXMatrixTransformation(m, nullptr, nullptr, nullptr, &centre, &rot_z90, nullptr);
       },
       D3DXMATRIX(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, -1, 0, 1)},
      {"transformation: scaling about a centre, along rotated axes",
       [&](D3DXMATRIX* m) {
         // Stretch x2 along the y axis (x axis turned 90 degrees), keeping (0,1,0) fixed.
         const D3DXVECTOR3 centre(0, 1, 0), scale(2, 1, 1);
         // The scaling rotation is undone on one side of the scale and applied again on the other,
         // so no turn remains. The point (0, 1, 0) stretches to y = 2 and the -1 in _42 brings it
         // back to 1.
         D3DXMatrixTransformation(m, &centre, &rot_z90, &scale, nullptr, nullptr, nullptr);
       },
       D3DXMATRIX(1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1)},
      {"ortho off centre", [](D3DXMATRIX* m) { D3DXMatrixOrthoOffCenterLH(m, 0, 4, -1, 1, 1, 5); },
       D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.25f, 0, -1, 0, -0.25f, 1)},
      {"affine: scale, rotation about a centre, translation",
       [&](D3DXMATRIX* m) {
         // The scale of 2 works about the origin and not about the centre. The fourth row is the
         // rotation's own offset (1, -1, 0) plus move, giving (1, -1, 3).
         const D3DXVECTOR3 centre(1, 0, 0), move(0, 0, 3);
         D3DXMatrixAffineTransformation(m, 2, &centre, &rot_z90, &move);
       },
       D3DXMATRIX(0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, -1, 3, 1)},
      {"affine: nulls leave their parts out", [](D3DXMATRIX* m) { D3DXMatrixAffineTransformation(m, 3, nullptr, nullptr, nullptr); },
       D3DXMATRIX(3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1)},
  };
  for (const auto& c : cases) {
    // Puts the case name on failures raised inside ExpectMatrixNear, which would otherwise point
    // at the helper's line alone.
    SCOPED_TRACE(c.name);
    D3DXMATRIX m;
    c.build(&m);
    ExpectMatrixNear(c.expected, m);
  }
}

TEST(D3DXMath, Vec3ProjectMapsToViewportPixelsAndDepth) {
  struct Case {
    D3DVIEWPORT9 vp;
    D3DXVECTOR3 in, expected;
  };
  const D3DVIEWPORT9 full{0, 0, 1280, 720, 0.0f, 1.0f};
  // A viewport with an origin and a narrowed depth range. For (0.5, -0.5, 0.5): x = 100 + 1.5 *
  // 100 = 250, y = 50 + 1.5 * 50 = 125 because y points down in pixels, and z = 0.2 + 0.5 * 0.4 =
  // 0.4.
  const D3DVIEWPORT9 offset{100, 50, 200, 100, 0.2f, 0.6f};
  const Case cases[] = {
      {full, {0, 0, 0.5f}, {640, 360, 0.5f}},
      {full, {1, 1, 0}, {1280, 0, 0}},
      {full, {-0.5f, 0.5f, 1}, {320, 180, 1}},
      {offset, {0.5f, -0.5f, 0.5f}, {250, 125, 0.4f}},
  };
  for (const auto& c : cases) {
    D3DXVECTOR3 out;
    // Null matrices count as identity, so the input is taken as normalised device coordinates.
    D3DXVec3Project(&out, &c.in, &c.vp, nullptr, nullptr, nullptr);
    ExpectVecNear(c.expected, out, 1e-4f);
  }

  // Through a camera: eye at z = -5 looking at the origin, 90 degree fov, near 1, far 11. The point
  // (5, 5, 5) sits 10 in front: clip (5, 5, 9.9, 10) -> ndc (0.5, 0.5, 0.99).
  const D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0), p(5, 5, 5);
  D3DXMATRIX view, proj, world;
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&proj, kHalfPi, 1.0f, 1.0f, 11.0f);
  D3DXMatrixIdentity(&world);
  const D3DVIEWPORT9 vp{0, 0, 200, 100, 0.0f, 1.0f};
  D3DXVECTOR3 out;
  D3DXVec3Project(&out, &p, &vp, &proj, &view, &world);
  // x = (1 + 0.5) * 100 and y = (1 - 0.5) * 50.
  ExpectVecNear({150, 25, 0.99f}, out, 1e-4f);

  // The game passes a combined view-projection as the world matrix with the others null.
  const D3DXMATRIX view_proj = view * proj;
  D3DXVECTOR3 out2[2];
  const D3DXVECTOR3 in2[2] = {p, p};
  // Strides are in bytes. Both results are checked, so a wrong step between elements shows in the
  // second.
  D3DXVec3ProjectArray(out2, sizeof(D3DXVECTOR3), in2, sizeof(D3DXVECTOR3), &vp, nullptr, nullptr, &view_proj, 2);
  ExpectVecNear(out, out2[0], 1e-4f);
  ExpectVecNear(out, out2[1], 1e-4f);

  // Unproject returns the original point.
  D3DXVECTOR3 back;
  ASSERT_NE(nullptr, D3DXVec3Unproject(&back, &out, &vp, &proj, &view, nullptr));
  // Depth is compressed far from the camera: at distance 10 it changes by 1.1 / 100 per unit, so
  // an error in it grows about ninetyfold on the way back. Hence the wider tolerance.
  ExpectVecNear(p, back, 1e-3f);
  D3DXVECTOR3 back_array[2];
  ASSERT_NE(nullptr, D3DXVec3UnprojectArray(back_array, sizeof(D3DXVECTOR3), out2, sizeof(D3DXVECTOR3), &vp, nullptr,
                                            nullptr, &view_proj, 2));
  ExpectVecNear(p, back_array[1], 1e-3f);
}

TEST(D3DXMath, TransformCoordDividesByWAndNormalIgnoresTranslation) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, 10, 20, 30);
  // Makes w come out as 2, so the divide becomes visible: (2 + 10) / 2 = 6. The normal transform
  // uses neither w nor the fourth row and returns the vector as it was.
  m._44 = 2.0f;
  const D3DXVECTOR3 v(2, 4, 6);
  D3DXVECTOR3 out;
  ExpectVecNear({6, 12, 18}, *D3DXVec3TransformCoord(&out, &v, &m));
  ExpectVecNear({2, 4, 6}, *D3DXVec3TransformNormal(&out, &v, &m));
  // Output aliasing the input.
  out = v;
  ExpectVecNear({6, 12, 18}, *D3DXVec3TransformCoord(&out, &out, &m));

  // The 2D form takes z as 0 and w as 1, so x and y match the 3D case.
  const D3DXVECTOR2 v2(2, 4);
  D3DXVECTOR2 out2;
  D3DXVec2TransformCoord(&out2, &v2, &m);
  EXPECT_NEAR(6.0f, out2.x, kEps);
  EXPECT_NEAR(12.0f, out2.y, kEps);
}

TEST(D3DXMath, InverseTimesMatrixIsIdentity) {
  const D3DXMATRIX m(2, 0.5f, -1, 0, 0.3f, 3, 0.2f, 0, -0.7f, 0.1f, 1.5f, 0, 4, -2, 7, 1);
  D3DXMATRIX inv;
  float det = 0.0f;
  ASSERT_EQ(&inv, D3DXMatrixInverse(&inv, &det, &m));
  EXPECT_NEAR(D3DXMatrixDeterminant(&m), det, 1e-4f);
  ExpectMatrixNear(Identity(), inv * m);
  ExpectMatrixNear(Identity(), m * inv);

  // A perspective projection (w taken from z) inverts as well.
  D3DXMATRIX proj;
  D3DXMatrixPerspectiveFovLH(&proj, 0.8f, 16.0f / 9.0f, 0.5f, 100.0f);
  ASSERT_NE(nullptr, D3DXMatrixInverse(&inv, nullptr, &proj));
  ExpectMatrixNear(Identity(), inv * proj, 1e-4f);

  // A singular matrix has no inverse and leaves the output alone.
  D3DXMATRIX flat;
  D3DXMatrixScaling(&flat, 1, 0, 1);
  D3DXMATRIX untouched = Identity();
  // det still holds about 6.5 from the first inversion, so reading zero afterwards shows that the
  // failing call wrote it.
  EXPECT_EQ(nullptr, D3DXMatrixInverse(&untouched, &det, &flat));
  EXPECT_EQ(0.0f, det);
  ExpectMatrixNear(Identity(), untouched, 0.0f);
}

TEST(D3DXMath, DecomposeRecoversTheBuiltTransformation) {
  // Three different scales and an axis with no zero component make swapped rows or axes show up.
  // They are positive because negating two scales gives the same matrix as a different rotation,
  // and the answer would not be unique.
  const D3DXVECTOR3 scale(1, 2, 3), axis(1, 2, 3), move(4, 5, 6);
  D3DXQUATERNION rot;
  D3DXQuaternionRotationAxis(&rot, &axis, 0.7f);
  D3DXMATRIX m;
  D3DXMatrixTransformation(&m, nullptr, nullptr, &scale, nullptr, &rot, &move);

  D3DXVECTOR3 s, t;
  D3DXQUATERNION q;
  ASSERT_EQ(S_OK, D3DXMatrixDecompose(&s, &q, &t, &m));
  ExpectVecNear(scale, s);
  ExpectVecNear(move, t);
  ExpectSameRotation(rot, q);

  // Rotations beyond half a turn take the other branches of the matrix-to-quaternion conversion.
  for (const D3DXVECTOR3& a : {D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 1)}) {
    // At 3 radians the trace is 1 + 2cos(3), about -0.98, and w is cos(1.5), about 0.07, too small
    // to divide by comfortably. Each pass makes another of x, y and z the largest component.
    D3DXQuaternionRotationAxis(&rot, &a, 3.0f);
    D3DXMatrixRotationQuaternion(&m, &rot);
    ASSERT_EQ(S_OK, D3DXMatrixDecompose(&s, &q, &t, &m));
    ExpectSameRotation(rot, q);
  }

  // The zero scale wipes out a row, and with it the direction a rotation could be read from.
  D3DXMatrixScaling(&m, 1, 0, 1);
  EXPECT_EQ(D3DERR_INVALIDCALL, D3DXMatrixDecompose(&s, &q, &t, &m));
}

TEST(D3DXMath, QuaternionsAgreeWithMatrices) {
  const float yaw = 0.4f, pitch = -1.1f, roll = 2.3f;
  D3DXQUATERNION q;
  D3DXMATRIX from_q, direct;
  D3DXQuaternionRotationYawPitchRoll(&q, yaw, pitch, roll);
  D3DXMatrixRotationQuaternion(&from_q, &q);
  D3DXMatrixRotationYawPitchRoll(&direct, yaw, pitch, roll);
  ExpectMatrixNear(direct, from_q);

  // Multiply(a, b) is the rotation a followed by b, like the matrix product a * b.
  const D3DXVECTOR3 ax(1, 0, 0), ay(0, 1, 0);
  D3DXQUATERNION a, b, ab;
  // Turns about x and y do not commute, so a product taken in the wrong order gives a different
  // matrix.
  D3DXQuaternionRotationAxis(&a, &ax, 0.9f);
  D3DXQuaternionRotationAxis(&b, &ay, -0.6f);
  D3DXQuaternionMultiply(&ab, &a, &b);
  D3DXMATRIX ma, mb, mab;
  D3DXMatrixRotationQuaternion(&ma, &a);
  D3DXMatrixRotationQuaternion(&mb, &b);
  D3DXMatrixRotationQuaternion(&mab, &ab);
  ExpectMatrixNear(ma * mb, mab);

  D3DXMATRIX axis_m;
  D3DXMatrixRotationAxis(&axis_m, &ax, 0.9f);
  ExpectMatrixNear(axis_m, ma);

  D3DXQUATERNION n(0, 3, 0, 4);
  D3DXQuaternionNormalize(&n, &n);
  EXPECT_NEAR(0.6f, n.y, kEps);
  EXPECT_NEAR(0.8f, n.w, kEps);
}

TEST(D3DXMath, SlerpEndPointsAndMidpoint) {
  const D3DXVECTOR3 z(0, 0, 1);
  D3DXQUATERNION id, quarter, out;
  D3DXQuaternionIdentity(&id);
  D3DXQuaternionRotationAxis(&quarter, &z, kHalfPi);

  D3DXQuaternionSlerp(&out, &id, &quarter, 0.0f);
  ExpectSameRotation(id, out);
  // ExpectSameRotation accepts either sign, so w is checked by itself; the end points must keep
  // the sign of the input.
  EXPECT_NEAR(1.0f, out.w, kEps);
  D3DXQuaternionSlerp(&out, &id, &quarter, 1.0f);
  EXPECT_NEAR(quarter.z, out.z, kEps);
  EXPECT_NEAR(quarter.w, out.w, kEps);

  D3DXQUATERNION eighth;
  D3DXQuaternionRotationAxis(&eighth, &z, kHalfPi / 2.0f);
  D3DXQuaternionSlerp(&out, &id, &quarter, 0.5f);
  ExpectSameRotation(eighth, out);
  // A plain linear blend at the midpoint would have length cos(22.5 degrees), about 0.92.
  EXPECT_NEAR(1.0f, D3DXQuaternionLength(&out), kEps);

  // With the target in the opposite hemisphere the shorter arc is taken: the midpoint is still the
  // eighth turn, and t = 1 lands on -quarter (the same rotation).
  const D3DXQUATERNION neg = -quarter;
  D3DXQuaternionSlerp(&out, &id, &neg, 0.5f);
  ExpectSameRotation(eighth, out);
  D3DXQuaternionSlerp(&out, &id, &neg, 1.0f);
  ExpectSameRotation(quarter, out);

  // Equal inputs give the input back (no division by a zero sine).
  D3DXQuaternionSlerp(&out, &quarter, &quarter, 0.3f);
  EXPECT_NEAR(quarter.z, out.z, kEps);
  EXPECT_NEAR(quarter.w, out.w, kEps);
}

TEST(D3DXMath, PlanesAndVectors) {
  const D3DXVECTOR3 p1(0, 0, 0), p2(1, 0, 0), p3(0, 1, 0);
  D3DXPLANE plane;
  // The normal is (p2 - p1) x (p3 - p1), here x cross y = +z; swapping two points would flip it.
  D3DXPlaneFromPoints(&plane, &p1, &p2, &p3);
  EXPECT_NEAR(0.0f, plane.a, kEps);
  EXPECT_NEAR(0.0f, plane.b, kEps);
  EXPECT_NEAR(1.0f, plane.c, kEps);
  EXPECT_NEAR(0.0f, plane.d, kEps);

  const D3DXVECTOR3 point(0, 0, 2), normal(0, 0, 1);
  D3DXPlaneFromPointNormal(&plane, &point, &normal);
  // d is -dot(normal, point). With a unit normal, a dot with a coordinate is then the signed
  // distance: 3 - 2 = 1 for the point above.
  EXPECT_EQ(-2.0f, plane.d);
  const D3DXVECTOR3 above(5, 5, 3);
  EXPECT_NEAR(1.0f, D3DXPlaneDotCoord(&plane, &above), kEps);

  // Both points lie below the plane z = 2: the line counts as endless, and the hit is at t = 1.5,
  // past b.
  const D3DXVECTOR3 a(1, 1, -1), b(1, 1, 1);
  D3DXVECTOR3 hit;
  ASSERT_NE(nullptr, D3DXPlaneIntersectLine(&hit, &plane, &a, &b));
  ExpectVecNear({1, 1, 2}, hit);
  // Same z as a, so the line runs parallel to the plane and has no hit.
  const D3DXVECTOR3 c(3, 1, -1);
  EXPECT_EQ(nullptr, D3DXPlaneIntersectLine(&hit, &plane, &a, &c));

  D3DXVECTOR3 v(3, 0, 4), zero(0, 0, 0), out;
  EXPECT_NEAR(5.0f, D3DXVec3Length(&v), kEps);
  ExpectVecNear({0.6f, 0, 0.8f}, *D3DXVec3Normalize(&out, &v));
  // A zero vector has no direction and must come back as zero, not as the NaN of 0 / 0.
  ExpectVecNear({0, 0, 0}, *D3DXVec3Normalize(&out, &zero));
  const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0);
  ExpectVecNear({0, 0, 1}, *D3DXVec3Cross(&out, &x, &y));
  ExpectVecNear({0.25f, 0.75f, 0}, *D3DXVec3Lerp(&out, &x, &y, 0.75f));
}

TEST(D3DXMath, ColourConversions) {
  // Bytes run alpha, red, green, blue from the top and are divided by 255: 0x40 = 64 gives 64/255
  // in green.
  const D3DXCOLOR c(0x80FF4000u);
  EXPECT_NEAR(1.0f, c.r, kEps);
  EXPECT_NEAR(64.0f / 255.0f, c.g, kEps);
  EXPECT_NEAR(0.0f, c.b, kEps);
  EXPECT_NEAR(128.0f / 255.0f, c.a, kEps);
  EXPECT_EQ(0x80FF4000u, static_cast<DWORD>(c));
  // Out-of-range channels clamp.
  EXPECT_EQ(0xFF00FF00u, static_cast<DWORD>(D3DXCOLOR(-0.5f, 1.5f, 0.0f, 2.0f)));
}

}  // namespace
