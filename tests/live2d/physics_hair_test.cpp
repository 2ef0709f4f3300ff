// The hair pendulum: the angle its positions make, the first update that only starts it, updates
// at the same time that write the targets without a swing, the step's cap against the angular
// velocity's true frame time, sources by weight, and a tip that lands on the root.
#include <gtest/gtest.h>

#include <cmath>

#include "live2d/live2d_test_support.h"
#include "live2d/physics/physics_hair.h"

namespace {

using live2d_test::RuntimeTest;

class HairTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    model_ = live2d_test::load(live2d_test::sample_model_data());
    ASSERT_NE(model_, nullptr) << log_;
  }
  void TearDown() override {
    delete model_;
    RuntimeTest::TearDown();
  }
  live2d::Live2DModelD3D* model_ = nullptr;
};

TEST_F(HairTest, TheAngleIsZeroStraightDownAndAlmostNinetyDegreesSideways) {
  live2d::PhysicsHair hair;
  EXPECT_FLOAT_EQ(hair.angle_of_positions(), 0);
  hair.tip.x = 0.3f;
  hair.tip.y = 0;
  EXPECT_NEAR(hair.angle_of_positions(), 90.0026f, 1e-3);
}

TEST_F(HairTest, TheSameTimeTwiceWritesTheTargetsWithoutASwing) {
  live2d::PhysicsHair hair;
  hair.addSrcParam(live2d::PhysicsSrc::kRootX, "PARAM_ANGLE_X", 0.1f, 1);
  hair.addTargetParam(live2d::PhysicsTarget::kAngle, "PARAM_HAIR_FRONT", 0.01f, 1);
  hair.update(*model_, 1000);  // starts it
  model_->setParamFloat("PARAM_ANGLE_X", 10);
  hair.angle_deg = 50;  // what the targets are given
  hair.update(*model_, 1000);
  EXPECT_FLOAT_EQ(hair.root.x, 0) << "no step at dt 0";
  EXPECT_FLOAT_EQ(model_->getParamFloat("PARAM_HAIR_FRONT"), 0.5f);
}

TEST_F(HairTest, ALongFrameStepsAtMostAThirtiethButDividesTheAngleByTheWholeGap) {
  live2d::PhysicsHair hair;
  hair.addSrcParam(live2d::PhysicsSrc::kRootX, "PARAM_ANGLE_X", 0.01f, 1);
  hair.update(*model_, 1000);
  model_->setParamFloat("PARAM_ANGLE_X", 10);  // the root jumps 0.1 to the right
  hair.update(*model_, 1100);
  EXPECT_FLOAT_EQ(hair.root.x, 0.1f);
  EXPECT_NEAR(hair.root.vx, 0.1f / 0.033f, 1e-3) << "the step took dt 0.033";
  EXPECT_NE(hair.angle_deg, 0);
  EXPECT_NEAR(hair.angular_velocity, hair.angle_deg / 0.1f, 1e-3);
  EXPECT_NEAR(std::hypot(hair.tip.x - hair.root.x, hair.tip.y - hair.root.y), 0.3f, 1e-5) << "the length is kept";
}

TEST_F(HairTest, ASourceMovesItsMemberByItsWeight) {
  struct case_t {
    float weight;
    float expected;
  };
  for (const case_t c : {case_t{0, 0}, case_t{1, 0.2f}, case_t{0.5f, 0.1f}}) {
    live2d::PhysicsHair hair;
    hair.addSrcParam(live2d::PhysicsSrc::kRootY, "PARAM_ANGLE_Y", 0.01f, c.weight);
    model_->setParamFloat("PARAM_ANGLE_Y", 20);
    hair.update(*model_, 1000);
    hair.update(*model_, 1016);
    EXPECT_FLOAT_EQ(hair.root.y, c.expected) << c.weight;
  }
}

TEST_F(HairTest, TheTipIsKeptAtItsLengthAndKeepsItsDirectionWhenItLandsOnTheRoot) {
  live2d::PhysicsPoint root, tip;
  root.x = 1;
  root.y = 1;
  tip.x = 1.6f;
  tip.y = 1.8f;  // 0.6 right, 0.8 down: a distance of 1
  live2d::keep_length(root, tip, 1, 3, 0.5f);
  EXPECT_FLOAT_EQ(tip.x, 1);
  EXPECT_FLOAT_EQ(tip.y, 1.5f);
  tip.x = 1.6f;
  tip.y = 1.8f;
  live2d::keep_length(root, tip, 1, 1, 0.5f);
  EXPECT_FLOAT_EQ(tip.x, 1.3f) << "the direction before";
  EXPECT_FLOAT_EQ(tip.y, 1.4f);
  tip = root;
  live2d::keep_length(root, tip, 1, 1, 0.5f);
  EXPECT_FLOAT_EQ(tip.x, 1) << "straight down when there was none";
  EXPECT_FLOAT_EQ(tip.y, 1.5f);
}

}  // namespace
