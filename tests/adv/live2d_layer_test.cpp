// The scenario's Live2D layers over the real model: the sample character stands at the centre from
// the built sample game, answers its motion memo, follows an active cursor with its eyes, starts
// "tap" when its head is clicked (not elsewhere), and `_l2d_speed` 0 stops its clock.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "adv/layers/layer_list.h"
#include "adv/layers/live2d_layer.h"
#include "adv/pictures/live2d_controls.h"
#include "adv/pictures/picture_commands.h"
#include "adv/pictures/scenario_pictures.h"
#include "adv/pictures/stand_pictures.h"
#include "adv/pictures_fixture.h"
#include "adv/system/system_commands.h"
#include "live2d/app/live2d_manager.h"
#include "live2d/framework/l2d_target_point.h"
#include "live2d/live2d.h"
#include "live2d/model/alive2d_model.h"
#include "script/bindings/register_script_functions.h"
#include "script/lua_state.h"

namespace {

class Live2DLayerTest : public pictest::PicturesTest {
 protected:
  void SetUp() override {
    PicturesTest::SetUp();
    const std::filesystem::path built = std::filesystem::path(SORVANE_BINARY_DIR) / "game/model/sample";
    if (!std::filesystem::exists(built / "sample.model.json")) GTEST_SKIP() << "the sample game was not built";
    std::filesystem::create_directories(content_ / "model");
    std::filesystem::copy(built, content_ / "model/sample", std::filesystem::copy_options::recursive);
    manager_ = std::make_unique<Live2DManager>();
  }
  void TearDown() override {
    RemoveLayers(nullptr);
    manager_.reset();
    PicturesTest::TearDown();
  }

  // Frames of the layers (and the Live2D clock) with the cursor's input to the control list.
  static void Frames(int count, const live2d_input_t& input) {
    for (int i = 0; i < count; ++i) {
      UpdateLayers(1.0 / 30);
      const live2d_projection_scope_t projection;
      UpdateLive2DControls(1.0 / 30, input);
    }
  }

  std::unique_ptr<Live2DManager> manager_;
};

TEST_F(Live2DLayerTest, TheSampleFollowsTheCursorAndAnswersATouchOnItsHead) {
  CmdL2dStand("sample", 3, 0.0, 0);
  CL2DModel* model = FindL2DLayer("s_sample");
  ASSERT_NE(model, nullptr) << log;
  EXPECT_EQ(CmdL2dMotionMemo("tap", "s_sample"), "She tilts her head and smiles.");
  EXPECT_EQ(CmdL2dMotionMemo("nothing", "s_sample"), "");
  EXPECT_EQ(CmdL2dMotionMemo("tap", "NOBODY"), "");
  CmdL2dMotion("idle", "s_sample", 2);
  CmdL2dEyes(true, "s_sample");
  CmdL2dTouch("head", "tap", "", "s_sample");

  // The cursor at the top right: she looks that way (her head turns right and up).
  Frames(60, live2d_input_t{false, false, 1280.0f, 0.0f});
  EXPECT_GT(model->target_point()->x(), 0.5f);
  EXPECT_GT(model->target_point()->y(), 0.2f);

  float left = 0, top = 0, right = 0, bottom = 0;
  {
    const live2d_projection_scope_t projection;
    ASSERT_TRUE(model->HitAreaRect("head", &left, &top, &right, &bottom));
  }
  EXPECT_LT(left, 640.0f);
  EXPECT_GT(right, 640.0f);
  EXPECT_LT(bottom, 400.0f) << "her head is in the upper part of the screen";
  Frames(1, live2d_input_t{true, false, 640.0f, 700.0f});
  EXPECT_FALSE(model->IsMotionPlaying()) << "a click below her head";
  Frames(1, live2d_input_t{true, false, (left + right) / 2, (top + bottom) / 2});
  ASSERT_TRUE(model->IsMotionPlaying());
  EXPECT_STREQ(model->OneShotMotionName(), "tap");
}

// The title's gallery sees a model shown by `_l2d_layer` by its name, and the motions and
// expressions a model plays as "<model>_<name>", whichever layer shows it (a stand, a copy); a stand
// alone, a copy and a layer that does not exist mark nothing.
TEST_F(Live2DLayerTest, TheModelItsMotionsAndExpressionsAreMarkedSeenByTheModelsName) {
  struct gallery_t : ScenarioGallery {
    bool SetMeFlag(const char* name, bool save) override {
      EXPECT_TRUE(save);
      seen.emplace_back(name);
      return true;
    }
    std::vector<std::string> seen;
  } gallery;
  GallerySlot().Use(&gallery);
  const std::vector<std::string>& seen = gallery.seen;
  CmdL2dLayer("sample", "L", -1);
  ASSERT_NE(FindL2DLayer("L"), nullptr) << log;
  CmdL2dMotion("idle", "L", 2);
  CmdL2dExpress("smile", "");  // the last layer
  CmdL2dLayer("#L", "COPY", -1);
  ASSERT_NE(FindL2DLayer("COPY"), nullptr) << log;
  CmdL2dMotion("tap", "COPY", 1);
  CmdL2dStand("sample", 3, 0.0, 0);
  CmdL2dMotion("idle", "s_sample", 2);
  CmdL2dMotion("idle", "NOBODY", 2);
  CmdL2dExpress("smile", "NOBODY");
  GallerySlot().Use(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"sample", "sample_idle", "sample_smile", "sample_tap", "sample_idle"}));
}

TEST_F(Live2DLayerTest, SpeedZeroStopsTheLive2DClock) {
  FillPictureOperations();
  UseScriptFunctionSet();
  LuaState host;
  ASSERT_TRUE(host.Open());
  Frames(3, live2d_input_t{});
  const std::int64_t before = live2d::userTimeNow();
  EXPECT_GT(before, 0);
  const char* stop = "_l2d_speed(0)";
  ASSERT_TRUE(host.DoBuffer(stop, std::strlen(stop), "=test"));
  Frames(3, live2d_input_t{});
  EXPECT_EQ(live2d::userTimeNow(), before);
  const char* half = "_l2d_speed(0.5)";
  ASSERT_TRUE(host.DoBuffer(half, std::strlen(half), "=test"));
  Frames(3, live2d_input_t{});
  EXPECT_EQ(live2d::userTimeNow(), before + 50);
  SetScriptFunctionRegistrar(nullptr);
}

}  // namespace
