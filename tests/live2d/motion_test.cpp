// Motion files and their playback: the grammar (directives, tracks, numbers, per-track fades), the
// frame a time plays, the 40 % jump rule, the fade curve, and the queue's cross-fade and entries.
#include <gtest/gtest.h>

#include <climits>

#include <cmath>
#include <string>

#include "live2d/context/model_context.h"
#include "live2d/live2d.h"
#include "live2d/live2d_test_support.h"
#include "live2d/motion/live2d_motion.h"
#include "live2d/motion/motion_queue.h"

namespace {

using live2d_test::RuntimeTest;

// Parses motion text with load(), then checks either the parsed tracks and directives or the
// values a queue writes into a model as the test moves the clock. load() returns a raw pointer:
// the parsing tests delete it themselves, while the playback tests pass it to startMotion() with
// true and must not delete it afterwards. PlaybackTest holds the model and the clock that playback
// shares, and its play() covers the usual run of start, set time, update and read.
live2d::Live2DMotion* load(const std::string& text) {
  return live2d::Live2DMotion::loadMotion(text.data(), static_cast<int>(text.size()));
}

TEST_F(RuntimeTest, AMotionFileGivesItsTracksFrameRateAndDuration) {
  // The comment line makes no track, and the "\r\n" after the directive doesn't spoil its number.
  live2d::Live2DMotion* motion = load("# a comment line\n$fps=60\r\nPARAM_ANGLE_X=0,10,20\n");
  ASSERT_EQ(motion->track_count(), 1);
  EXPECT_STREQ(motion->track(0).name.c_str(), "PARAM_ANGLE_X");
  EXPECT_EQ(motion->track(0).values.size(), 3);
  EXPECT_EQ(motion->frame_count(), 3);
  EXPECT_FLOAT_EQ(motion->fps(), 60);
  // Three frames at 60 a second: 3 * 1000 / 60 = 50.
  EXPECT_EQ(motion->duration_ms(), 50);
  delete motion;
}

// A directive that is refused leaves the default standing: 30 frames a second and 1000 ms for both
// fades.
TEST_F(RuntimeTest, DirectivesTakeOnlyValuesInTheirRange) {
  struct case_t {
    const char* text;
    float fps;
    int fade_in, fade_out;
  };
  // The lower bound for fps is exclusive: 5 is refused and 5.5 taken. Of several values the last
  // one counts, so "100,300" gives 300. A directive without "=" or with a longer name, such as
  // "$fpsx", is passed over.
  const case_t cases[] = {
      {"$fps=200\n", 30, 1000, 1000},
      {"$fps=5\n", 30, 1000, 1000},
      {"$fps=5.5\n", 5.5f, 1000, 1000},
      {"$fadein=500\n$fadeout=250\n", 30, 500, 250},
      {"$fadein=-1\n", 30, 1000, 1000},
      {"$fadein=\n", 30, 1000, 1000},
      {"$fadein=100,300\n", 30, 300, 1000},
      {"$fps 60\n", 30, 1000, 1000},
      {"$fpsx=60\n$other=3\n", 30, 1000, 1000},
      // Past the range of an int a fade is the longest one.
      {"$fadein=100000000000000000000\n$fadeout=3000000000\n", 30, INT_MAX, INT_MAX},
  };
  for (const case_t& c : cases) {
    live2d::Live2DMotion* motion = load(c.text);
    EXPECT_FLOAT_EQ(motion->fps(), c.fps) << c.text;
    EXPECT_EQ(motion->fade_in_ms, c.fade_in) << c.text;
    EXPECT_EQ(motion->fade_out_ms, c.fade_out) << c.text;
    delete motion;
  }
}

// The same fade is given before and after its track. The second text also names a track that
// doesn't exist, which changes nothing.
TEST_F(RuntimeTest, ATracksOwnFadeAppliesWhereverTheDirectiveStands) {
  for (const char* text : {"$fadein:PARAM_EYE_L_OPEN=200\nPARAM_EYE_L_OPEN=1,0\nPARAM_A=1\n",
                           "PARAM_EYE_L_OPEN=1,0\nPARAM_A=1\n$fadein:PARAM_EYE_L_OPEN=200\n$fadeout:PARAM_NONE=3\n"}) {
    live2d::Live2DMotion* motion = load(text);
    ASSERT_EQ(motion->track_count(), 2);
    EXPECT_EQ(motion->track(0).fade_in_ms, 200) << text;
    // -1 marks a track without a fade of its own, which keeps it apart from a fade of 0 ms.
    EXPECT_EQ(motion->track(0).fade_out_ms, -1);
    EXPECT_EQ(motion->track(1).fade_in_ms, -1);
    EXPECT_EQ(motion->fade_in_ms, 1000) << "the motion's own stays";
    delete motion;
  }
  // The first track of the name takes the fade, even one without values.
  live2d::Live2DMotion* twice = load("PARAM_A=\nPARAM_A=1,2\n$fadein:PARAM_A=200\n");
  // Repeating a name makes a second track; the two are not merged.
  ASSERT_EQ(twice->track_count(), 2);
  EXPECT_EQ(twice->track(0).fade_in_ms, 200);
  EXPECT_EQ(twice->track(1).fade_in_ms, -1);
  delete twice;
  live2d::Live2DMotion* motion = load("PARAM_A=1\n$fadeout:PARAM_A=100000000000000000000\n");
  ASSERT_EQ(motion->track_count(), 1);
  // A track's fade is capped at the largest int, as the motion's own is.
  EXPECT_EQ(motion->track(0).fade_out_ms, INT_MAX);
  delete motion;
}

// Anything that can't start a number is skipped and reading goes on behind it, so one bad
// character doesn't end the list.
TEST_F(RuntimeTest, ValueListsSkipWhatStartsNoNumber) {
  struct case_t {
    const char* text;
    std::vector<float> values;
  };
  // "1.2.3" is read as 1.2 and then .3. A lone "-" and a lone "." each count as a 0. There are no
  // exponents: in "+4e2" the plus and the "e" are skipped, leaving 4 and 2. A bare "\r" ends the
  // line, so 8 doesn't join P.
  const case_t cases[] = {
      {"P=1 2 x 3\n", {1, 2, 3}}, {"P=1.2.3\n", {1.2f, 0.3f}}, {"P=-5,\t-0.25\n", {-5, -0.25f}},
      {"P=-,.\n", {0, 0}},        {"P=+4e2\n", {4, 2}},        {"P=7\rQ=8\n", {7}},
  };
  for (const case_t& c : cases) {
    live2d::Live2DMotion* motion = load(c.text);
    // At least one, not exactly one, because the "\r" case has a second assignment in its text.
    ASSERT_GE(motion->track_count(), 1) << c.text;
    // A reference into the motion, so it must not be used after the delete below.
    const auto& values = motion->track(0).values;
    ASSERT_EQ(values.size(), static_cast<int>(c.values.size())) << c.text;
    for (int i = 0; i < values.size(); ++i) EXPECT_FLOAT_EQ(values[i], c.values[static_cast<std::size_t>(i)]) << c.text;
    delete motion;
  }
}

TEST_F(RuntimeTest, TrackKindsComeFromTheirNamesAndUnknownLayoutOnesAreDropped) {
  live2d::Live2DMotion* motion =
      load("VISIBLE:PARTS_ARM=1\nLAYOUT:ANCHOR_Y=0.5\nLAYOUT:X=1,2,3,4\nLAYOUT:ROTATE=1\nPARAM_EMPTY=\nPARAM_B=1\n");
  // Six lines have tracks, but LAYOUT:ROTATE is no known layout kind and is dropped, so
  // PARAM_EMPTY moves up to index 3.
  ASSERT_EQ(motion->track_count(), 5);
  EXPECT_EQ(motion->track(0).type, live2d::Motion::kTypeVisible);
  // A visibility track keeps its prefix, because the whole text is the name of the parameter it
  // sets; a layout track loses it and is told apart by its type.
  EXPECT_STREQ(motion->track(0).name.c_str(), "VISIBLE:PARTS_ARM");
  EXPECT_EQ(motion->track(1).type, live2d::Motion::kTypeLayoutAnchorY);
  EXPECT_STREQ(motion->track(1).name.c_str(), "ANCHOR_Y");
  EXPECT_EQ(motion->track(2).type, live2d::Motion::kTypeLayoutX);
  // The longest track sets the length, here the four values of LAYOUT:X.
  EXPECT_EQ(motion->frame_count(), 4) << "layout tracks count";
  EXPECT_STREQ(motion->track(3).name.c_str(), "PARAM_EMPTY");
  EXPECT_EQ(motion->track(3).values.size(), 0) << "a track of no values is still a track";
  EXPECT_STREQ(motion->track(4).name.c_str(), "PARAM_B");
  delete motion;
}

TEST_F(RuntimeTest, EaseSineFallsALittleShortOfAHalfForItsPiOfFourPlaces) {
  // The tolerance is smaller than the shortfall of about 0.00002, so an exact half would fail here
  // too.
  EXPECT_NEAR(live2d::easeSine(0.5f), 0.49998f, 1e-5);
  EXPECT_LT(live2d::easeSine(0.5f), 0.5f);
  // At 1 the shortfall (about 2e-9) is below single precision.
  EXPECT_FLOAT_EQ(live2d::easeSine(1), 1.0f);
  // Input outside 0 to 1 is clamped, so a time before or past the fade gives a full 0 or 1.
  EXPECT_EQ(live2d::easeSine(-0.1f), 0);
  EXPECT_EQ(live2d::easeSine(1.1f), 1);
}

// A model with the sample's parameters, played on the Live2D clock the test sets.
class PlaybackTest : public RuntimeTest {
 protected:
  // The clock is set to a fixed 10000, and the times in the tests are offsets from it, which makes
  // the results independent of real time.
  void SetUp() override {
    RuntimeTest::SetUp();
    model_ = live2d_test::load(live2d_test::sample_model_data());
    ASSERT_NE(model_, nullptr) << log_;
    live2d::setUserTime(10000);
  }
  // The queue goes before the model it was played on. Setting the time to -1 gives the clock back,
  // since the user time is global and would otherwise carry over into later tests.
  void TearDown() override {
    queue_.reset();
    delete model_;
    live2d::setUserTime(-1);
    RuntimeTest::TearDown();
  }
  // Plays the motion (no fades) at the given times after its start; the parameter after each.
  std::vector<float> play(const std::string& text, const char* param, const std::vector<int>& times) {
    live2d::Live2DMotion* motion = load(text);
    // With both fades at 0 the track's values arrive at full weight and can be compared exactly.
    motion->fade_in_ms = motion->fade_out_ms = 0;
    queue_ = std::make_unique<live2d::MotionQueueManager>();
    // The queue takes the motion over. Playing time counts from the first updateParam(), not from
    // this call: a second play() starts while the clock still shows the last time of the first
    // one. That is why each list of times begins with 0.
    queue_->startMotion(motion, true);
    std::vector<float> values;
    for (const int t : times) {
      live2d::setUserTime(10000 + t);
      queue_->updateParam(*model_);
      values.push_back(model_->getParamFloat(param));
    }
    return values;
  }

