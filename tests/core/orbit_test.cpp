#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/orbit.h"

namespace {

constexpr float kHalfTurn = std::numbers::pi_v<float>;

TEST(Orbit, OrbitPointTurnsPitchThenYaw) {
  const D3DXVECTOR3 flat = sorvane::orbit_point(kHalfTurn / 2, 0.0f, 2.0f);
  EXPECT_NEAR(flat.x, 2.0f, 1e-6f);
  EXPECT_NEAR(flat.y, 0.0f, 1e-6f);
  EXPECT_NEAR(flat.z, 0.0f, 1e-6f);
  // Pitch turns +z toward -y about x, as Direct3D's rotation about x does; yaw then turns about y.
  const D3DXVECTOR3 up = sorvane::orbit_point(kHalfTurn / 2, kHalfTurn / 6, 2.0f);
  EXPECT_NEAR(up.x, 2.0f * std::cos(kHalfTurn / 6), 1e-6f);
  EXPECT_NEAR(up.y, -1.0f, 1e-6f);
  EXPECT_NEAR(up.z, 0.0f, 1e-6f);
}

TEST(Orbit, BringTowardEye) {
  const D3DXVECTOR3 eye(0, 0, 0);
  D3DXVECTOR3 p(0, 0, 20);
  float size = 2.0f;
  EXPECT_TRUE(sorvane::graphic::bring_toward_eye(eye, p, size, 4.0f));
  EXPECT_FLOAT_EQ(p.z, 16.0f);
  EXPECT_FLOAT_EQ(size, 1.6f);
  // Never closer than 5 (or the current distance, when already nearer).
  EXPECT_TRUE(sorvane::graphic::bring_toward_eye(eye, p, size, 100.0f));
  EXPECT_FLOAT_EQ(p.z, 5.0f);
  EXPECT_FLOAT_EQ(size, 0.5f);
  // Nothing changes for amount 0 or a point on the eye.
  EXPECT_FALSE(sorvane::graphic::bring_toward_eye(eye, p, size, 0.0f));
  D3DXVECTOR3 at_eye(0, 0, 0);
  EXPECT_FALSE(sorvane::graphic::bring_toward_eye(eye, at_eye, size, 1.0f));
  EXPECT_FLOAT_EQ(p.z, 5.0f);
  EXPECT_FLOAT_EQ(size, 0.5f);
}

}  // namespace
