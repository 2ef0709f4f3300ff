// Pose files (groups of alternative parts that cross-fade, with linked parts) and physics files
// (hair chains) read and run on a model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "framework_test_support.h"
#include "live2d/context/model_context.h"
#include "live2d/framework/l2d_physics.h"
#include "live2d/framework/l2d_pose.h"
#include "live2d/id/id.h"

namespace {

using live2d::framework::L2DPhysics;
using live2d::framework::L2DPose;

// Loads pose and physics files from JSON text and runs them on a small model, checking part
// opacities and the swing of a hair parameter. A test sets the clock, writes the parameters a
// motion would set, calls updateParam() and reads the result back from the model. Time matters
// because the fades and the swing depend on the gap between two updates. The arm groups have
// linked hands, while the hat group names one part the model lacks.
constexpr const char* kTwoArms =
    R"({"parts_visible": [{"group": [{"id": "ARM_A", "link": ["HAND_A"]}, {"id": "ARM_B", "link": ["HAND_B"]}]},
                          {"group": [{"id": "HAT_A"}, {"id": "HAT_B"}, {"id": "HAT_MISSING"}]}]})";

// Provides a model built in code with two parameters and exactly the parts the poses need, so no
// sample file is involved except in the last test.
class PosePhysicsTest : public live2d_test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // HAT_MISSING is left out of the parts on purpose, since one test needs a pose entry without a
    // part.
    l2dc::model_t source;
    source.canvas_width = source.canvas_height = 100;
    // Each parameter runs from -30 to 30 and starts at 0.
    source.params = {{"PARAM_ANGLE_X", -30, 30, 0}, {"PARAM_HAIR", -30, 30, 0}};
    for (const char* id : {"ARM_A", "ARM_B", "HAND_A", "HAND_B", "HAT_A", "HAT_B"}) {
      l2dc::part_t part;
      part.id = id;
      source.parts.push_back(part);
    }
    model_.reset(live2d_test::load(l2dc::write_model(source)));
    ASSERT_NE(model_, nullptr);
  }
  void TearDown() override {
    model_.reset();
    live2d::setUserTime(-1);
    RuntimeTest::TearDown();
  }

  // load() returns a raw pointer, which is wrapped at once so that the pose is freed at the end of
  // the test.
  static std::unique_ptr<L2DPose> pose(const std::string& text) {
    return std::unique_ptr<L2DPose>(L2DPose::load(text.data(), static_cast<int>(text.size())));
  }
  // Goes from the name to the part's id, then to its index in the context, then to the opacity.
  // The index isn't checked here, so ask only for parts that SetUp() creates.
  float opacity(const char* part) {
    live2d::ModelContext& context = *model_->model_context();
    return context.parts_opacity(context.parts_index(live2d::PartsDataID::get_id(part)));
  }
  // The clock must be set first, because updateParam() is given no time and reads the user time
  // itself.
  void update_at(L2DPose& pose, std::int64_t t) {
    live2d::setUserTime(t);
    pose.updateParam(*model_);
  }
  // What a motion does to switch the arms: only the second part's "VISIBLE:" parameter is set.
  void show_second_arm() {
    model_->setParamFloat("VISIBLE:ARM_A", 0);
    model_->setParamFloat("VISIBLE:ARM_B", 1);
  }

  std::unique_ptr<live2d::Live2DModelD3D> model_;
};

TEST_F(PosePhysicsTest, APoseFileGivesItsGroupsPartsLinksAndFadeTime) {
  const auto two = pose(kTwoArms);
  // The file has no "fade_in", so this is the default in milliseconds.
  EXPECT_EQ(two->fade_in_ms(), 500);
  // All groups share one flat list of parts, and the sizes say where each group ends: 0 and 1 are
  // the arms, 2 to 4 the hats.
  EXPECT_EQ(two->group_sizes(), (std::vector<int>{2, 3}));
  ASSERT_EQ(two->parts().size(), 5u);
  ASSERT_EQ(two->parts()[1].link.size(), 1u);
  EXPECT_EQ(two->parts()[1].link[0].id, "HAND_B");
  const auto odd = pose(R"({"fade_in": -5, "parts_visible": [{}, {"group": [{"link": "x"}]}]})");
  EXPECT_EQ(odd->fade_in_ms(), 1) << "0 or less becomes 1";
  // An entry without a "group" still counts as a group, with no parts, so the groups keep their
  // places.
  EXPECT_EQ(odd->group_sizes(), (std::vector<int>{0, 1}));
  EXPECT_EQ(odd->parts()[0].id, "NullValue");
  // A "link" that is a text and not a list gives no linked parts.
  EXPECT_TRUE(odd->parts()[0].link.empty());
  EXPECT_TRUE(pose("]")->group_sizes().empty());
}

