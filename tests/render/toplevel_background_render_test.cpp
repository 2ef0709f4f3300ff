// The picture the top-level menus stand over, on the gl backend: the screen's five faint layers
// composed once and copied each frame into the viewport, and the same picture again after device
// resets.
#include "render/texture_render_support.h"
#include "system/toplevel_background.h"

namespace texture_test {
namespace {

class ToplevelBackgroundRenderTest : public GlTextureEnv {
 protected:
  void TearDown() override {
    picture_.reset();
    GlTextureEnv::TearDown();
  }
  // A frame of the menus' backdrop alone.
  std::vector<std::uint8_t> Shown() {
    ClearToBlack();
    picture_->Draw();
    return Screen();
  }
  static int Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int n = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
    return n + static_cast<int>(std::max(a.size(), b.size()) - std::min(a.size(), b.size()));
  }
  std::shared_ptr<toplevel_background_t> picture_;
};

TEST_F(ToplevelBackgroundRenderTest, ThePictureStaysTheSameThroughDeviceResets) {
  // A white screen with a red band on the left.
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
  const D3DRECT band{0, 0, 24, kSize};
  dev_->Clear(1, &band, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
  picture_ = toplevel_background_t::Capture(1.5);
  ASSERT_TRUE(picture_);
  const std::vector<std::uint8_t> before = Shown();
  // Five layers of alpha 32 over black keep 1 - (223 / 255)^5 of the colour.
  EXPECT_NEAR(ScreenAt(before, 48, 32).g, 124, 3);
  EXPECT_NEAR(ScreenAt(before, 8, 32).r, 124, 3);
  EXPECT_LE(ScreenAt(before, 8, 32).g, 3);
  // Twice: a kept picture serves one reset, so it is kept again once it is back.
  for (int reset = 1; reset <= 2; ++reset) {
    ASSERT_EQ(app_->Reset(), D3D_OK);
    EXPECT_EQ(Differing(Shown(), before), 0) << "after reset " << reset;
  }
}

TEST_F(ToplevelBackgroundRenderTest, ThePictureFillsOnlyTheViewport) {
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
  picture_ = toplevel_background_t::Capture(1.5);
  ASSERT_TRUE(picture_);
  ClearToBlack();
  const D3DVIEWPORT9 inner{16, 8, 32, 40, 0.0f, 1.0f};
  ASSERT_EQ(dev_->SetViewport(&inner), D3D_OK);
  picture_->Draw();
  const std::vector<std::uint8_t> screen = Screen();
  EXPECT_NEAR(ScreenAt(screen, 16, 8).g, 124, 3);
  EXPECT_NEAR(ScreenAt(screen, 47, 47).g, 124, 3);
  for (const auto& [x, y] : {std::pair{15, 20}, {48, 20}, {30, 7}, {30, 48}})
    EXPECT_EQ(ScreenAt(screen, x, y), (Rgba{0, 0, 0, 255})) << x << ", " << y;
}

}  // namespace
}  // namespace texture_test
