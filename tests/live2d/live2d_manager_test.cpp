// The program's Live2D manager and its models: the clock it drives (speed, dt 0), the view it
// measures once per set-up, the render targets (refused A8 → logged, models drawn directly), and
// CLive2DModel on that clock: its first motion, motion groups with jumps, pauses, holds and the
// return from a one-shot group (one without motions too), an empty base group (no blinking), lip
// sync, expressions (a layer of their own each, also past the model's parts), the gaze's drag and
// two models at once; drawing (alpha 0, 0.5 and past 0–1, the draw matrix, the states put back) and
// hit areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"
#include "framework_test_support.h"
#include "live2d/app/live2d_manager.h"
#include "live2d/app/live2d_model.h"
#include "live2d/context/model_context.h"
#include "live2d/framework/l2d_model_matrix.h"
#include "live2d/framework/l2d_view_matrix.h"
#include "live2d/motion/amotion.h"
#include "platform/d3d9/null_backend.h"

namespace {

// The draws of the device: their count, and the first vertex colour and target of the last.
class draw_recorder_t : public d3d9::NullBackend {
 public:
  // The colour is taken from the first vertex at the offset that the layout names. A negative
  // offset means that the layout has no diffuse colour, and last_colour then keeps the value of an
  // earlier draw. The call still goes on to the null backend, whose result is returned.
  HRESULT Draw(d3d9::DeviceState& state, const d3d9::DrawCall& call) override {
    ++draws;
    last_pretransformed = call.layout.pretransformed;
    if (call.layout.diffuse.offset >= 0 && call.vertices) {
      DWORD colour = 0;
      std::memcpy(&colour, call.vertices + call.layout.diffuse.offset, sizeof colour);
      last_colour = colour;
    }
    return NullBackend::Draw(state, call);
  }
  int draws = 0;
  bool last_pretransformed = false;
  D3DCOLOR last_colour = 0;
};

// A motion file that holds one parameter at a value for 0.2 s.
std::string Hold(const char* parameter, float value) {
  // The value is written twice because each entry is one frame: two frames at 10 per second make
  // the 0.2 s. With both fades at 0 the file itself asks for no blending.
  const std::string v = std::to_string(value);
  return "$fps=10\n$fadein=0\n$fadeout=0\n" + std::string(parameter) + "=" + v + "," + v + "\n";
}

// Each test gets the sample model and a few motion files in memory under "m\", and moves time by
// hand with live2d_advance. The models are locals of the tests, so they are gone before TearDown
// takes the platform, the manager and the runtime away.
class Live2DManagerTest : public live2d_test::RuntimeTest {
 protected:
  // The base set-up comes first because it starts the runtime that the models are loaded into.
  void SetUp() override {
    RuntimeTest::SetUp();
    ScreenWidth = 1280;
    ScreenHeight = 720;
    GameRect = RECT{0, 0, 1280, 720};
    manager_ = std::make_unique<Live2DManager>();
    platform_ = std::make_unique<live2d_test::platform_double_t>();
    // The model data is binary, so the string is built from a pair of iterators: zero bytes in it
    // do not cut it short.
    const std::vector<std::uint8_t> moc = live2d_test::sample_model_data();
    platform_->add_file("m\\sample.moc", std::string(moc.begin(), moc.end()));
    // Each file holds PARAM_ANGLE_X at the number in its name, so the angle read from a model
    // tells which motion is playing.
    for (int v : {5, 10, 20, 30}) platform_->add_file("m\\m" + std::to_string(v) + ".mtn", Hold("PARAM_ANGLE_X", v));
    platform_->add_file("m\\mouth.mtn", Hold("PARAM_MOUTH_OPEN_Y", 0.3f));
    platform_->add_file("m\\still.mtn", Hold("PARAM_HAIR_FRONT", 0));
    platform_->add_file("m\\smile.exp.json", R"({"type": "Live2D Expression", "fade_in": 0, "fade_out": 0,
        "params": [{"id": "PARAM_EYE_L_OPEN", "val": 0.5, "calc": "set"}]})");
  }
  // The base TearDown has to be last: it disposes of the runtime and then expects that no
  // allocator page is still in use.
  void TearDown() override {
    platform_.reset();
    manager_.reset();
    app_.reset();
    RuntimeTest::TearDown();
  }