TEST_F(PosePhysicsTest, WithNoVisibleParameterSetTheFirstPartShowsAndTheOthersHide) {
  const auto two = pose(kTwoArms);
  for (std::int64_t t = 1000; t <= 1200; t += 100) update_at(*two, t);
  EXPECT_FLOAT_EQ(opacity("ARM_A"), 1);
  EXPECT_FLOAT_EQ(opacity("ARM_B"), 0);
  EXPECT_FLOAT_EQ(opacity("HAT_A"), 1);
  EXPECT_FLOAT_EQ(opacity("HAT_B"), 0);
  EXPECT_FLOAT_EQ(model_->getParamFloat("VISIBLE:HAT_MISSING"), 1) << "a missing part's parameter is still made";
  // Index 4 is HAT_MISSING, the third of the second group. It keeps its place in the list, and -1
  // says that the model has no such part.
  EXPECT_EQ(two->parts()[4].parts_index, -1);
}

TEST_F(PosePhysicsTest, TheShownPartFadesInAFifteenthAnUpdateAt500MsAnd30Hz) {
  const auto two = pose(kTwoArms);
  // The first update sets the starting state, with the first part shown, and gives the next one a
  // time to measure from.
  update_at(*two, 1000);
  show_second_arm();
  float last = opacity("ARM_B");
  for (int frame = 1; frame <= 10; ++frame) {
    // Integer division gives offsets of 33, 66, 100 and so on, so a step is 33 or 34 ms. Over a
    // fade of 500 ms that is 0.066 or 0.068, and the tolerance of 0.003 around 1/15 covers both.
    update_at(*two, 1000 + frame * 1000 / 30);
    EXPECT_NEAR(opacity("ARM_B") - last, 1.0f / 15, 0.003f) << frame;
    last = opacity("ARM_B");
  }
}

TEST_F(PosePhysicsTest, TheOldPartFadesOutSoThatTheBackShowsThroughByAtMost015) {
  const auto two = pose(kTwoArms);
  update_at(*two, 1000);
  show_second_arm();
  update_at(*two, 1250);
  EXPECT_FLOAT_EQ(opacity("ARM_B"), 0.5f);
  // The background seen through both parts is the product of what each lets through: (1 - 0.5) *
  // (1 - 0.7) = 0.15. Fading the old part by the same half would let 0.25 through.
  EXPECT_FLOAT_EQ(opacity("ARM_A"), 0.7f) << "1 − 0.15 / 0.5";
  update_at(*two, 1500);
  EXPECT_FLOAT_EQ(opacity("ARM_B"), 1);
  // Once the new part is opaque it hides the old one, which can then be gone entirely.
  EXPECT_FLOAT_EQ(opacity("ARM_A"), 0);
}

TEST_F(PosePhysicsTest, AFadeTimeOf0SwitchesInOneUpdate) {
  const auto quick = pose(R"({"fade_in": 0, "parts_visible": [{"group": [{"id": "ARM_A"}, {"id": "ARM_B"}]}]})");
  update_at(*quick, 1000);
  show_second_arm();
  // A fade time of 0 is kept as 1 ms, so an update just 1 ms later already completes the fade.
  update_at(*quick, 1001);
  EXPECT_FLOAT_EQ(opacity("ARM_B"), 1);
  EXPECT_FLOAT_EQ(opacity("ARM_A"), 0);
}

TEST_F(PosePhysicsTest, LinkedPartsCarryTheOpacityOfTheirPart) {
  const auto two = pose(kTwoArms);
  update_at(*two, 1000);
  EXPECT_FLOAT_EQ(opacity("HAND_A"), 1);
  EXPECT_FLOAT_EQ(opacity("HAND_B"), 0);
  show_second_arm();
  // The times fall 100, 250, 300 and 600 ms after the first update, so the new part passes 0.2,
  // 0.5 and 0.6 and is then capped at 1. The hands must match in the middle of the fade as well as
  // at its end.
  for (const std::int64_t t : {1100, 1250, 1300, 1600}) {
    update_at(*two, t);
    EXPECT_FLOAT_EQ(opacity("HAND_A"), opacity("ARM_A")) << t;
    EXPECT_FLOAT_EQ(opacity("HAND_B"), opacity("ARM_B")) << t;
  }
  EXPECT_FLOAT_EQ(opacity("HAND_B"), 1);
}

