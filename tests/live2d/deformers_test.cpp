// The deformers: the box grid's warp inside, on its edge and through its ring of outer cells, the
// rotation deformer's placement of points and its placement by a parent, and the report of a
// missing target, whose meshes are then not drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "live2d/context/contexts.h"
#include "live2d/context/deformer_contexts.h"
#include "live2d/context/model_context.h"
#include "live2d/live2d_test_support.h"
#include "live2d/model/base_data.h"

namespace {

using live2d_test::RuntimeTest;

// A model of one part holding the deformers given, each with a single combination (no axis).
l2dc::model_t deformers_model(const std::vector<l2dc::deformer_t>& deformers) {
  l2dc::model_t model;
  model.canvas_width = model.canvas_height = 100;
  l2dc::part_t part;
  part.id = "PARTS";
  part.deformers = deformers;
  model.parts.push_back(part);
  return model;
}

l2dc::deformer_t grid(const std::string& id, const std::string& target, int rows, int cols,
                      const std::vector<float>& shape) {
  l2dc::deformer_t d;
  d.id = id;
  d.target = target;
  d.rows = rows;
  d.cols = cols;
  d.shapes = {shape};
  return d;
}

std::vector<float> identity_grid(int rows, int cols) {
  std::vector<float> points;
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= cols; ++i) {
      points.push_back(static_cast<float>(i) / static_cast<float>(cols));
      points.push_back(static_cast<float>(j) / static_cast<float>(rows));
    }
  return points;
}

l2dc::deformer_t rotation(const std::string& id, const std::string& target, l2dc::affine_t affine) {
  l2dc::deformer_t d;
  d.rotation = true;
  d.id = id;
  d.target = target;
  d.affines = {affine};
  return d;
}

class DeformerTest : public RuntimeTest {
 protected:
  live2d::Live2DModelD3D* load_deformers(const std::vector<l2dc::deformer_t>& deformers) {
    model_ = live2d_test::load(l2dc::write_model(deformers_model(deformers)));
    EXPECT_NE(model_, nullptr) << log_;
    if (model_) model_->update();
    return model_;
  }
  void TearDown() override {
    delete model_;
    RuntimeTest::TearDown();
  }
  // Point (x, y) through the deformer at `index` of the update order.
  std::pair<float, float> map(int index, float x, float y) {
    live2d::ModelContext& context = *model_->model_context();
    float in[2] = {x, y}, out[2];
    context.getBaseData(index)->transform_points(context, *context.base_context(index), in, out, 1, 0, 2);
    return {out[0], out[1]};
  }

  live2d::Live2DModelD3D* model_ = nullptr;
};

TEST_F(DeformerTest, AnIdentityGridMapsPointsInsideAndOutsideToThemselves) {
  ASSERT_TRUE(load_deformers({grid("D_GRID", "DST_BASE", 2, 3, identity_grid(2, 3))}));
  const float points[][2] = {{0, 0},       {0.5f, 0.5f}, {0.99f, 0.3f}, {1, 0.5f}, {0.4f, 1}, {-1, 0.5f},
                             {2.5f, 2.9f}, {-1.9f, -1},  {1.5f, -0.5f}, {-5, 7},   {10, -3}};
  for (const auto& p : points) {
    const auto [x, y] = map(0, p[0], p[1]);
    EXPECT_NEAR(x, p[0], 1e-5) << p[0] << ", " << p[1];
    EXPECT_NEAR(y, p[1], 1e-5) << p[0] << ", " << p[1];
  }
}

TEST_F(DeformerTest, APointOnTheRightEdgeTakesTheRingCellWhoseLeftSideIsTheGridsEdge) {
  // A 1 × 1 grid whose right edge bows out: G(1, 0) = (1.2, 0), G(1, 1) = (1.4, 1).
  ASSERT_TRUE(load_deformers({grid("D_GRID", "DST_BASE", 1, 1, {0, 0, 1.2f, 0, 0, 1, 1.4f, 1})}));
  const auto [x, y] = map(0, 1, 0.5f);
  EXPECT_NEAR(x, 1.3f, 1e-5) << "halfway down the grid's right edge";
  EXPECT_NEAR(y, 0.5f, 1e-5);
  // Inside, the triangle rule: below the diagonal from P00, above it from P11.
  const auto [x1, y1] = map(0, 0.5f, 0.25f);
  EXPECT_NEAR(x1, 0.5f * 1.2f + 0.25f * 0, 1e-5);
  EXPECT_NEAR(y1, 0.25f, 1e-5);
  const auto [x2, y2] = map(0, 0.75f, 0.75f);
  EXPECT_NEAR(x2, 1.4f + (0 - 1.4f) * 0.25f + (1.2f - 1.4f) * 0.25f, 1e-5);
  EXPECT_NEAR(y2, 0.75f, 1e-5);
}