  // A device over a backend that records the draws, with a 1280 × 720 back buffer.
  draw_recorder_t* MakeDevice() {
    auto backend = std::make_unique<draw_recorder_t>();
    // The pointer is taken before the backend is moved into the device. It does not own the
    // recorder and is good until TearDown resets app_.
    draw_recorder_t* recorder = backend.get();
    app_ = std::make_unique<D3DApplication>();
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 1280;
    pp.BackBufferHeight = 720;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    EXPECT_EQ(app_->CreateDevice(std::move(backend), pp), D3D_OK);
    D3D_SetViewport(D3DVIEWPORT9{0, 0, 1280, 720, 0.0f, 1.0f});
    return recorder;
  }

  // A model of the settings text, loaded (false when it did not load).
  std::unique_ptr<CLive2DModel> Model(const std::string& settings) {
    // Every call writes to the same path, so a test with two models loads the first before the
    // text of the second replaces it.
    platform_->add_file("m\\test.model.json", settings);
    auto model = std::make_unique<CLive2DModel>();
    if (!model->Load("m\\test.model.json", 1)) return nullptr;
    return model;
  }

  // The values PARAM_ANGLE_X took over `seconds` in steps of 50 ms, each change once.
  static std::vector<int> Sequence(CLive2DModel& model, double seconds) {
    // Time moves before each reading, so the value from before the call is not in the list.
    // Readings are rounded to whole numbers and repeats dropped: 10, 10, 10, 20 gives {10, 20}.
    // During a fade the values in between show up as entries of their own.
    std::vector<int> seen;
    for (double t = 0; t < seconds; t += 0.05) {
      live2d_advance(0.05);
      const int v = static_cast<int>(std::lround(model.live2d_model()->getParamFloat("PARAM_ANGLE_X")));
      if (seen.empty() || seen.back() != v) seen.push_back(v);
    }
    return seen;
  }

  // Stays null in the tests that do not call MakeDevice.
  std::unique_ptr<D3DApplication> app_;
  std::unique_ptr<Live2DManager> manager_;
  std::unique_ptr<live2d_test::platform_double_t> platform_;
};

// Settings of the sample's model data with the motion groups given (their fade-ins left at 300 ms
// unless an entry sets them).
std::string Settings(const std::string& motions, const std::string& extra = "") {
  // `motions` is placed inside the braces of the "motions" object, and `extra` right after its
  // closing brace, so a non-empty `extra` must begin with a comma.
  return R"({"model": "sample.moc", "motions": {)" + motions + "}" + extra + "}";
}

TEST_F(Live2DManagerTest, TheClockFollowsTheFrameTimeTimesTheSpeed) {
  live2d_advance(0);
  EXPECT_EQ(manager_->total_time, 0);
  EXPECT_EQ(live2d::userTimeNow(), 0);
  manager_->speed = 0.5;
  // One second at speed 0.5 is half a second on the runtime's clock, which counts in milliseconds:
  // 500.
  live2d_advance(1.0);
  EXPECT_EQ(live2d::userTimeNow(), 500);
  manager_->speed = 0;
  live2d_advance(1.0);
  EXPECT_EQ(live2d::userTimeNow(), 500) << "speed 0 stops the clock";
  // Starting again puts back both things changed above: the speed from 0 to 1 and the clock from
  // 500 to 0.
  live2d_init();
  EXPECT_EQ(manager_->speed, 1);
  EXPECT_EQ(live2d::userTimeNow(), 0);
}

TEST_F(Live2DManagerTest, TheViewIsMeasuredOncePerSetUpFromTheScreenSettings) {
  // The width spans −1 to 1 and the height follows the picture's shape: 720 / 1280 = 0.5625 to
  // each side of the middle.
  live2d_setup_view(1280, 720, ScreenWidth, ScreenHeight);
  const live2d::framework::L2DViewMatrix& v = *manager_->view_matrix;
  EXPECT_FLOAT_EQ(v.screen_left, -1);
  EXPECT_FLOAT_EQ(v.screen_right, 1);
  EXPECT_FLOAT_EQ(v.screen_top, 0.5625f);
  EXPECT_FLOAT_EQ(v.screen_bottom, -0.5625f);
  EXPECT_EQ(live2d_target_width(), 1280);
  EXPECT_EQ(live2d_target_height(), 720);
  // Both axes are divided by half the width, and y is turned to point up: pixel (100, 500) becomes
  // (−540 / 640, −140 / 640), that is (−0.84375, −0.21875).
  const struct { float x, y; } pixels[] = {{640, 360}, {0, 0}, {1280, 720}, {100, 500}};
  for (const auto& p : pixels) {
    float vx = 0, vy = 0;
    v.device_to_screen(p.x, p.y, &vx, &vy);
    EXPECT_FLOAT_EQ(vx, (p.x - 640) / 640) << p.x;
    EXPECT_FLOAT_EQ(vy, (360 - p.y) / 640) << p.y;
  }
  // A second set-up with another size changes nothing until the device objects are released, so a
  // change of resolution needs that release first.
  live2d_setup_view(640, 360, 640, 360);
  EXPECT_EQ(live2d_target_width(), 1280) << "measured once";
  live2d_release_device_objects();
  live2d_setup_view(640, 360, 640, 360);
  EXPECT_EQ(live2d_target_width(), 640) << "measured again after a release";
  EXPECT_FLOAT_EQ(manager_->view_matrix->screen_right, 1);
}

