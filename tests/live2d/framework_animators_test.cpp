// The framework's animators on a model: expressions blending their parameters by their fade weight,
// the eye blink's timing, and the gaze target point's movement.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "live2d/framework/l2d_expression_motion.h"
#include "live2d/framework/l2d_eye_blink.h"
#include "live2d/framework/l2d_random.h"
#include "live2d/framework/l2d_target_point.h"
#include "live2d/motion/motion_queue.h"
#include "live2d_test_support.h"

namespace {

using live2d::framework::L2DExpressionMotion;
using live2d::framework::L2DEyeBlink;
using live2d::framework::L2DTargetPoint;

// Gives each test a small model with two eyes that start open and a mouth ranging from -10 to 10,
// wide enough that no expected value below meets a limit.
class FrameworkAnimatorsTest : public live2d_test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    l2dc::model_t source;
    source.canvas_width = source.canvas_height = 100;
    source.params = {{"PARAM_EYE_L_OPEN", 0, 1, 1}, {"PARAM_EYE_R_OPEN", 0, 1, 1}, {"PARAM_MOUTH", -10, 10, 0}};
    model_.reset(live2d_test::load(l2dc::write_model(source)));
    ASSERT_NE(model_, nullptr);
  }
  void TearDown() override {
    model_.reset();
    // The user time is shared by the whole process, so a time set in one test must not carry over
    // into the next.
    live2d::setUserTime(-1);
    RuntimeTest::TearDown();
  }

  // Wraps the loaded motion in an owner, so a test need not delete it. The length is passed along
  // with the text.
  static std::unique_ptr<L2DExpressionMotion> expression(const std::string& text) {
    return std::unique_ptr<L2DExpressionMotion>(
        L2DExpressionMotion::loadJson(text.data(), static_cast<int>(text.size())));
  }

  std::unique_ptr<live2d::Live2DModelD3D> model_;
};

// Calls updateParamExe directly, so the weight is the row's own and no fade timing enters.
TEST_F(FrameworkAnimatorsTest, ExpressionParametersSetAddOrMultiplyByTheirWeight) {
  struct row_t {
    const char* param;
    float weight;
    float start;
    float expected;
  };
  // With weight w, "set" gives start × (1 - w) + val × w: 2 × 0.5 + 8 × 0.5 = 5. "add" gives start
  // + (val - def) × w: 1 + 0.75 × 0.5 = 1.375, and a missing or unknown calc counts as "add".
  // "mult" scales by val / def faded in from 1, so 2 × 3 / 2 = 3; a def of 0 counts as 1, giving 2
  // × 3 = 6. "set" ignores def.
  const row_t rows[] = {
      {R"({"id": "PARAM_MOUTH", "val": 0.5, "calc": "mult"})", 1, 4, 2},
      {R"({"id": "PARAM_MOUTH", "val": 0.5, "calc": "mult"})", 0, 4, 4},
      {R"({"id": "PARAM_MOUTH", "val": 8, "calc": "set"})", 0.5f, 2, 5},
      {R"({"id": "PARAM_MOUTH", "val": 1, "calc": "add", "def": 0.25})", 1, 1, 1.75f},
      {R"({"id": "PARAM_MOUTH", "val": 1, "def": 0.25})", 1, 1, 1.75f},
      {R"({"id": "PARAM_MOUTH", "val": 1, "calc": "other", "def": 0.25})", 0.5f, 1, 1.375f},
      {R"({"id": "PARAM_MOUTH", "val": 3, "calc": "mult", "def": 0})", 1, 2, 6},
      {R"({"id": "PARAM_MOUTH", "val": 3, "calc": "mult", "def": 2})", 1, 2, 3},
      {R"({"id": "PARAM_MOUTH", "val": 3, "calc": "set", "def": 2})", 1, 0, 3},
  };
  live2d::MotionQueueEnt entry;
  for (const row_t& row : rows) {
    SCOPED_TRACE(row.param);
    const auto motion = expression(std::string(R"({"params": [)") + row.param + "]}");
    // Set afresh for each row, because the row before left its result in the model.
    model_->setParamFloat("PARAM_MOUTH", row.start);
    motion->updateParamExe(*model_, 0, row.weight, entry);
    EXPECT_FLOAT_EQ(model_->getParamFloat("PARAM_MOUTH"), row.expected);
  }
}