TEST_F(DeformerTest, RootRotationScalesTurnsAndReflects) {
  struct case_t {
    l2dc::affine_t affine;
    float x, y, ex, ey;
  };
  const case_t cases[] = {
      {{10, 20, 2, 1, 90}, 1, 0, 10, 22},              // scale x 2, 90 degrees
      {{10, 20, 1, 1, 0, true, false}, 1, 0, 9, 20},   // reflect x negates x first
      {{10, 20, 1, 1, 0, false, true}, 0, 1, 10, 19},  // reflect y negates y
      {{0, 0, 1, 5, 0}, 1, 1, 1, 1},                   // scale y does not enter
  };
  for (const case_t& c : cases) {
    ASSERT_TRUE(load_deformers({rotation("D_ROT", "DST_BASE", c.affine)}));
    const auto [x, y] = map(0, c.x, c.y);
    EXPECT_NEAR(x, c.ex, 1e-4);
    EXPECT_NEAR(y, c.ey, 1e-4);
    delete model_;
    model_ = nullptr;
  }
}

TEST_F(DeformerTest, ARotationOnATurnedParentTurnsFurtherAndMovesWithIt) {
  ASSERT_TRUE(load_deformers(
      {rotation("D_PARENT", "DST_BASE", {100, 50, 1, 1, 30}), rotation("D_CHILD", "D_PARENT", {10, 0, 1, 1, 15})}));
  live2d::ModelContext& context = *model_->model_context();
  auto& child = static_cast<live2d::BDAffineContext&>(*context.base_context(1));
  EXPECT_NEAR(child.transformed.rotation_deg, 45, 1e-3);
  const float r = 30 * 0.017453292f;
  EXPECT_NEAR(child.transformed.origin_x, 100 + 10 * std::cos(r), 1e-3);
  EXPECT_NEAR(child.transformed.origin_y, 50 + 10 * std::sin(r), 1e-3);
  // The child's point (1, 0) lands 45 degrees round from its placed origin.
  const auto [x, y] = map(1, 1, 0);
  EXPECT_NEAR(x, child.transformed.origin_x + std::cos(45 * 0.017453292f), 1e-3);
  EXPECT_NEAR(y, child.transformed.origin_y + std::sin(45 * 0.017453292f), 1e-3);
}

TEST_F(DeformerTest, ARotationOnAGridTakesItsOriginAndTurnFromTheWarp) {
  // A grid that stretches x by 2 and turns nothing; the child's origin (0.5, 0.5) goes to (1, 0.5).
  ASSERT_TRUE(load_deformers({grid("D_GRID", "DST_BASE", 1, 1, {0, 0, 2, 0, 0, 1, 2, 1}),
                              rotation("D_ROT", "D_GRID", {0.5f, 0.5f, 1, 1, 20})}));
  auto& child = static_cast<live2d::BDAffineContext&>(*model_->model_context()->base_context(1));
  EXPECT_NEAR(child.transformed.origin_x, 1, 1e-5);
  EXPECT_NEAR(child.transformed.origin_y, 0.5f, 1e-5);
  EXPECT_NEAR(child.transformed.rotation_deg, 20, 1e-3) << "the probe straight up stays straight up";
}

TEST_F(DeformerTest, ARotationOnATargetThatMovesNoProbeTurnsNothing) {
  // A grid squeezed to one point maps every probe onto the origin.
  ASSERT_TRUE(load_deformers({grid("D_GRID", "DST_BASE", 1, 1, {5, 5, 5, 5, 5, 5, 5, 5}),
                              rotation("D_ROT", "D_GRID", {0.5f, 0.5f, 1, 1, 20})}));
  auto& child = static_cast<live2d::BDAffineContext&>(*model_->model_context()->base_context(1));
  EXPECT_NE(log_.find("failed to transform BDAffine"), std::string::npos);
  EXPECT_FLOAT_EQ(child.transformed.rotation_deg, 20);
  EXPECT_FLOAT_EQ(child.transformed.origin_x, 5);
}

TEST_F(DeformerTest, AMissingTargetIsReportedEveryFrameAndWhatHangsOnItIsNotDrawn) {
  l2dc::model_t source = deformers_model({grid("D_GRID", "DST_BASE", 1, 1, identity_grid(1, 1))});
  l2dc::mesh_t mesh;
  mesh.id = "M_LOST";
  mesh.target = "D_NOWHERE";
  mesh.triangles = {0, 1, 2};
  mesh.uvs = {0, 0, 1, 0, 0, 1};
  mesh.shapes = {{0, 0, 1, 0, 0, 1}};
  source.parts[0].meshes.push_back(mesh);
  model_ = live2d_test::load(l2dc::write_model(source));
  ASSERT_NE(model_, nullptr) << log_;
  const std::string report = "Target BaseData[D_NOWHERE] is not available.";
  model_->update();
  model_->update();
  std::size_t count = 0;
  for (std::size_t at = log_.find(report); at != std::string::npos; at = log_.find(report, at + 1)) ++count;
  EXPECT_EQ(count, 2u) << log_;
  EXPECT_FALSE(model_->model_context()->draw_context(0)->available);
}

}  // namespace