TEST_F(Live2DManagerTest, ANothingBeforeTheFirstMotionAndATypeThreeOnAnEmptyGroup) {
  std::unique_ptr<CLive2DModel> model = Model(Settings(R"("a": [{"fade_in": 0, "file": "m10.mtn"}], "empty": [])"));
  ASSERT_NE(model, nullptr);
  live2d_advance(0.5);
  EXPECT_EQ(model->live2d_model()->getParamFloat("PARAM_ANGLE_X"), 0) << "no update before the first motion";
  // A group without motions answers −1, and the model must still take the motion of the next call.
  EXPECT_EQ(model->SetMotion("empty", 3), -1);
  EXPECT_GE(model->SetMotion("a", 2), 0);
  live2d_advance(0.05);
  EXPECT_FLOAT_EQ(model->live2d_model()->getParamFloat("PARAM_ANGLE_X"), 10);
}

TEST_F(Live2DManagerTest, AOneShotGroupJumpsOnlyForwardAndBaseModeTwoLoopsBack) {
  const std::string group =
      R"([{"fade_in": 0, "file": "m10.mtn"}, {"fade_in": 0, "file": "m20.mtn", "jump_index": 0}, {"fade_in": 0, "file": "m30.mtn"}])";
  // The middle entry jumps back to index 0. Type 1 does not follow it and goes on to m30; type 2
  // does, so m30 is not reached.
  std::unique_ptr<CLive2DModel> model = Model(Settings(R"("base": [{"fade_in": 0, "file": "m5.mtn"}], "g": )" + group));
  ASSERT_NE(model, nullptr);
  // The base group is started first so that there is something to return to when the one-shot
  // group ends.
  model->SetMotion("base", 2);
  model->SetMotion("g", 1);
  EXPECT_NE(model->OneShotMotionName(), nullptr);
  const std::vector<int> once = Sequence(*model, 1.6);
  ASSERT_GE(once.size(), 5u);
  EXPECT_EQ(std::vector<int>(once.begin(), once.begin() + 3), (std::vector<int>{10, 20, 30}));
  // Then the base group fades in over 500 ms (its settings say 0) from where the one-shot group
  // left the face.
  EXPECT_EQ(once.back(), 5);
  // The values 10, 20, 30 and 5 alone would make four entries; more than six means that at least
  // three values between 30 and 5 were seen on the way.
  EXPECT_GT(once.size(), 6u) << "a fade, not a jump";
  EXPECT_EQ(model->OneShotMotionName(), nullptr);

  model->SetMotion("g", 2);
  // At 0.2 s for each motion, 1.2 s has room for about six of them, enough to see the loop go
  // round twice.
  const std::vector<int> looped = Sequence(*model, 1.2);
  ASSERT_GE(looped.size(), 4u);
  EXPECT_EQ(std::vector<int>(looped.begin(), looped.begin() + 4), (std::vector<int>{10, 20, 10, 20}));
}

