// The camera maths of the 3D layer against values worked out by hand, the eased step, the records'
// copy on write, the shakes and the shared view's change counter.
#include "core/scene/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/scene/camera_3d.h"
#include "core/scene/has_3d.h"
#include "core/shared_view.h"

namespace {

using namespace sorvane;
constexpr float kPi = std::numbers::pi_v<float>;

void ExpectNear(const D3DXVECTOR3& v, float x, float y, float z, float tolerance = 1e-3f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

graphic::raw_camera_t Camera(float x, float y, float z, float yaw, float pitch, float distance) {
  graphic::raw_camera_t c;
  c.values = {x, y, z, yaw, pitch, distance};
  return c;
}

TEST(CameraMaths, EyeSitsBehindTheLookAtPointRaisedByThePitchAndTurnedByTheYaw) {
  ExpectNear(graphic::camera_eye(Camera(0, 0, 0, 0, 0, 10)), 0, 0, -10);
  ExpectNear(graphic::camera_eye(Camera(0, 0, 0, kPi / 2, 0, 10)), -10, 0, 0);
  // 30 degrees up: (1 - 0, 2 + 10 sin 30, 3 - 10 cos 30).
  ExpectNear(graphic::camera_eye(Camera(1, 2, 3, 0, kPi / 6, 10)), 1, 7, 3 - 8.660254f);
}

class CameraViewTest : public ::testing::Test {
 protected:
  // Eye at `eye`, looking at the origin, 90 degrees of view, square 200 x 200 viewport.
  D3DXMATRIX ViewProjection(const D3DXVECTOR3& eye) {
    graphic::_FLDPERS p;
    p.values = {kPi / 2, 1.0f, 1.0f, 100.0f};
    const D3DXMATRIX view = graphic::camera_view(eye, D3DXVECTOR3(0, 0, 0));
    const D3DXMATRIX projection = graphic::camera_projection(p);
    D3DXMATRIX vp;
    D3DXMatrixMultiply(&vp, &view, &projection);
    return vp;
  }
  D3DVIEWPORT9 viewport{0, 0, 200, 200, 0.0f, 1.0f};
};

TEST_F(CameraViewTest, WorldPointsProjectToDevicePixels) {
  const D3DXMATRIX vp = ViewProjection(D3DXVECTOR3(0, 0, -10));
  // The look-at point in the centre, at depth far/(far-near) - near*far/((far-near) * 10).
  ExpectNear(graphic::project_to_screen(D3DXVECTOR3(0, 0, 0), viewport, vp), 100, 100, 900.0f / 990.0f);
  // Half way to the edge of the view at distance 10: a quarter of the width right, or up.
  ExpectNear(graphic::project_to_screen(D3DXVECTOR3(5, 0, 0), viewport, vp), 150, 100, 900.0f / 990.0f);
  ExpectNear(graphic::project_to_screen(D3DXVECTOR3(0, 5, 0), viewport, vp), 100, 50, 900.0f / 990.0f);
}

TEST_F(CameraViewTest, PickingMeetsTheGroundOrMissesWithNaN) {
  // From (0, 10, -10) the view looks 45 degrees down: the bottom edge looks straight down.
  const D3DXMATRIX vp = ViewProjection(D3DXVECTOR3(0, 10, -10));
  ExpectNear(graphic::pick_ground_point(POINT{100, 100}, viewport, vp), 0, 0, 0);
  ExpectNear(graphic::pick_ground_point(POINT{100, 200}, viewport, vp), 0, 0, -10);
  const D3DXVECTOR3 on_screen = graphic::project_to_screen(D3DXVECTOR3(3, 0, 4), viewport, vp);
  ExpectNear(graphic::pick_ground_point(
                 POINT{static_cast<LONG>(std::lround(on_screen.x)), static_cast<LONG>(std::lround(on_screen.y))},
                 viewport, vp),
             3, 0, 4, 0.15f);

  // From just above the ground the upper part of the screen looks at the sky.
  const D3DXMATRIX low = ViewProjection(D3DXVECTOR3(0, 1, -10));
  const D3DXVECTOR3 sky = graphic::pick_ground_point(POINT{100, 10}, viewport, low);
  EXPECT_TRUE(std::isnan(sky.x) && std::isnan(sky.y) && std::isnan(sky.z));
  D3DXMATRIX singular{};
  EXPECT_TRUE(std::isnan(graphic::pick_ground_point(POINT{100, 100}, viewport, singular).x));
}

TEST(CameraStep, ValuesEaseTowardTheirTargetsByTheirLags) {
  struct Case {
    const char* name;
    float lag;
    double dt;
    double step;
    float expected;
    bool moving;
  } const cases[] = {
      {"lag 0 sets at once", 0.0f, 1 / 60.0, 1 / 60.0, 8.0f, false},
      {"lag 1 sets at once", 1.0f, 1 / 60.0, 1 / 60.0, 8.0f, false},
      {"lag 3 closes a quarter a frame", 3.0f, 1 / 60.0, 1 / 60.0, 2.0f, true},
      {"two frames of lag 3 at once", 3.0f, 2 / 60.0, 1 / 60.0, 3.2f, true},
      {"no time: no move", 3.0f, 0.0, 1 / 60.0, 0.0f, true},
      {"step 0 sets at once", 3.0f, 1 / 60.0, 0.0, 8.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float current = 0.0f;
    const float target = 8.0f;
    EXPECT_EQ(graphic::step_toward(&current, &target, &c.lag, 1, c.dt, c.step), c.moving);
    EXPECT_NEAR(current, c.expected, 1e-5f);
  }
  // Within 0.01 of the target a value no longer counts as moving.
  float current = 0.0f;
  const float target = 0.005f, lag = 3.0f;
  EXPECT_FALSE(graphic::step_toward(&current, &target, &lag, 1, 1 / 60.0));
}

TEST(Camera3D, FollowLagsCopyOnWriteAndShakes) {
  core::camera_3d_t layer;
  layer.default_camera_lags = {11, 11, 11, 11, 11, 11};
  const auto held = layer.camera();  // someone else shares the record
  layer.set_camera_eye_fill(D3DXVECTOR3(4, 0, 2), 0.0f);
  EXPECT_NE(layer.camera(), held);
  ExpectNear(held->focus(), 0, 0, 0);
  ExpectNear(layer.view_target(), 4, 0, 2);
  layer.step(1 / 60.0);
  ExpectNear(layer.current_camera().focus(), 4, 0, 2);  // follow 0 snaps

  auto* own = layer.camera().get();
  layer.set_camera_eye_keep(D3DXVECTOR3(16, 0, 2));  // the record is the layer's own now: no copy
  EXPECT_EQ(layer.camera().get(), own);
  EXPECT_TRUE(layer.step(1 / 60.0));
  ExpectNear(layer.current_camera().focus(), 5, 0, 2);  // 12 / (11 + 1)

  layer.add_shake(2.0f, 1.0);
  layer.add_shake(1.0f, 10.0);
  layer.step(0.25);
  EXPECT_FLOAT_EQ(layer.shake(), 1.5f);
  layer.step(1.0);
  EXPECT_EQ(layer.shake_count(), 1u);
  EXPECT_NEAR(layer.shake(), 1.0f * (1.0 - 1.25 / 10.0), 1e-6);
}

TEST(Camera3D, TheLayersPickingFollowsItsCameraRecords) {
  struct layer_t : core::has_3d_t {
    float camera_time() const override { return 0.5f; }
    float default_light_distance() const override { return 100.0f; }
    bool set_light(int, const D3DLIGHT9&) override { return false; }
    void clear_light(int) override {}
    bool light_in_use(int) const override { return false; }
    void step_field(double step) override { camera().step(step); }
    void load_model(std::function<void()>) override {}
  } layer;
  // Looking at the origin from 45 degrees up at distance 10 sqrt 2: the eye is (0, 10, -10).
  layer.detach_camera();
  layer.camera().detach_camera().values = {0, 0, 0, 0, kPi / 4, 10 * std::numbers::sqrt2_v<float>};
  layer.camera().detach_perspective().values = {kPi / 2, 1.0f, 1.0f, 100.0f};
  layer.camera().set_viewport({0, 0, 200, 200, 0.0f, 1.0f});
  layer.step_field(0.0);  // a refresh: the current values are the targets at once
  ExpectNear(layer.camera().eye(), 0, 10, -10);
  ExpectNear(layer.pick_ground(POINT{100, 200}), 0, 0, -10);
  layer.set_camera_eye_fill(D3DXVECTOR3(2, 0, 3), 0.0f);
  layer.step_field(0.0);
  ExpectNear(layer.pick_ground(POINT{100, 100}), 2, 0, 3);
  EXPECT_FLOAT_EQ(layer.camera_yaw(), 0.0f);
}

TEST(SharedView, TheCounterMovesOnlyWhenTheViewChanges) {
  graphic::shared_view_t view;
  EXPECT_EQ(view.counter(), 1);
  const D3DVIEWPORT9 viewport{0, 0, 1280, 720, 0.0f, 1.0f};
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  view.set(viewport, m);
  EXPECT_EQ(view.counter(), 2);
  view.set(viewport, m);
  EXPECT_EQ(view.counter(), 2);
  m._41 = 3.0f;
  view.set(viewport, m);
  EXPECT_EQ(view.counter(), 3);
  EXPECT_EQ(view.view_projection()._41, 3.0f);
}

}  // namespace