  live2d::Live2DModelD3D* model_ = nullptr;
  std::unique_ptr<live2d::MotionQueueManager> queue_;
};

// The limit is measured against the parameter's range: 40 % of 60 is 24. A step of 20 is
// interpolated, so 50 ms gives 10, while a step of 30 holds the old value up to 99 ms and switches
// at 100.
TEST_F(PlaybackTest, FramesInterpolateExceptAcrossAJumpOfMoreThanFortyPercent) {
  // 10 frames a second: frame 0 at 0 ms, frame 1 at 100 ms.
  EXPECT_EQ(play("$fps=10\nPARAM_ANGLE_X=0,20,20\n", "PARAM_ANGLE_X", {0, 50, 100}), (std::vector<float>{0, 10, 20}));
  EXPECT_EQ(play("$fps=10\nPARAM_ANGLE_X=0,30,30\n", "PARAM_ANGLE_X", {0, 50, 99, 100}),
            (std::vector<float>{0, 0, 0, 30}))
      << "a step of 30 on a range of 60 is more than 24";
}

TEST_F(PlaybackTest, AShortTrackHoldsItsLastValue) {
  // The ten frames of PARAM_ANGLE_Z keep the motion running for 1000 ms, so at 300 and 800 ms the
  // two-value track is long past its end and stays at 7.
  EXPECT_EQ(
      play("$fps=10\nPARAM_ANGLE_Y=5,7\nPARAM_ANGLE_Z=0,0,0,0,0,0,0,0,0,0\n", "PARAM_ANGLE_Y", {0, 100, 300, 800}),
      (std::vector<float>{5, 7, 7, 7}));
  // Set beforehand to something other than the default of 0, so that a write of 0 by the empty
  // track would be noticed.
  model_->setParamFloat("PARAM_ANGLE_X", 12);
  EXPECT_EQ(play("$fps=10\nPARAM_ANGLE_X=\nPARAM_ANGLE_Z=0,0,0\n", "PARAM_ANGLE_X", {0, 100}),
            (std::vector<float>{12, 12}))
      << "a track of no values leaves its parameter as it stands";
}

TEST_F(PlaybackTest, AMotionFinishesAtItsFrameCountAndOneWithoutTracksAtOnce) {
  // Two frames at 10 a second last 200 ms: still running at 150, finished by the update at 201.
  play("$fps=10\nPARAM_ANGLE_X=1,2\n", "PARAM_ANGLE_X", {0, 150});
  EXPECT_FALSE(queue_->isFinished());
  live2d::setUserTime(10000 + 201);
  queue_->updateParam(*model_);
  EXPECT_TRUE(queue_->isFinished());
  EXPECT_EQ(queue_->size(), 0) << "finished entries leave the queue";
  play("# nothing\n", "PARAM_ANGLE_X", {0});
  // Without tracks there is nothing to wait for, so a single update is enough.
  EXPECT_TRUE(queue_->isFinished());
}

TEST_F(PlaybackTest, AMotionFadesInWithItsCurve) {
  live2d::Live2DMotion* motion = load("PARAM_ANGLE_X=30,30\n");
  motion->fade_in_ms = 1000;
  motion->fade_out_ms = 0;
  live2d::MotionQueueManager queue;
  queue.startMotion(motion, true);
  queue.updateParam(*model_);
  EXPECT_FLOAT_EQ(model_->getParamFloat("PARAM_ANGLE_X"), 0) << "weight 0 at the start";
  live2d::setUserTime(10500);
  queue.updateParam(*model_);
  // Half of the 1000 ms fade gives a weight just under 0.5, so about 15. The two frames last only
  // some 67 ms at 30 a second, yet this late update still writes the last value.
  EXPECT_NEAR(model_->getParamFloat("PARAM_ANGLE_X"), 30 * live2d::easeSine(0.5f), 1e-4);
}

TEST_F(PlaybackTest, StartingAMotionFadesOutTheRunningOneAndNumbersTheNewOne) {
  live2d::MotionQueueManager queue;
  // Turned on before the first start, because the log is searched for the queue's messages further
  // down.
  queue.set_debug(true);
  live2d::Live2DMotion* a =
      load("$fadeout=400\nPARAM_ANGLE_X=1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n");
  const int first = queue.startMotion(a, true);
  queue.updateParam(*model_);
  live2d::MotionQueueEnt* entry_a = queue.entry(0);
  ASSERT_NE(entry_a, nullptr);
  // The end is read only after an update. Thirty values at 30 frames a second make 1000 ms.
  EXPECT_EQ(entry_a->end_time, 10000 + 1000) << "its own end";
  live2d::setUserTime(10100);
  const int second = queue.startMotion(load("PARAM_ANGLE_Y=1\n"), true);
  EXPECT_EQ(second, first + 1);
  // 10500 lies before the 11000 of its natural end, so the fade-out shortens the motion.
  EXPECT_EQ(entry_a->end_time, 10100 + 400) << "now plus its fade-out";
  live2d::setUserTime(10200);
  queue.startMotion(load("PARAM_ANGLE_Z=1\n"), true);
  // The third start would put the end at 10600, but it may only move forward in time, so 10500
  // stays.
  EXPECT_EQ(entry_a->end_time, 10100 + 400) << "an earlier end wins";
  // Without a motion there is no entry and so no number; -1 says so.
  EXPECT_EQ(queue.startMotion(nullptr, false), -1);
  EXPECT_NE(log_.find("MotionQueueManager[size: 1]->startMotion() / start fade out (m" + std::to_string(first) + ")"),
            std::string::npos)
      << log_;
  EXPECT_NE(log_.find("L2D_NEW_TMP motion (m" + std::to_string(second) + ")"), std::string::npos);
  queue.stopAllMotions();
  EXPECT_EQ(queue.size(), 0);
}

}  // namespace
