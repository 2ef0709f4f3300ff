// The camera object: looking from a point and the eye it gives back, following, easing the field
// camera toward itself, and keeping the field camera aside.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "field/camera_object.h"
#include "field/scene_field_define.h"
#include "field/scene_object.h"

namespace {

using namespace tolvenn;

constexpr float kPi = std::numbers::pi_v<float>;

// The field define and the object list are global, so each test starts from a default define and
// leaves both reset; otherwise a camera listed by one test would upset the list size another
// expects.
class CameraObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { FieldDefine() = SFieldDefine(); }
  void TearDown() override {
    ObjectList().clear();
    FieldDefine() = SFieldDefine();
  }
};

void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(CameraObjectTest, LookFromGivesDistanceYawAndPitchAndTheEyeComesBack) {
  CCameraObj camera;
  EXPECT_EQ(camera.body.kind, SObjectBody::kCamera);
  camera.LookFrom(0, 0, -10);
  EXPECT_FLOAT_EQ(*camera.GetDistance(), 10.0f);
  EXPECT_FLOAT_EQ(camera.GetYaw(), 0.0f);
  EXPECT_FLOAT_EQ(camera.GetAngles()->x, 0.0f);
  ExpectNear(camera.GetEye(), D3DXVECTOR3(0, 0, -10), 1e-5f);

  // The roll of 0.7 is set so that the first pass of the loop shows LookFrom clearing it.
  camera.SetLookAt(1, 2, 3);
  camera.SetAngles(0, 0, 0.7f);
  // Seen from the look-at point (1, 2, 3) these lie at (10, 10, 0), (0, 0, 10), (-5, -5, -5) and
  // (0, 5, 0.5), which covers a side, behind, below and nearly overhead.
  const D3DXVECTOR3 points[] = {{11, 12, 3}, {1, 2, 13}, {-4, -3, -2}, {1, 7, 3.5f}};
  for (const D3DXVECTOR3& p : points) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y << ", " << p.z);
    camera.LookFrom(p);
    EXPECT_FLOAT_EQ(camera.GetAngles()->z, 0.0f);
    ExpectNear(camera.GetEye(), p, 1e-4f);
  }
  camera.LookFrom(11, 12, 3);
  EXPECT_NEAR(camera.GetAngles()->x, kPi / 4, 1e-6f);  // 45° above
  EXPECT_NEAR(camera.GetYaw(), -kPi / 2, 1e-6f);       // from +x, looking toward -x

  // From the look-at point itself there is no direction: the camera stays as it was.
  const D3DXVECTOR3 angles = *camera.GetAngles();
  const float distance = *camera.GetDistance();
  camera.LookFrom(1, 2, 3);
  EXPECT_EQ(*camera.GetAngles(), angles);
  EXPECT_EQ(*camera.GetDistance(), distance);
  // Normalising a zero-length direction would put NaN into the eye.
  EXPECT_FALSE(std::isnan(camera.GetEye().x));
}

TEST_F(CameraObjectTest, FollowsAnIdAndIsListedWhenCreated) {
  std::shared_ptr<CCameraObj> camera = CreateCamera();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(ObjectList().size(), 1u);
  EXPECT_EQ(camera->GetFollowId(), 0);
  camera->SetFollowId(-10);
  EXPECT_EQ(camera->GetFollowId(), -10);
  EXPECT_EQ(camera->attached_ids.size(), 1u);
  camera->SetFollowId(7);
  EXPECT_EQ(camera->GetFollowId(), 7);
  // A new id replaces the old one, so the attached ids do not grow.
  EXPECT_EQ(camera->attached_ids.size(), 1u);
}