TEST_F(Live2DManagerTest, AnEndDelayPausesTheSequenceAndANegativeOneHoldsBaseModeTwo) {
  std::unique_ptr<CLive2DModel> model = Model(Settings(
      R"("pause": [{"fade_in": 0, "file": "m10.mtn", "end_delay": 2000}, {"fade_in": 0, "file": "m20.mtn"}],
         "hold": [{"fade_in": 0, "file": "m10.mtn", "end_delay": -1}, {"fade_in": 0, "file": "m20.mtn"}],
         "once": [{"fade_in": 0, "file": "m30.mtn", "end_delay": -1}, {"fade_in": 0, "file": "m20.mtn"}])"));
  ASSERT_NE(model, nullptr);
  model->SetMotion("pause", 2);
  double until_20 = 0;
  // Counts the time until the second motion shows. The limit of 4 s ends the loop if it never
  // comes.
  for (; until_20 < 4 && std::lround(model->live2d_model()->getParamFloat("PARAM_ANGLE_X")) != 20; until_20 += 0.05)
    live2d_advance(0.05);
  // The tolerance is a little over three steps of 50 ms, room for the steps lost where one motion
  // ends and the next begins.
  EXPECT_NEAR(until_20, 2.2, 0.16) << "0.2 s of motion, then 2 s idle";

  model->SetMotion("hold", 2);
  // The second motion would show as a 20 in the list, so a single 10 over 2 s means that the
  // sequence is held.
  EXPECT_EQ(Sequence(*model, 2), std::vector<int>{10});
  // In a one-shot group a negative delay is no pause at all.
  model->SetMotion("once", 1);
  // The 0.6 s are three times the length of a motion, so the second one must have begun by then.
  const std::vector<int> once = Sequence(*model, 0.6);
  ASSERT_GE(once.size(), 2u);
  EXPECT_EQ(once[0], 30);
  EXPECT_EQ(once[1], 20);
}

TEST_F(Live2DManagerTest, LipSyncBlendsTheVoiceLevelWithTheMotionsMouth) {
  std::unique_ptr<CLive2DModel> model = Model(Settings(
      R"("plain": [{"fade_in": 0, "file": "mouth.mtn"}],
         "voiced": [{"fade_in": 0, "file": "mouth.mtn", "lip_weight": 1, "lip_offset": 0, "lip_id": "PARAM_MOUTH_OPEN_Y"}],
         "flat": [{"fade_in": 0, "file": "mouth.mtn", "lip_weight": 0.5, "lip_offset": 0.5, "lip_scale": 0}])"));
  ASSERT_NE(model, nullptr);
  // The motion says 0.3 and the voice 0.7. Without lip settings the motion's value stays, with
  // weight 1 and offset 0 the voice takes over, and a scale of 0 closes the mouth whatever the two
  // say.
  for (const auto& [group, mouth] : {std::pair{"plain", 0.3f}, std::pair{"voiced", 0.7f}, std::pair{"flat", 0.0f}}) {
    model->SetMotion(group, 2);
    model->set_lip_sync_value(0.7f);
    live2d_advance(0.05);
    EXPECT_NEAR(model->live2d_model()->getParamFloat("PARAM_MOUTH_OPEN_Y"), mouth, 1e-5) << group;
  }
}

TEST_F(Live2DManagerTest, AnUnknownExpressionIsRecordedOnLayerZeroAndAKnownOneStartsOnItsLayer) {
  std::unique_ptr<CLive2DModel> model =
      Model(Settings(R"("a": [{"fade_in": 0, "file": "still.mtn"}])",
                     R"(, "expressions": [{"name": "smile", "file": "smile.exp.json"}])"));
  ASSERT_NE(model, nullptr);
  model->SetMotion("a", 2);
  // The name is recorded even though the settings do not know it.
  EXPECT_FALSE(model->SetExpression("nope"));
  ASSERT_EQ(model->expression_names().size(), 1u);
  EXPECT_EQ(model->expression_names()[0], "nope");
  // No "parts_index": layer 0, not −1.
  EXPECT_FALSE(model->SetExpression("smile"));
  // SetExpression answered false for the known name too, so the recorded name and the eye's value
  // below are what show that it started.
  EXPECT_EQ(model->expression_names()[0], "smile");
  for (int i = 0; i < 4; ++i) live2d_advance(0.05);
  // The motion being played moves just PARAM_HAIR_FRONT, so the 0.5 here comes from the
  // expression, which sets the value outright and without a fade.
  EXPECT_FLOAT_EQ(model->live2d_model()->getParamFloat("PARAM_EYE_L_OPEN"), 0.5f);
}

TEST_F(Live2DManagerTest, ExpressionLayersPastTheModelsPartsAreLayersOfTheirOwn) {
  // This expression sets the right eye and the other one the left, so the effects of both can be
  // read at the same time.
  platform_->add_file("m\\wink.exp.json", R"({"type": "Live2D Expression", "fade_in": 0, "fade_out": 0,
      "params": [{"id": "PARAM_EYE_R_OPEN", "val": 0.25, "calc": "set"}]})");
  std::unique_ptr<CLive2DModel> model = Model(Settings(R"("a": [{"fade_in": 0, "file": "still.mtn"}])",
                                                       R"(, "expressions": [
                     {"name": "far", "file": "smile.exp.json", "parts_index": 1000},
                     {"name": "farther", "file": "wink.exp.json", "parts_index": 1001}]})"));
  ASSERT_NE(model, nullptr);
  model->SetMotion("a", 2);
  model->SetExpression("far");
  model->SetExpression("farther");
  // Checks what the test rests on: the sample has fewer than 1000 parts, so both layers lie past
  // them.
  ASSERT_LT(model->live2d_model()->model_context()->parts_count(), 1000);
  // The list reaches as far as the highest layer used: index 1001 makes 1002 entries.
  ASSERT_EQ(model->expression_names().size(), 1002u);
  EXPECT_EQ(model->expression_names()[1000], "far");
  EXPECT_EQ(model->expression_names()[1001], "farther");
  for (int i = 0; i < 4; ++i) live2d_advance(0.05);
  // Each plays on its own layer: the second does not fade the first out.
  EXPECT_FLOAT_EQ(model->live2d_model()->getParamFloat("PARAM_EYE_L_OPEN"), 0.5f);
  EXPECT_FLOAT_EQ(model->live2d_model()->getParamFloat("PARAM_EYE_R_OPEN"), 0.25f);
}