// A parameter without an id is kept under the name "NullValue", so the list keeps its length and
// order. Missing fades become 1000 ms.
TEST_F(FrameworkAnimatorsTest, AnExpressionFileGivesItsFadesAndParametersInOrder) {
  const auto plain = expression(R"({"params": [{"val": 1}, {"id": "PARAM_EYE_L_OPEN", "calc": "set"}]})");
  EXPECT_EQ(plain->fade_in_ms, 1000);
  EXPECT_EQ(plain->fade_out_ms, 1000);
  EXPECT_EQ(plain->duration_ms(), -1) << "an expression never ends by itself";
  ASSERT_EQ(plain->params().size(), 2u);
  EXPECT_EQ(plain->params()[0].id, "NullValue");
  EXPECT_EQ(plain->params()[1].id, "PARAM_EYE_L_OPEN");
  EXPECT_EQ(plain->params()[1].calc, live2d::framework::L2DExpressionParam::kSet);
  const auto timed = expression(R"({"fade_in": 250, "fade_out": 40})");
  EXPECT_EQ(timed->fade_in_ms, 250);
  EXPECT_EQ(timed->fade_out_ms, 40);
  EXPECT_TRUE(timed->params().empty());
  // Text that does not parse still yields a motion, with default fades and no parameters, and not
  // null.
  const auto broken = expression("]");
  EXPECT_EQ(broken->fade_in_ms, 1000);
  EXPECT_TRUE(broken->params().empty());
}

TEST_F(FrameworkAnimatorsTest, ABlinkClosesOver100MsStaysClosed50AndOpensOver150) {
  // Makes the random wait repeatable. The checks rely only on its range, from 0 to 7999 ms.
  live2d::framework::seed_random(7);
  L2DEyeBlink blink;
  // Opens both eyes before each update, because a blink multiplies the value it finds. The value
  // returned is therefore the blink's own factor.
  const auto eyes_at = [&](std::int64_t t) {
    live2d::setUserTime(t);
    model_->setParamFloat("PARAM_EYE_L_OPEN", 1);
    model_->setParamFloat("PARAM_EYE_R_OPEN", 1);
    blink.updateParam(*model_);
    EXPECT_FLOAT_EQ(model_->getParamFloat("PARAM_EYE_L_OPEN"), model_->getParamFloat("PARAM_EYE_R_OPEN"));
    return model_->getParamFloat("PARAM_EYE_L_OPEN");
  };
  EXPECT_FLOAT_EQ(eyes_at(1000), 1);
  EXPECT_EQ(blink.state(), L2DEyeBlink::kInterval);
  const std::int64_t next = blink.next_blink_time();
  EXPECT_GE(next, 1000);
  EXPECT_LE(next, 1000 + 7999);
  EXPECT_FLOAT_EQ(eyes_at(next), 1) << "not later than the blink time yet";
  // The blink starts only once the time is past next_blink_time, hence the extra millisecond.
  // Closing then begins with nothing elapsed, so the eyes are still at 1.
  const std::int64_t start = next + 1;
  EXPECT_FLOAT_EQ(eyes_at(start), 1);
  EXPECT_EQ(blink.state(), L2DEyeBlink::kClosing);
  EXPECT_FLOAT_EQ(eyes_at(start + 50), 0.5f);
  EXPECT_FLOAT_EQ(eyes_at(start + 100), 0);
  EXPECT_EQ(blink.state(), L2DEyeBlink::kClosed);
  EXPECT_FLOAT_EQ(eyes_at(start + 149), 0);
  EXPECT_EQ(blink.state(), L2DEyeBlink::kClosed);
  // The state has moved on to opening, but no opening time has passed, so the factor is still 0.
  // At 225 it is 75 / 150 = 0.5.
  EXPECT_FLOAT_EQ(eyes_at(start + 150), 0);
  EXPECT_EQ(blink.state(), L2DEyeBlink::kOpening);
  EXPECT_FLOAT_EQ(eyes_at(start + 225), 0.5f);
  EXPECT_FLOAT_EQ(eyes_at(start + 300), 1);
  EXPECT_EQ(blink.state(), L2DEyeBlink::kInterval);
  EXPECT_GE(blink.next_blink_time(), start + 300);
}

// Halfway through closing the factor is 1 - 50 / 100 = 0.5, so an eye at 0.5 goes to 0.25 and one
// at 0 stays at 0.
TEST_F(FrameworkAnimatorsTest, ABlinkMultipliesTheEyesSoAHalfClosedEyeBlinksFromHalf) {
  L2DEyeBlink blink;
  live2d::setUserTime(1000);
  // The first update only picks the time of the next blink; the one at `start` begins it.
  blink.updateParam(*model_);
  const std::int64_t start = blink.next_blink_time() + 1;
  live2d::setUserTime(start);
  blink.updateParam(*model_);
  live2d::setUserTime(start + 50);
  model_->setParamFloat("PARAM_EYE_L_OPEN", 0.5f);
  model_->setParamFloat("PARAM_EYE_R_OPEN", 0);
  blink.updateParam(*model_);
  EXPECT_FLOAT_EQ(model_->getParamFloat("PARAM_EYE_L_OPEN"), 0.25f);
  EXPECT_FLOAT_EQ(model_->getParamFloat("PARAM_EYE_R_OPEN"), 0);
}