TEST_F(CameraObjectTest, AnUpdateEasesTheFieldCameraTowardTheCamera) {
  CCameraObj camera;
  camera.SetLookAt(1, 2, 3);
  camera.SetLookOffset(0, 1, 0);
  camera.SetYawPitchRoll(0.5f, 0.3f, 0.0f);
  camera.SetDistance(20);
  camera.SetSpeeds(1, 1, 1, 2);  // the distance lags, the rest follows at once
  SFieldDefine& define = FieldDefine();
  define.camera.values[5] = 80;
  camera.Update(1.0 / 60);
  // Four speeds spread over the six camera values: the first serves all three focus coordinates,
  // then come yaw, pitch and distance.
  EXPECT_EQ(define.camera_speed, (std::array<float, 6>{1, 1, 1, 1, 1, 2}));
  // The focus is the look-at point plus the look offset: (1, 2 + 1, 3).
  EXPECT_EQ(define.camera.focus(), D3DXVECTOR3(1, 3, 3));
  EXPECT_FLOAT_EQ(define.camera.yaw(), 0.5f);
  EXPECT_FLOAT_EQ(define.camera.pitch(), 0.3f);
  // The gap is 80 - 20 = 60, and a third of it, 20, is taken off 80.
  EXPECT_FLOAT_EQ(define.camera.distance(), 60.0f);  // a third of the way in one step of 1/60 s
  // The speed scales the step; a camera not updated leaves the field camera.
  camera.SetSpeed(0.0);
  camera.Update(1.0 / 60);
  EXPECT_FLOAT_EQ(define.camera.distance(), 60.0f);
  camera.SetSpeed(1.0);
  // The assignment drops every other flag, and the speed is back at 1, so only the flags can hold
  // the distance at 60.
  camera.flags = object_flag::kDrawn;
  camera.Update(1.0 / 60);
  EXPECT_FLOAT_EQ(define.camera.distance(), 60.0f);
}

TEST_F(CameraObjectTest, TheFieldCameraIsTakenKeptAndGivenBack) {
  SFieldDefine& define = FieldDefine();
  // The values run focus x, y, z, yaw, pitch, distance, while the camera's angles hold pitch in x
  // and yaw in y; 0.4 and 0.5 therefore come back swapped below.
  define.camera.values = {1, 2, 3, 0.4f, 0.5f, 30};
  define.camera_speed = {2, 3, 4, 5, 6, 7};
  CCameraObj camera;
  camera.SetAngles(0, 0, 0.9f);
  camera.TakeFieldCamera();
  EXPECT_EQ(*camera.GetLookAt(), D3DXVECTOR3(1, 2, 3));
  EXPECT_EQ(*camera.GetAngles(), D3DXVECTOR3(0.5f, 0.4f, 0));
  EXPECT_EQ(*camera.GetDistance(), 30.0f);
  // Of the three focus speeds 2, 3 and 4 only the first is kept.
  EXPECT_EQ(camera.GetSpeeds()->r, 2.0f);
  EXPECT_EQ(camera.GetSpeeds()->g, 5.0f);
  EXPECT_EQ(camera.GetSpeeds()->b, 6.0f);
  EXPECT_EQ(camera.GetSpeeds()->a, 7.0f);

  camera.SaveView();
  // The field camera is overwritten as well, so the restored view must come from what SaveView
  // kept and not from reading the field camera again.
  define.camera.values = {9, 9, 9, 0, 0, 9};
  define.camera_speed = {1, 1, 1, 1, 1, 1};
  camera.SetLookAt(0, 0, 0);
  camera.SetSpeeds(1, 1, 1, 1);
  camera.SetDistance(5);
  camera.RestoreView();
  EXPECT_EQ(*camera.GetLookAt(), D3DXVECTOR3(1, 2, 3));
  EXPECT_EQ(*camera.GetAngles(), D3DXVECTOR3(0.5f, 0.4f, 0));
  EXPECT_EQ(*camera.GetDistance(), 30.0f);
  EXPECT_EQ(camera.GetSpeeds()->g, 5.0f);
  EXPECT_EQ(camera.GetSpeeds()->a, 7.0f);
}

}  // namespace
