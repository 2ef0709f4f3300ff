// The sample character as the program's Live2D model draws it, headless through the gl backend: its
// settings file loaded from the built sample game, placed at the centre stand, idling on the
// manager's clock, drawn into the offscreen target and put on the screen with its alpha: opaque,
// half faded, and again after a device reset.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/files/file_roots.h"
#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/image_cache.h"
#include "live2d/app/live2d_manager.h"
#include "live2d/app/live2d_model.h"
#include "live2d/framework/l2d_random.h"
#include "render/gl_window.h"
#include "support/golden.h"

namespace {

constexpr int kStageWidth = 320, kStageHeight = 180;
constexpr D3DCOLOR kStageBackground = 0xFF406080u;

class Live2DModelRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kStageWidth, kStageHeight); }
  static void TearDownTestSuite() { gl_.close(); }
  void SetUp() override {
    sorvane::files::SetFileRoots({std::filesystem::path(SORVANE_BINARY_DIR) / "game", {}, {}});
    ClearImageCache();
    ScreenWidth = kStageWidth;
    ScreenHeight = kStageHeight;
    GameRect = RECT{0, 0, kStageWidth, kStageHeight};
    app_ = std::make_unique<D3DApplication>();
    ASSERT_TRUE(gl_.attach_device(*app_, false, &device_));
    D3D_SetViewport(D3DVIEWPORT9{0, 0, kStageWidth, kStageHeight, 0.0f, 1.0f});
    manager_ = std::make_unique<Live2DManager>();
    live2d::framework::seed_random(7);
    model_ = std::make_unique<CLive2DModel>();
    if (!model_->Load("model\\sample\\sample.model.json", 1)) GTEST_SKIP() << "the sample game was not built";
    // The centre stand of the scenario: 0.45 of the height down, scale 0.8.
    model_->x = kStageWidth / 2.0f;
    model_->y = kStageHeight * 0.45f;
    model_->scale_x = model_->scale_y = 0.8f;
    ASSERT_GE(model_->SetMotion("idle", 2), 0);
    for (int i = 0; i < 30; ++i) live2d_advance(1.0 / 30);
  }
  void TearDown() override {
    model_.reset();
    manager_.reset();
    app_.reset();
    ClearImageCache();
    sorvane::files::SetFileRoots({});
  }

  golden::image_t Draw() {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, kStageBackground, 1, 0);
    device_->SetRenderState(D3DRS_ZENABLE, FALSE);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    // The scenario's layer states: blending on, stage 0 the texture times the diffuse colour.
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    SetTextureTimesDiffuse(device_);
    device_->BeginScene();
    live2d_set_projection();
    model_->Draw();
    device_->EndScene();
    golden::image_t image;
    image.width = kStageWidth;
    image.height = kStageHeight;
    image.rgba = render_test::read_back_buffer(device_);
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
  }

  static inline render_test::gl_window_t gl_;
  std::unique_ptr<D3DApplication> app_;
  IDirect3DDevice9* device_ = nullptr;
  std::unique_ptr<Live2DManager> manager_;
  std::unique_ptr<CLive2DModel> model_;
};

TEST_F(Live2DModelRenderTest, TheSampleStandsOpaqueAndHalfFadedAndAgainAfterADeviceReset) {
  const golden::image_t opaque = Draw();
  EXPECT_TRUE(golden::matches_golden(opaque, "render/golden/live2d_model.png"));
  model_->setAlpha(0.5f);
  const golden::image_t faded = Draw();
  EXPECT_TRUE(golden::matches_golden(faded, "render/golden/live2d_model_half.png"));
  EXPECT_FALSE(live2d_render_targets_failed());
  model_->setAlpha(1);
  ASSERT_EQ(app_->Reset(), D3D_OK);
  EXPECT_TRUE(golden::matches_golden(Draw(), "render/golden/live2d_model.png")) << "the same after a reset";
}

}  // namespace