TEST_F(FrameworkAnimatorsTest, WithPARAMEYE_01_OFSetTheEyesAreLeftWhileTheTimerGoesOn) {
  L2DEyeBlink blink;
  live2d::setUserTime(1000);
  blink.updateParam(*model_);
  const std::int64_t start = blink.next_blink_time() + 1;
  // This id is not among the parameters the model declares, yet the blink must still see the value
  // set for it.
  model_->setParamFloat("PARAMEYE_01_OF", 1);
  for (const std::int64_t t : {start, start + 100}) {
    live2d::setUserTime(t);
    model_->setParamFloat("PARAM_EYE_L_OPEN", 1);
    blink.updateParam(*model_);
    EXPECT_FLOAT_EQ(model_->getParamFloat("PARAM_EYE_L_OPEN"), 1);
  }
  EXPECT_EQ(blink.state(), L2DEyeBlink::kClosed) << "the blink went on unseen";
  model_->setParamFloat("PARAMEYE_01_OF", 0);
  // 20 ms into the closed state. The eye still holds 1 from the loop, so a 0 shows that the blink
  // writes again.
  live2d::setUserTime(start + 120);
  blink.updateParam(*model_);
  EXPECT_FLOAT_EQ(model_->getParamFloat("PARAM_EYE_L_OPEN"), 0) << "it goes on from the closed state";
}

// The distance is measured from the face's present place, not from the earlier target.
TEST_F(FrameworkAnimatorsTest, ATargetWithinAHundredthLeavesTheFaceAndItsVelocity) {
  L2DTargetPoint point;
  live2d::setUserTime(1000);
  point.update();
  point.set(0.5f, 0);
  for (std::int64_t t = 1033; t < 1150; t += 33) {
    live2d::setUserTime(t);
    point.update();
  }
  const float x = point.x();
  const float vx = point.velocity_x();
  // A velocity above zero is needed here; otherwise one that was kept could not be told from one
  // that was cleared.
  ASSERT_GT(vx, 0);
  // Both axes are 0.009 off, under the limit of 0.01, so the update must change nothing, and the
  // checks compare exactly.
  point.set(x + 0.009f, point.y() - 0.009f);
  live2d::setUserTime(1500);
  point.update();
  EXPECT_EQ(point.x(), x);
  EXPECT_EQ(point.velocity_x(), vx);
}

TEST_F(FrameworkAnimatorsTest, TheFaceAcceleratesWithinItsLimitsAndComesToRestAtTheTarget) {
  L2DTargetPoint point;
  live2d::setUserTime(1000);
  point.update();
  EXPECT_EQ(point.x(), 0) << "the first update only takes the time";
  point.set(1, 0);
  live2d::setUserTime(1100);  // three frames
  point.update();
  // From rest, velocity grows by kMaxVelocity / kTimeToMaxSpeed per frame. The position then moves
  // by the new velocity once, even though three frames have passed, so both equal `a`.
  const float a = 3 * L2DTargetPoint::kMaxVelocity / L2DTargetPoint::kTimeToMaxSpeed;
  EXPECT_NEAR(point.velocity_x(), a, 1e-5);
  EXPECT_NEAR(point.x(), a, 1e-5);
  for (std::int64_t t = 1133; t < 6000; t += 33) {
    live2d::setUserTime(t);
    point.update();
    EXPECT_LE(point.velocity_x(), L2DTargetPoint::kMaxVelocity + 1e-6);
  }
  // The face stops as soon as it is within 0.01 of the target, so the tolerance is a little wider
  // than that.
  EXPECT_NEAR(point.x(), 1, 0.011);
}

// Both points update at the same user time. Had they shared one last-update time, the second would
// find no time elapsed and stay still. Their targets are equally far, so they must also move
// equally far.
TEST_F(FrameworkAnimatorsTest, TwoTargetPointsBothMoveInOneFrame) {
  L2DTargetPoint first, second;
  live2d::setUserTime(1000);
  first.update();
  second.update();
  first.set(1, 0);
  second.set(0, -1);
  live2d::setUserTime(1033);
  first.update();
  second.update();
  EXPECT_GT(first.x(), 0);
  EXPECT_LT(second.y(), 0) << "each point measures its own time";
  EXPECT_NEAR(first.x(), -second.y(), 1e-6);
}

}  // namespace