TEST_F(Live2DManagerTest, ABaseGroupWithoutMotionsLeavesTheEyesUnblinking) {
  std::unique_ptr<CLive2DModel> model = Model(Settings(R"("empty": [])"));
  ASSERT_NE(model, nullptr);
  model->SetMotion("empty", 2);
  live2d_advance(0.05);
  // The value after the first step is the reference. The 200 steps that follow cover 10 s, and the
  // comparison is exact, so the slightest movement of the lid is noticed.
  const float open = model->live2d_model()->getParamFloat("PARAM_EYE_L_OPEN");
  // A blink comes within twice the blink interval; none may come here.
  for (int i = 0; i < 200; ++i) {
    live2d_advance(0.05);
    ASSERT_EQ(model->live2d_model()->getParamFloat("PARAM_EYE_L_OPEN"), open) << i;
  }
}

TEST_F(Live2DManagerTest, AOneShotGroupWithoutMotionsEndsAndTheBaseGroupGoesOn) {
  std::unique_ptr<CLive2DModel> model =
      Model(Settings(R"("base": [{"fade_in": 0, "file": "m10.mtn"}, {"fade_in": 0, "file": "m20.mtn"}])"));
  ASSERT_NE(model, nullptr);
  model->SetMotion("base", 2);
  live2d_advance(0.05);
  // The call answers −1, yet the one-shot state is entered: the name is not null until the clock
  // has moved on and the model clears it.
  EXPECT_EQ(model->SetMotion("no such group", 1), -1);
  ASSERT_NE(model->OneShotMotionName(), nullptr);
  const std::vector<int> seen = Sequence(*model, 1.5);
  EXPECT_EQ(model->OneShotMotionName(), nullptr) << "cleared, so gaze and touch come back";
  EXPECT_NE(std::find(seen.begin(), seen.end(), 20), seen.end()) << "the base group plays on";
}

