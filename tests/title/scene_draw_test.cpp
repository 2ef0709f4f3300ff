// Drawing the whole title scene on the null device: where the buttons land and how the letterbox
// around the game's area is cleared.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"
#include "platform/d3d9/null_backend.h"
#include "title/title_button.h"
#include "title/title_screen.h"
#include "title/title_view.h"

namespace {

// The null backend, noting the render target of every draw and every clear with its values.
class TargetNotingBackend final : public d3d9::NullBackend {
 public:
  // The target is kept as a bare pointer without a reference, since it is only compared with the
  // back buffer's address.
  struct clear_t {
    IDirect3DSurface9* target;
    DWORD flags;
    D3DCOLOR colour;
    float depth;
  };
  // Nothing is really cleared. The rectangle arguments are ignored, so the test says nothing about
  // which part of the target a clear covers.
  HRESULT Clear(d3d9::DeviceState& state, DWORD, const D3DRECT*, DWORD flags, D3DCOLOR colour, float depth,
                DWORD) override {
    clears.push_back({state.render_target.get(), flags, colour, depth});
    return D3D_OK;
  }
  HRESULT Draw(d3d9::DeviceState& state, const d3d9::DrawCall&) override {
    draw_targets.push_back(state.render_target.get());
    return D3D_OK;
  }
  std::vector<clear_t> clears;
  std::vector<IDirect3DSurface9*> draw_targets;
};

// The scene reads its geometry and view from globals, so SetUp saves the geometry before changing
// it and TearDown puts it back for the tests that follow.
class TitleSceneDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_rect_ = GameRect;
    saved_width_ = ScreenWidth;
    saved_height_ = ScreenHeight;
    saved_scale_ = ScreenScale;
    ScreenWidth = 1280;
    ScreenHeight = 800;
    ScreenScale = 1.0;
    auto backend = std::make_unique<TargetNotingBackend>();
    // Taken before the move below, which leaves the unique_ptr empty. The device owns the backend
    // from then on, and this pointer only looks into it.
    backend_ = backend.get();
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 1280;
    pp.BackBufferHeight = 800;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    // The letterbox clear includes the depth buffer, and Direct3D refuses a depth clear when no
    // depth surface is attached.
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    ASSERT_EQ(app_.CreateDevice(std::move(backend), pp), D3D_OK);
    // One button with a look of its own (no picture file: drawn untextured).
    title::TitleButton button;
    button.imageNames = {"start", "", ""};
    button.rect = {100, 140, 200, 180};
    button.sourceRects = {title::Rect{0, 0, 100, 40}, title::Rect{0, 0, 100, 40}, title::Rect{0, 0, 100, 40}};
    TitleState().view = std::make_unique<title::TitleView>();
    TitleState().view->Add({button});
  }
  void TearDown() override {
    // The view goes here, while app_ and its device still exist; the fixture's members are
    // destroyed only after TearDown.
    TitleState().view.reset();
    GameRect = saved_rect_;
    ScreenWidth = saved_width_;
    ScreenHeight = saved_height_;
    ScreenScale = saved_scale_;
  }

  D3DApplication app_;
  TargetNotingBackend* backend_ = nullptr;
  RECT saved_rect_{};
  int saved_width_ = 0, saved_height_ = 0;
  double saved_scale_ = 1.0;
};

TEST_F(TitleSceneDrawTest, TheSceneLandsOnTheBackBufferAndALetterboxIsClearedToBlackAndFarDepth) {
  struct row_t {
    const char* what;
    RECT area;
    bool letterboxed;
  };
  // On the 1280x800 screen the second area leaves bands of 40 rows above and below, and the third
  // leaves 16 columns at each side.
  const row_t rows[] = {
      {"the game's area fills the screen", RECT{0, 0, 1280, 800}, false},
      {"bands above and below", RECT{0, 40, 1280, 760}, true},
      {"bands at the sides", RECT{16, 0, 1264, 800}, true},
  };
  IDirect3DDevice9* d = app_.device;
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  IDirect3DTexture9* capture = nullptr;
  ASSERT_EQ(d->CreateTexture(1280, 800, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &capture, nullptr),
            D3D_OK);
  IDirect3DSurface9* captured = nullptr;
  ASSERT_EQ(capture->GetSurfaceLevel(0, &captured), D3D_OK);
  for (const row_t& row : rows) {
    SCOPED_TRACE(row.what);
    GameRect = row.area;
    // An earlier capture left its own target bound.
    ASSERT_EQ(d->SetRenderTarget(0, captured), D3D_OK);
    // One backend serves all the rows, so its notes are emptied before each draw; otherwise the
    // clear of the second row would be counted again in the third.
    backend_->clears.clear();
    backend_->draw_targets.clear();

    DrawTitleScene();

    // Without this check a scene that draws nothing would pass, as the loop below would have no
    // target to compare.
    ASSERT_FALSE(backend_->draw_targets.empty());
    for (IDirect3DSurface9* target : backend_->draw_targets) EXPECT_EQ(target, back) << "the button on the screen";
    if (!row.letterboxed) {
      EXPECT_TRUE(backend_->clears.empty());
      continue;
    }
    // Colour and depth have to be cleared by a single call, with opaque black and 1.0, the far end
    // of the depth range.
    ASSERT_EQ(backend_->clears.size(), 1u);
    const TargetNotingBackend::clear_t& clear = backend_->clears.front();
    EXPECT_EQ(clear.target, back);
    EXPECT_EQ(clear.flags, static_cast<DWORD>(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
    EXPECT_EQ(clear.colour, 0xFF000000u);
    EXPECT_EQ(clear.depth, 1.0f);
  }
  // GetSurfaceLevel, CreateTexture and GetBackBuffer each handed over a reference, which is given
  // back here.
  captured->Release();
  capture->Release();
  back->Release();
}

}  // namespace
