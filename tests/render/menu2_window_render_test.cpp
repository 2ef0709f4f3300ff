// A framed window with a blurred backdrop and a help balloon, drawn from the sample game's art on the
// gl backend, compared with a stored picture within a tolerance (see support/golden.h).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/files/file_roots.h"
#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/image_cache.h"
#include "device/texture/texture_settings.h"
#include "menu2/appearance/frame_appearance.h"
#include "menu2/balloon/balloon.h"
#include "menu2/scope/draw_state_scope.h"
#include "render/gl_window.h"
#include "support/golden.h"

namespace {

constexpr int kWindowWidth = 320;
constexpr int kWindowHeight = 200;

class Menu2WindowRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kWindowWidth, kWindowHeight); }
  static void TearDownTestSuite() { gl_.close(); }

  void SetUp() override {
    const std::filesystem::path game = std::filesystem::path(SORVANE_BINARY_DIR) / "game";
    ASSERT_TRUE(std::filesystem::exists(game / "bmp" / "balloon.png")) << "the sample game is not built";
    // The test's own folder: a test of this fixture running beside it deletes its own.
    char pattern[] = "/tmp/sorvane_menu2_render_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    user_ = pattern;
    sorvane::files::SetFileRoots({game, user_, user_});
    ClearImageCache();
    TextureLoadDivisor = 1;
    TextureMipLevels = 1;
    saved_scale_ = ScreenScale;
    saved_rect_ = GameRect;
    saved_text_ = GlobalTextSize;
    ScreenScale = 1.0;
    GameRect = RECT{0, 0, kWindowWidth, kWindowHeight};
    GlobalTextSize = 16;
    menu2::ForgetMainFrameData();
    app_ = std::make_unique<D3DApplication>();
    IDirect3DDevice9* device = nullptr;
    ASSERT_TRUE(gl_.attach_device(*app_, true, &device));
    dev_ = device;
  }
  void TearDown() override {
    CBalloon::ClearList();
    app_.reset();
    menu2::ForgetMainFrameData();
    ClearImageCache();
    ScreenScale = saved_scale_;
    GameRect = saved_rect_;
    GlobalTextSize = saved_text_;
    sorvane::files::SetFileRoots({});
    std::filesystem::remove_all(user_);
  }

  // Diagonal colour bands, so the blur behind the window shows.
  void DrawBackground() {
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF305070, 1.0f, 0);
    menu2::draw_state_scope_t scope(false);
    const D3DCOLOR bands[] = {0xFFE0A040, 0xFF40A0E0, 0xFFE0E0E0, 0xFF60C060};
    for (int i = 0; i < 16; ++i) {
      const RECT r{i * 20, 0, i * 20 + 10, kWindowHeight};
      D3D_ColorFillRect(r, bands[i % 4]);
    }
  }

  std::vector<std::uint8_t> Screen() {
    std::vector<std::uint8_t> rgba = render_test::read_back_buffer(dev_);
    EXPECT_EQ(rgba.size(), static_cast<std::size_t>(kWindowWidth) * kWindowHeight * 4);
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return rgba;
  }

  static inline render_test::gl_window_t gl_;
  std::unique_ptr<D3DApplication> app_;
  IDirect3DDevice9* dev_ = nullptr;
  std::filesystem::path user_;
  double saved_scale_ = 1.0;
  RECT saved_rect_{};
  int saved_text_ = 25;
};

TEST_F(Menu2WindowRender, FramedWindowWithBalloonMatchesTheStoredPicture) {
  auto frame = menu2::CStandardFrameAppearance::Make(150, 90);
  frame->SetScale(1.0f);
  frame->backdrop = true;
  frame->Update();
  menu2::SDrawParam param;
  param.x = 40, param.y = 60;
  {
    // The first backdrop only builds the shared texture.
    DrawBackground();
    menu2::draw_state_scope_t scope(false);
    frame->Draw(param);
  }
  DrawBackground();
  {
    menu2::draw_state_scope_t scope(false);
    frame->Draw(param);
  }
  balloon_ptr balloon(CBalloon::CreateText(200, 110, "Menu/balloon"));
  ASSERT_TRUE(balloon);
  balloon->Draw();

  const std::vector<std::uint8_t> screen = Screen();
  // Glyph edges move a little between font renderer versions: a channel may be off by 40 on 1% of
  // the pixels.
  EXPECT_TRUE(golden::matches_golden(golden::image_t{kWindowWidth, kWindowHeight, screen},
                                     "render/golden/menu2_framed_window.png", golden::tolerance_t{40, 0.01}));
  // Probes: the frame's gold line, the blurred backdrop darkened inside the window, the balloon's white.
  auto at = [&](int x, int y, int c) { return int(screen[(y * kWindowWidth + x) * 4 + c]); };
  EXPECT_GT(at(40 - 8, 100, 0), 150);  // gold line 8 px left of the client area (red high)
  EXPECT_LT(at(40 - 8, 100, 2), 150);  // ... blue low
  EXPECT_GT(at(balloon->rect.left + 20, balloon->rect.top + 8, 1), 200);
}

}  // namespace