TEST_F(Live2DManagerTest, TheDragTurnsHeadBodyAndEyesAndTwoModelsBothUpdate) {
  const std::string settings = Settings(R"("a": [{"fade_in": 0, "file": "still.mtn"}])");
  std::unique_ptr<CLive2DModel> model = Model(settings);
  std::unique_ptr<CLive2DModel> other = Model(Settings(R"("a": [{"fade_in": 0, "file": "m10.mtn"}])"));
  ASSERT_NE(model, nullptr);
  ASSERT_NE(other, nullptr);
  model->SetMotion("a", 2);
  other->SetMotion("a", 2);
  // The drag goes to a corner, and 5 s of model time pass before the values are read, so that they
  // have settled. The motion does not touch these parameters.
  model->setDrag(1, 1);
  for (int i = 0; i < 100; ++i) live2d_advance(0.05);
  live2d::ALive2DModel& data = *model->live2d_model();
  // The numbers fit a drag of 0.4 on both axes: 0.4 × 30 = 12 for the head's two angles, 0.4 × 0.4
  // × −30 = −4.8 for its tilt, 0.4 × 10 = 4 for the body, and 0.4 itself for the eyes.
  EXPECT_NEAR(data.getParamFloat("PARAM_ANGLE_X"), 12, 1e-3);
  EXPECT_NEAR(data.getParamFloat("PARAM_ANGLE_Y"), 12, 1e-3);
  EXPECT_NEAR(data.getParamFloat("PARAM_ANGLE_Z"), -4.8, 1e-3);
  EXPECT_NEAR(data.getParamFloat("PARAM_BODY_ANGLE_X"), 4, 1e-3);
  EXPECT_NEAR(data.getParamFloat("PARAM_EYE_BALL_X"), 0.4, 1e-4);
  EXPECT_NEAR(data.getParamFloat("PARAM_EYE_BALL_Y"), 0.4, 1e-4);
  EXPECT_GT(other->live2d_model()->getParamFloat("PARAM_ANGLE_X"), 9.9f) << "the other model updated too";
}

TEST_F(Live2DManagerTest, AMissingOrDamagedFileLoadsNoModel) {
  auto missing = std::make_unique<CLive2DModel>();
  EXPECT_FALSE(missing->Load("m\\none.model.json", 1));
  platform_->add_file("m\\broken.moc", "moc\x0b garbage");
  EXPECT_EQ(Model(R"({"model": "broken.moc"})"), nullptr);
  ASSERT_FALSE(platform_->lines.empty());
  EXPECT_EQ(platform_->lines.back(), "Error : Failed to loadModelData().");
  // Emptied so that the next failure's line stands alone and the whole list can be compared.
  platform_->lines.clear();
  EXPECT_EQ(Model("\x01\x02 not settings"), nullptr);
  EXPECT_EQ(platform_->lines, std::vector<std::string>{"Error : Failed to loadModelData()."}) << "damaged settings";
  // The one listed is `missing`, which is still alive although its load failed; the models that
  // failed inside Model() were destroyed there and have left the list.
  EXPECT_EQ(live2dModelList().size(), 1u) << "listed while it lives";
  missing.reset();
  EXPECT_TRUE(live2dModelList().empty());
}

TEST_F(Live2DManagerTest, DrawingPutsTheModelOnTheScreenWithItsAlphaAndRestoresTheDevice) {
  draw_recorder_t* recorder = MakeDevice();
  IDirect3DDevice9* device = app_->device;
  std::unique_ptr<CLive2DModel> model = Model(Settings(R"("a": [{"fade_in": 0, "file": "still.mtn"}])"));
  ASSERT_NE(model, nullptr);
  model->SetMotion("a", 2);
  live2d_advance(0.05);
  live2d_set_projection();
  // The world matrix, a blend state and a sampler state are noted or set here, to be compared once
  // all the draws are done.
  D3DMATRIX world_before{};
  device->GetTransform(D3DTS_WORLD, &world_before);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device->SetSamplerState(1, D3DSAMP_MAGFILTER, D3DTEXF_POINT);

  model->setAlpha(0);
  model->Draw();
  EXPECT_EQ(recorder->draws, 0) << "alpha 0 draws nothing";

  // Centred at scale 1 the draw matrix is the model matrix.
  model->x = 640;
  model->y = 360;
  // (640, 360) is the middle of the 1280 × 720 screen, so the position adds no shift to the
  // model's own matrix.
  const float* matrix = model->ComputeDrawMatrix();
  ASSERT_NE(matrix, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(matrix[i], model->model_matrix()->get_array()[i], 1e-6) << i;

  // An alpha tweened past 0 or 1 draws as 0 or 1.
  for (const auto& [alpha, colour] : {std::pair{0.5f, 0x7FFFFFFFu}, std::pair{1.0f, 0xFFFFFFFFu},
                                      std::pair{1.5f, 0xFFFFFFFFu}, std::pair{-0.25f, 0x00FFFFFFu}}) {
    // The alpha is the top byte over white: 0.5 × 255 = 127.5 is cut to 0x7F. At −0.25 the quad is
    // still drawn, with alpha 00; had the draw been skipped, the colour of the pass before would
    // remain.
    model->setAlpha(alpha);
    model->Draw();
    // The scene is ended before the recorder is read, so draws sent at its end are counted as
    // well.
    device->EndScene();
    EXPECT_TRUE(recorder->last_pretransformed) << "the offscreen picture comes last, as one screen quad";
    EXPECT_EQ(recorder->last_colour, colour) << alpha;
  }
  EXPECT_GT(recorder->draws, 2);
  D3DMATRIX world_after{};
  device->GetTransform(D3DTS_WORLD, &world_after);
  EXPECT_EQ(std::memcmp(&world_before, &world_after, sizeof world_after), 0);
  DWORD value = 0;
  device->GetRenderState(D3DRS_SRCBLEND, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DBLEND_ONE));
  device->GetSamplerState(1, D3DSAMP_MAGFILTER, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT));
  EXPECT_FALSE(live2d_render_targets_failed());
}

