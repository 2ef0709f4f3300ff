// A 3D scene of the sample drawn through the gl backend and compared with a golden picture: the field
// "field01" with its definition, the walker model running and the player's sprite figure beside it,
// seen from the camera object; the field object draws the field, and the renderer's stages draw the
// objects' passes through the field's hook.
#include <gtest/gtest.h>

#include <memory>

#include "field/camera_object.h"
#include "field/field_object.h"
#include "field/scene_field_define.h"
#include "field/scene_object.h"
#include "render/sample_game_render_test.h"
#include "support/golden.h"

namespace {

using namespace tolvenn;

class SceneRenderTest : public render_test::sample_game_render_test_t {
 protected:
  void TearDown() override {
    ObjectList().clear();
    FieldDefine() = SFieldDefine();
    sample_game_render_test_t::TearDown();
  }
};

TEST_F(SceneRenderTest, Field01WithASpriteAndTheWalkerUnderTheCamera) {
  ASSERT_TRUE(CFieldObj::LoadFieldDefinition("field01"));
  auto field = std::make_shared<CEffFieldObj>();
  field->id = -1;
  ASSERT_TRUE(field->Load("field01"));
  AddObject(field);

  ObjectHandle walker = CreateObject(3, "walker");
  ASSERT_NE(walker, nullptr);
  walker->id = -10;
  walker->SetPosition(1.5f, 0, 0);
  walker->SetDirection(6);  // running toward -x, seen from its side
  walker->SetMotion("RUN", true, 0.0);

  ObjectHandle figure = CreateObject(2, "unit\\ch001");
  ASSERT_NE(figure, nullptr);
  figure->body.direction_mode = 8;
  figure->SetPosition(-1.5f, 0, 0);
  figure->SetScale(2, 2, 0);
  figure->SetDirection(2);  // facing +x: its side, mirrored
  figure->SetMotion("STAND_%d", true, 0.0);

  std::shared_ptr<CCameraObj> camera = CreateCamera();
  camera->id = -20;
  camera->SetSpeeds(1, 1, 1, 1);  // the field camera takes the camera at once
  camera->SetLookAt(0, 1, 0);
  camera->LookFrom(3, 4, -9);

  for (int frame = 0; frame < 4; ++frame)
    for (const ObjectHandle& o : ObjectList()) o->Update(0.1);

  device_->BeginScene();
  field->DrawField(nullptr, nullptr);
  device_->EndScene();
  const std::vector<std::uint8_t> screen = render_test::read_back_buffer(device_);
  ASSERT_EQ(screen.size(), static_cast<std::size_t>(kWidth * kHeight * 4));
  EXPECT_TRUE(golden::matches_golden(golden::image_t{kWidth, kHeight, screen}, "render/golden/scene_field01.png",
                                     golden::tolerance_t{12, 0.004}));
}

}  // namespace
