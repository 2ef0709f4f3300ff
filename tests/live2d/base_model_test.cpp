// The framework's matrices and base model: matrix products and placements, the model matrix and its
// layout, and a base model loading its pieces through the platform manager, the sample character's
// whole set among them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "framework_test_support.h"
#include "live2d/context/model_context.h"
#include "live2d/framework/l2d_base_model.h"
#include "live2d/framework/l2d_expression_motion.h"
#include "live2d/framework/l2d_matrix44.h"
#include "live2d/framework/l2d_model_matrix.h"
#include "live2d/framework/l2d_motion_manager.h"
#include "live2d/framework/l2d_physics.h"
#include "live2d/framework/l2d_pose.h"
#include "live2d/framework/l2d_target_point.h"
#include "live2d/id/id.h"
#include "live2d/motion/live2d_motion.h"
#include "live2d/settings/model_setting_json.h"

namespace {

using live2d::framework::L2DBaseModel;
using live2d::framework::L2DMatrix44;
using live2d::framework::L2DModelMatrix;

// A model of the given canvas with one mesh "M_BOX" (points at the canvas coordinates given) on
// the base, and a mesh "M_NONE" with no points.
l2dc::model_t box_model(int width, int height, std::vector<float> points) {
  // The caller gives points as x, y pairs. The triangle uses points 0, 1 and 2, so M_BOX needs at
  // least six numbers, as many as its uvs.
  l2dc::model_t model;
  model.canvas_width = width;
  model.canvas_height = height;
  model.params = {{"PARAM_X", 0, 1, 0}};
  l2dc::part_t part;
  part.id = "PARTS_BOX";
  l2dc::mesh_t box;
  box.id = "M_BOX";
  box.target = "DST_BASE";
  // The single axis has a single key, 0, so one shape is enough for the mesh.
  box.axes = {{"PARAM_X", {0}}};
  box.triangles = {0, 1, 2};
  box.uvs = {0, 0, 1, 0, 0, 1};
  box.shapes = {std::move(points)};
  part.meshes.push_back(box);
  l2dc::mesh_t none;
  none.id = "M_NONE";
  none.target = "DST_BASE";
  none.axes = {{"PARAM_X", {0}}};
  // The outer braces hold one shape and that shape is empty, so the mesh has its shape for key 0
  // but no point in it.
  none.shapes = {{}};
  part.meshes.push_back(none);
  model.parts.push_back(part);
  return model;
}

// The platform double serves files from memory by path and records what the model asks of it: the
// lines logged, the textures bound by number and the buffers not yet handed back. It lives as long
// as one test, so its counts cover every model that test makes.
class BaseModelTest : public live2d_test::RuntimeTest {
 protected:
  void TearDown() override {
    // The user time belongs to the runtime, not to a model. The sample test below sets it to 1000,
    // and without this reset the tests after it would start with that time.
    live2d::setUserTime(-1);
    RuntimeTest::TearDown();
  }
  live2d_test::platform_double_t platform_;
};

TEST(L2DMatrix44Test, ProductsAreColumnMajorAndTheMovesPreMultiply) {
  L2DMatrix44 m;
  // The order shows in the result: x becomes 1 * 2 + 10 = 12. Were the move applied before the
  // scale, x would be (1 + 10) * 2 = 22.
  m.multScale(2, 3);
  m.multTranslate(10, 20);
  // A point (1, 1) is scaled first, then moved: (12, 23).
  const float* a = m.get_array();
  EXPECT_FLOAT_EQ(a[0] * 1 + a[4] * 1 + a[12], 12);
  EXPECT_FLOAT_EQ(a[1] * 1 + a[5] * 1 + a[13], 23);
  m.identity();
  // A quarter turn: sine 1 goes to index 1 and -1 to index 4. Pi is rounded in a float, hence the
  // tolerance in place of an exact comparison.
  m.multRotate(std::acos(-1.0f) / 2);
  EXPECT_NEAR(m.get_array()[1], 1, 1e-6) << "sin at row 1, column 0";
  EXPECT_NEAR(m.get_array()[4], -1, 1e-6);
  float b[16];
  float c[16];
  // The two operands differ in each row and column, so a swapped or transposed product gives other
  // numbers.
  for (int i = 0; i < 16; ++i) {
    b[i] = static_cast<float>(i);
    c[i] = static_cast<float>(16 - i);
  }
  float expected[16];
  L2DMatrix44::mul(b, c, expected);
  // Index 1 + 4 * 2 is row 1, column 2: 1 * 8 + 5 * 7 + 9 * 6 + 13 * 5 = 162. With the operands
  // swapped the entry would be 322.
  EXPECT_FLOAT_EQ(expected[1 + 4 * 2], b[1] * c[8] + b[5] * c[9] + b[9] * c[10] + b[13] * c[11]);
  // The result goes into the left operand. A product that stored entries while still reading b
  // would work with overwritten values, so all 16 are compared.
  L2DMatrix44::mul(b, c, b);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(b[i], expected[i]) << "the product written over its operand";
  L2DMatrix44 copy;
  copy.setMatrix(expected);
  EXPECT_FLOAT_EQ(copy.get_array()[7], expected[7]);
}

TEST(L2DModelMatrixTest, TheLayoutScalesThenPlacesByNameOrder) {
  // m0 and m5 are the x and y scales, m12 and m13 the x and y offsets, named by their index in the
  // array.
  struct row_t {
    std::map<std::string, float> layout;
    float m0, m5, m12, m13;
  };
  // For the 1000 x 1500 canvas, width 2 gives scale 2 / 1000 = 0.002 and height 3 gives 3 / 1500,
  // the same. Placing needs the scaled size: center_x 0 gives 0 - 2 / 2 = -1, right 1 gives 1 - 2
  // = -1, bottom -1 gives -1 + 3 = 2. A std::map yields center_x before width, so placing in the
  // same pass would use the unscaled size. Where two keys set one axis the later name wins: x over
  // left, top over center_y. The unknown key depth changes nothing.
  const row_t rows[] = {
      {{{"width", 2}, {"center_x", 0}, {"y", 1}}, 0.002f, -0.002f, -1, 1},
      {{{"height", 3}, {"left", -1}, {"top", 1}}, 0.002f, -0.002f, -1, 1},
      {{{"width", 2}, {"left", 5}, {"x", 0.5f}}, 0.002f, -0.002f, 0.5f, 0},
      {{{"width", 2}, {"right", 1}, {"bottom", -1}}, 0.002f, -0.002f, -1, 2},
      {{{"width", 2}, {"center_y", 0}, {"top", 3}}, 0.002f, -0.002f, 0, 3},
      {{{"depth", 7}}, 1, 1, 0, 0},
      // A width of 0 is scale 0; NaN keeps the scale.
      {{{"width", 0}, {"center_x", 0}}, 0, 0, 0, 0},
      {{{"height", std::nanf("")}, {"x", 3}}, 1, 1, 3, 0},
  };
  for (const row_t& row : rows) {
    // A fresh matrix for each row, since a key that is absent or refused leaves the earlier value
    // standing.
    L2DModelMatrix matrix(1000, 1500);
    matrix.setupLayout(row.layout);
    const float* m = matrix.get_array();
    EXPECT_FLOAT_EQ(m[0], row.m0);
    EXPECT_FLOAT_EQ(m[5], row.m5);
    EXPECT_FLOAT_EQ(m[12], row.m12);
    EXPECT_FLOAT_EQ(m[13], row.m13);
  }
}

TEST_F(BaseModelTest, LoadingModelDataCentresTheCanvasTwoUnitsWide) {
  platform_.add_file("m.moc", live2d_test::model_bytes(box_model(1000, 1500, {0, 0, 10, 0, 0, 10})));
  L2DBaseModel model;
  // Debug is set before the load, because it is the load that writes the two lines checked below.
  // Without it, a load logs just its errors, as the next test shows.
  model.set_debug(true);
  model.loadModelData("m.moc");
  ASSERT_NE(model.model_matrix(), nullptr);
  // The default is a width of 2 centred on the origin: x offset -2 / 2 = -1. The height is 1500 *
  // 0.002 = 3, so the y offset is 1.5, and the y scale is negative because canvas y runs
  // downwards.
  const float* m = model.model_matrix()->get_array();
  EXPECT_FLOAT_EQ(m[0], 0.002f);
  EXPECT_FLOAT_EQ(m[5], -0.002f);
  EXPECT_FLOAT_EQ(m[12], -1);
  EXPECT_FLOAT_EQ(m[13], 1.5f);
  EXPECT_EQ(platform_.lines, (std::vector<std::string>{"Load model : ", "m.moc"}));
  EXPECT_EQ(platform_.buffers_out, 0);
  // A settings file without a layout leaves the matrix as the load set it.
  const std::string settings = R"({"model": "m.moc"})";
  std::map<std::string, float> layout;
  if (ModelSettingJson(settings.data(), static_cast<int>(settings.size())).layout(layout)) {
    model.model_matrix()->setupLayout(layout);
  }
  EXPECT_FLOAT_EQ(m[13], 1.5f);
}

TEST_F(BaseModelTest, ModelDataThatCannotBeLoadedLogsAndMakesNoMatrix) {
  // This file is found but its bytes are no model, while missing.moc fails at the read. Both ways
  // must end in the same state.
  platform_.add_file("bad.moc", "moc\x0b garbage");
  for (const char* path : {"missing.moc", "bad.moc"}) {
    L2DBaseModel model;
    model.loadModelData(path);
    EXPECT_EQ(model.model_matrix(), nullptr) << path;
    EXPECT_FALSE(model.hitTest("M_BOX", 0, 0));
  }
  EXPECT_EQ(platform_.lines,
            (std::vector<std::string>{"Error : Failed to loadModelData().", "Error : Failed to loadModelData()."}));
  EXPECT_EQ(live2d::getError(), 0) << "the error was taken";
}

TEST_F(BaseModelTest, AHitAreaIsTheBoundingRectangleOfItsPointsInCanvasUnits) {
  // The points are (100, 300), (500, 200) and (300, 900), so each side of the rectangle comes from
  // a different extreme: x 100 to 500, y 200 to 900.
  platform_.add_file("m.moc", live2d_test::model_bytes(box_model(1000, 1500, {100, 300, 500, 200, 300, 900})));
  L2DBaseModel model;
  model.loadModelData("m.moc");
  ASSERT_NE(model.live2d_model(), nullptr);
  // The rectangle is taken from the points that update computes, so this comes before the first
  // query.
  model.live2d_model()->update();
  float left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_TRUE(model.getHitAreaRect("M_BOX", &left, &top, &right, &bottom));
  EXPECT_FLOAT_EQ(left, 100);
  EXPECT_FLOAT_EQ(top, 200);
  EXPECT_FLOAT_EQ(right, 500);
  EXPECT_FLOAT_EQ(bottom, 900);
  // A mesh without points is still found, so the call returns true with an inverted rectangle; an
  // unknown id returns false.
  ASSERT_TRUE(model.getHitAreaRect("M_NONE", &left, &top, &right, &bottom));
  EXPECT_FLOAT_EQ(left, 1000) << "no points: left = canvas width > right = 0";
  EXPECT_FLOAT_EQ(right, 0);
  EXPECT_FLOAT_EQ(top, 1500);
  EXPECT_FLOAT_EQ(bottom, 0);
  EXPECT_FALSE(model.getHitAreaRect("M_OTHER", &left, &top, &right, &bottom));
  // Through the model matrix: canvas x = (x + 1) × 500, y = (1.5 − y) × 500.
  EXPECT_TRUE(model.hitTest("M_BOX", -0.4f, 0.5f));
  // The hit above is canvas (300, 500). Here x is (-0.9 + 1) * 500 = 50, left of 100; in the next
  // line y is (1.5 - 1.2) * 500 = 150, above 200.
  EXPECT_FALSE(model.hitTest("M_BOX", -0.9f, 0.5f));
  EXPECT_FALSE(model.hitTest("M_BOX", -0.4f, 1.2f));
  EXPECT_FALSE(model.hitTest("M_NONE", 0, 0));
  // Scaled to nothing, the model is hit nowhere.
  model.model_matrix()->set_width(0);
  // A hit test goes back from view to canvas, and a scale of 0 has no inverse.
  EXPECT_FALSE(model.hitTest("M_BOX", -0.4f, 0.5f));
  EXPECT_FALSE(model.hitTest("M_BOX", 0, 0));
}

TEST_F(BaseModelTest, ATextureAlreadyInTheListTakesOneMoreReferenceAndIsBound) {
  platform_.add_file("m.moc", live2d_test::model_bytes(box_model(100, 100, {0, 0, 10, 0, 0, 10})));
  // The test holds the first reference itself, so the counts below start from 1.
  D3DTexture* texture = live2d_test::named_texture("model\\m\\m.png");
  {
    // The inner scope destroys the model before the last count is read.
    L2DBaseModel model;
    model.loadModelData("m.moc");
    model.loadTexture(0, "model\\m\\m.png");
    EXPECT_EQ(texture->RefCount(), 2u);
    model.loadTexture(1, "model/m/m.png");
    EXPECT_EQ(texture->RefCount(), 3u) << "found again under either separator";
    EXPECT_EQ(model.texture_count(), 2);
    // Two numbers are bound although both stand for the same texture.
    EXPECT_EQ(platform_.bound.size(), 2u);
    model.loadTexture(2, "model\\m\\absent.png");
    EXPECT_EQ(model.texture_count(), 2);
    EXPECT_EQ(platform_.lines.back(), "Error : Failed to loadTexture().");
    EXPECT_EQ(platform_.bound.count(2), 0u) << "that number stays unbound";
  }
  EXPECT_EQ(texture->RefCount(), 1u) << "the model gave its references back";
  texture->Release();
}

TEST_F(BaseModelTest, MotionsAndExpressionsAreStoredByNameAndReplacedByALaterLoad) {
  platform_.add_file("a.mtn", "PARAM_X=0,1\n");
  platform_.add_file("b.mtn", "$fps=10\nPARAM_X=0,1,1\n");
  platform_.add_file("e.json", R"({"fade_in": 200})");
  L2DBaseModel model;
  EXPECT_EQ(model.loadMotion("m", "missing.mtn"), nullptr);
  live2d::AMotion* first = model.loadMotion("m", "a.mtn");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(model.motion("m"), first);
  // The name now stands for the second motion. The first pointer is not used past this point, as
  // the model may have freed it.
  live2d::AMotion* second = model.loadMotion("m", "b.mtn");
  EXPECT_EQ(model.motion("m"), second);
  // Without a name the motion is not stored, so the caller owns it and must delete it.
  const std::unique_ptr<live2d::AMotion> unnamed(model.loadMotion(nullptr, "a.mtn"));
  EXPECT_NE(unnamed, nullptr);
  EXPECT_EQ(model.motion(""), nullptr);
  model.loadExpression("smile", "e.json");
  model.loadExpression("smile", "e.json");
  ASSERT_NE(model.expression("smile"), nullptr);
  EXPECT_EQ(model.expression("smile")->fade_in_ms, 200);
  // A later load of the name drops the older expression even when its file cannot be read.
  model.loadExpression("smile", "missing.json");
  EXPECT_EQ(model.expression("smile"), nullptr);
  model.loadExpression("smile", "e.json");
  model.releaseMotions();
  model.releaseExpressions();
  EXPECT_EQ(model.motion("m"), nullptr);
  EXPECT_EQ(model.expression("smile"), nullptr);
  ASSERT_NE(model.main_motion_manager(), nullptr) << "a fresh queue takes the released one's place";
  EXPECT_TRUE(model.main_motion_manager()->isFinished());
  EXPECT_EQ(platform_.buffers_out, 0);
}

TEST_F(BaseModelTest, TheBaseModelKeepsItsFlagsAndSteersItsTargetPoint) {
  L2DBaseModel model;
  EXPECT_FALSE(model.isInitialized());
  EXPECT_FALSE(model.isUpdating());
  EXPECT_FLOAT_EQ(model.getAlpha(), 1);
  model.setInitialized(true);
  model.setUpdating(true);
  model.setAlpha(0.25f);
  EXPECT_TRUE(model.isInitialized());
  EXPECT_TRUE(model.isUpdating());
  EXPECT_FLOAT_EQ(model.getAlpha(), 0.25f);
  // The target is read back at once, without an update of the target point in between.
  model.setDrag(0.5f, -0.25f);
  EXPECT_FLOAT_EQ(model.target_point()->target_x(), 0.5f);
  EXPECT_FLOAT_EQ(model.target_point()->target_y(), -0.25f);
  EXPECT_EQ(model.main_motion_manager()->current_priority(), 0);
  EXPECT_EQ(model.main_motion_manager()->reserved_priority(), 0);
}

// The sample character loaded as its settings file names it, every piece present, no error line.
TEST_F(BaseModelTest, TheSampleCharactersFilesLoadIntoABaseModel) {
  const std::string folder = "content/model/sample/";
  const std::string settings_text = live2d_test::read_source_file(folder + "sample.model.json");
  ModelSettingJson settings(settings_text.data(), static_cast<int>(settings_text.size()));
  const std::vector<std::uint8_t> moc = live2d_test::sample_model_data();
  platform_.add_file("model/sample/" + settings.model_file(), std::string(moc.begin(), moc.end()));
  // ASSERT_FALSE returns from the lambda alone: an empty file is reported and not served, and the
  // test goes on to the loads.
  const auto serve = [&](const std::string& name) {
    const std::string text = live2d_test::read_source_file(folder + name);
    ASSERT_FALSE(text.empty()) << name;
    platform_.add_file("model/sample/" + name, text);
  };
  serve(settings.physics_file());
  serve(settings.pose_file());
  for (int i = 0; i < settings.expression_count(); ++i) serve(settings.expression_file(i));
  for (const char* group : {"idle", "tap"}) {
    for (int i = 0; i < settings.motion_count(group); ++i) serve(settings.motion_file(group, i));
  }
  std::vector<D3DTexture*> textures;
  for (int i = 0; i < settings.texture_count(); ++i) {
    // loadTexture looks for a texture of that name already in the list, so these must exist before
    // the model asks for them.
    textures.push_back(live2d_test::named_texture(("model/sample/" + settings.texture_file(i)).c_str()));
  }

  live2d::setUserTime(1000);
  {
    L2DBaseModel model;
    model.loadModelData(("model/sample/" + settings.model_file()).c_str());
    for (int i = 0; i < settings.texture_count(); ++i) {
      model.loadTexture(i, ("model/sample/" + settings.texture_file(i)).c_str());
    }
    for (const char* group : {"idle", "tap"}) {
      for (int i = 0; i < settings.motion_count(group); ++i) {
        const std::string name = std::string(group) + "_" + std::to_string(i);
        EXPECT_NE(model.loadMotion(name.c_str(), ("model/sample/" + settings.motion_file(group, i)).c_str()), nullptr);
      }
    }
    for (int i = 0; i < settings.expression_count(); ++i) {
      model.loadExpression(settings.expression_name(i).c_str(),
                           ("model/sample/" + settings.expression_file(i)).c_str());
    }
    model.loadPose(("model/sample/" + settings.pose_file()).c_str());
    model.loadPhysics(("model/sample/" + settings.physics_file()).c_str());
    std::map<std::string, float> layout;
    // The layout is applied after loadModelData, which makes the matrix and gives it the default
    // placement that the layout then changes.
    ASSERT_TRUE(settings.layout(layout));
    ASSERT_NE(model.model_matrix(), nullptr);
    model.model_matrix()->setupLayout(layout);

    EXPECT_EQ(model.texture_count(), 2);
    EXPECT_NE(model.motion("idle_1"), nullptr);
    EXPECT_NE(model.motion("tap_0"), nullptr);
    EXPECT_NE(model.expression("smile"), nullptr);
    EXPECT_NE(model.expression("wink"), nullptr);
    ASSERT_NE(model.pose(), nullptr);
    // One group of two parts, the arms A and B whose opacities are checked below.
    EXPECT_EQ(model.pose()->group_sizes(), std::vector<int>{2});
    ASSERT_NE(model.physics(), nullptr);
    EXPECT_EQ(model.physics()->chain_count(), 1);

    // A frame: the pose shows the hanging arms, and both hit areas have their shapes.
    live2d::ALive2DModel& data = *model.live2d_model();
    // Pose and physics write their values into the model first; update then computes the frame
    // from them.
    model.pose()->updateParam(data);
    model.physics()->updateParam(data);
    data.update();
    live2d::ModelContext& context = *data.model_context();
    EXPECT_FLOAT_EQ(context.parts_opacity(context.parts_index(live2d::PartsDataID::get_id("PARTS_01_ARM_A"))), 1);
    EXPECT_FLOAT_EQ(context.parts_opacity(context.parts_index(live2d::PartsDataID::get_id("PARTS_01_ARM_B"))), 0);
    for (int i = 0; i < settings.hit_area_count(); ++i) {
      float left = 0, top = 0, right = 0, bottom = 0;
      ASSERT_TRUE(model.getHitAreaRect(settings.hit_area_id(i).c_str(), &left, &top, &right, &bottom))
          << settings.hit_area_name(i);
      // This also proves that the area has points, since one without any gives a left edge greater
      // than the right.
      EXPECT_LT(left, right);
      EXPECT_LT(top, bottom);
    }
    EXPECT_TRUE(model.hitTest("M_FACE", 0, 0.4f)) << "the face lies above the canvas centre";
  }
  for (D3DTexture* texture : textures) {
    // The model is gone by now, so the one reference left is the test's own.
    EXPECT_EQ(texture->RefCount(), 1u);
    texture->Release();
  }
  // The streamed text is evaluated just when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(platform_.lines.empty()) << platform_.lines.front();
  // Leaving out the first letter matches both "Error" and "error".
  EXPECT_EQ(log_.find("rror"), std::string::npos) << log_;
  EXPECT_EQ(platform_.buffers_out, 0);
}

}  // namespace