TEST_F(Live2DManagerTest, ARefusedMaskFormatIsLoggedAndModelsAreDrawnDirectly) {
  draw_recorder_t* recorder = MakeDevice();
  // The refusal has to be in place before the render targets are made, so it comes ahead of the
  // projection and the draw.
  recorder->RefuseFormat(D3DFMT_A8);
  std::unique_ptr<CLive2DModel> model = Model(Settings(R"("a": [{"fade_in": 0, "file": "still.mtn"}])"));
  ASSERT_NE(model, nullptr);
  model->SetMotion("a", 2);
  live2d_advance(0.05);
  live2d_set_projection();
  model->Draw();
  app_->device->EndScene();
  EXPECT_NE(log_.find("live2d createDevice: MaskTexture create error."), std::string::npos) << log_;
  EXPECT_TRUE(live2d_render_targets_failed());
  // The failure costs the offscreen pass, not the picture: the model still reaches the device.
  EXPECT_GT(recorder->draws, 0);
  EXPECT_FALSE(recorder->last_pretransformed) << "drawn straight, no offscreen quad";
}

TEST_F(Live2DManagerTest, HitAreasAnswerInScreenPixelsFromTheirFirstEntry) {
  MakeDevice();
  std::unique_ptr<CLive2DModel> model =
      Model(Settings(R"("a": [{"fade_in": 0, "file": "still.mtn"}])", R"(, "hit_areas": [
      {"name": "head", "id": "M_FACE", "scale_x": 1, "scale_y": 1},
      {"name": "head", "id": "M_BODY", "scale_x": 1, "scale_y": 1},
      {"name": "thin", "id": "M_FACE", "offset_x": 10, "scale_y": 1},
      {"name": "ghost", "id": "M_NONE", "scale_x": 1, "scale_y": 1}])"));
  ASSERT_NE(model, nullptr);
  model->SetMotion("a", 2);
  model->x = 640;
  model->y = 360;
  live2d_advance(0.05);
  live2d_set_projection();
  float l = -1, t = -1, r = -1, b = -1;
  // Two entries are named "head". The first is on M_FACE, and a rectangle that ends at the middle
  // of the screen, give or take a pixel, shows that it is the one used.
  ASSERT_TRUE(model->GetHitAreaRect("head", &l, &t, &r, &b));
  EXPECT_LT(l, 640);
  EXPECT_GT(r, 640);
  EXPECT_LT(t, 360) << "the face is in the upper half";
  EXPECT_LT(b, 360 + 1);
  float tl = 0, tt = 0, tr = 0, tb = 0;
  ASSERT_TRUE(model->GetHitAreaRect("thin", &tl, &tt, &tr, &tb));
  EXPECT_FLOAT_EQ(tl, tr) << "no scale_x: no width";
  // The area has the face's mesh as "head" does, so with no width both its edges fall on the
  // middle of the face, moved right by the offset of 10 pixels.
  EXPECT_FLOAT_EQ(tl, (l + r) / 2 + 10);
  EXPECT_FLOAT_EQ(tt, t);
  float g = 7;
  // "ghost" has an entry, but its mesh is not in the model; "none" has no entry at all. Both
  // answer false and leave the outputs alone, so g is still 7.
  EXPECT_FALSE(model->GetHitAreaRect("ghost", &g, &g, &g, &g));
  EXPECT_FALSE(model->GetHitAreaRect("none", &g, &g, &g, &g));
  EXPECT_EQ(g, 7);
  model->setAlpha(0.5f);
  EXPECT_FALSE(model->GetHitAreaRect("head", &g, &g, &g, &g)) << "no hit areas while fading";
}

}  // namespace