// Entries with an unknown or missing "ptype" are reported in the log, and the rest of the file is
// still used.
TEST_F(PosePhysicsTest, APhysicsFileMakesItsChainsAndReportsAnUnknownKind) {
  const std::string text = R"({"physics_hair": [
      {"setup": {"length": 20, "regist": 0.5, "mass": 1},
       "src": [{"id": "PARAM_ANGLE_X", "ptype": "x", "scale": 0.1, "weight": 1}, {"id": "P", "ptype": "z"}],
       "targets": [{"id": "PARAM_HAIR", "ptype": "angle", "scale": 1, "weight": 1}, {"id": "Q"}]},
      {}]})";
  live2d::setUserTime(1000);
  const std::unique_ptr<L2DPhysics> physics(L2DPhysics::load(text.data(), static_cast<int>(text.size())));
  // The empty second entry also makes a chain.
  ASSERT_EQ(physics->chain_count(), 2);
  EXPECT_FLOAT_EQ(physics->chain(0).length, 20);
  EXPECT_FLOAT_EQ(physics->chain(0).air_resistance, 0.5f);
  // From the source "P" with kind "z"; the target message comes from "Q", which has no kind.
  EXPECT_NE(log_.find("Invalid parameter:PhysicsHair.Src"), std::string::npos);
  EXPECT_NE(log_.find("Invalid parameter:PhysicsHair.Target"), std::string::npos);
  // The head turns: the root moves and the hair swings behind it.
  for (std::int64_t t = 1000; t <= 1500; t += 33) {
    live2d::setUserTime(t);
    // The loop passes 1099 and then 1132, so four updates run with the head at rest before it
    // turns. The parameter is set before the update, which reads it as its source.
    model_->setParamFloat("PARAM_ANGLE_X", t >= 1100 ? 30.0f : 0.0f);
    physics->updateParam(*model_);
  }
  EXPECT_GT(std::fabs(model_->getParamFloat("PARAM_HAIR")), 0.5f);
}

// A chain whose mass is missing or not positive keeps the pendulum's own: it never turns NaN (a NaN
// step would leave the tip stuck at rest for good) and still swings back slowly after the head turns.
TEST_F(PosePhysicsTest, AChainWithoutAUsableMassSwingsWithTheDefaultOne) {
  // The empty text leaves the key out altogether; the other two give a mass of 0 and a negative
  // one.
  for (const char* mass : {"", R"(, "mass": 0)", R"(, "mass": -2)"}) {
    const std::string text = std::string(R"({"physics_hair": [{"setup": {"length": 20, "regist": 0.5)") + mass +
                             R"(}, "src": [{"id": "PARAM_ANGLE_X", "ptype": "x", "scale": 0.1, "weight": 1}],
         "targets": [{"id": "PARAM_HAIR", "ptype": "angle", "scale": 1, "weight": 1}]}]})";
    // The model is shared by the three passes, so the head is turned back first. The clock returns
    // to 1000 as well, and a newly loaded physics starts each pass from rest.
    model_->setParamFloat("PARAM_ANGLE_X", 0);
    live2d::setUserTime(1000);
    const std::unique_ptr<L2DPhysics> physics(L2DPhysics::load(text.data(), static_cast<int>(text.size())));
    ASSERT_EQ(physics->chain_count(), 1);
    for (std::int64_t t = 1000; t <= 1500; t += 33) {
      live2d::setUserTime(t);
      model_->setParamFloat("PARAM_ANGLE_X", t >= 1100 ? 30.0f : 0.0f);
      physics->updateParam(*model_);
      // Checked after each update and not just at the end, so a failure shows the moment the swing
      // broke.
      EXPECT_TRUE(std::isfinite(physics->chain(0).angle_deg)) << mass << " at " << t;
      EXPECT_TRUE(std::isfinite(physics->chain(0).angular_velocity)) << mass << " at " << t;
    }
    EXPECT_GT(std::fabs(model_->getParamFloat("PARAM_HAIR")), 1.0f) << mass << ": still on its way back";
  }
}

TEST_F(PosePhysicsTest, TheSamplePhysicsSwingsTheFringeWhenTheHeadTurns) {
  const std::vector<std::uint8_t> bytes = live2d_test::sample_model_data();
  // The sample's physics writes to PARAM_HAIR_FRONT, so the sample model is loaded here in place
  // of the fixture's.
  std::unique_ptr<live2d::Live2DModelD3D> sample(live2d_test::load(bytes));
  ASSERT_NE(sample, nullptr);
  const std::string text = live2d_test::read_source_file("content/model/sample/sample.physics.json");
  live2d::setUserTime(1000);
  const std::unique_ptr<L2DPhysics> physics(L2DPhysics::load(text.data(), static_cast<int>(text.size())));
  ASSERT_EQ(physics->chain_count(), 1);
  float largest = 0;
  for (std::int64_t t = 1000; t <= 2000; t += 33) {
    live2d::setUserTime(t);
    sample->setParamFloat("PARAM_ANGLE_X", t >= 1100 ? 30.0f : 0.0f);
    physics->updateParam(*sample);
    // Keeps the widest swing of the run, because a pendulum can be close to 0 at whichever moment
    // the loop happens to end.
    largest = std::max(largest, std::fabs(sample->getParamFloat("PARAM_HAIR_FRONT")));
  }
  EXPECT_GT(largest, 0.2f);
  // The shipped file must use known kinds for its sources and targets.
  EXPECT_EQ(log_.find("Invalid parameter"), std::string::npos);
}

}  // namespace
