// A Live2D clipping mask drawn headless through the gl backend into an A8 target, as the program
// makes it: a dark, half-transparent clip mesh clips a white mesh, which shows at the clip mesh's
// alpha where the two meet and not at all outside it, whatever the clip mesh's colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "l2dc/model_source.h"
#include "l2dc/model_writer.h"
#include "live2d/live2d.h"
#include "live2d/model/alive2d_model.h"
#include "platform/d3d9/device.h"
#include "platform/d3dx9_math.h"
#include "render/gl_window.h"

namespace {

constexpr int kMaskScreenSize = 64;
constexpr int kMaskGrey = 0x80;
// The clip mesh's texel (texture column 0) and the clipped mesh's (column 1).
constexpr int kMaskDark = 0x20, kMaskClipAlpha = 0x80;

// On a canvas of 256: the clip mesh covers the left half, the clipped mesh a band across the middle.
constexpr const char* kMaskModel = R"(version 11
canvas 256 256
part PARTS_01
mesh M_CLIP DST_BASE 0
  order 500
  triangles 0 1 2 1 3 2
  uv 0.25 0.5 0.25 0.5 0.25 0.5 0.25 0.5
  shape 0 0 128 0 0 256 128 256
end
mesh M_CLIPPED DST_BASE 0
  order 510
  clip M_CLIP
  triangles 0 1 2 1 3 2
  uv 0.75 0.5 0.75 0.5 0.75 0.5 0.75 0.5
  shape 0 64 256 64 0 192 256 192
end
)";

class Live2DMaskRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kMaskScreenSize, kMaskScreenSize); }
  static void TearDownTestSuite() { gl_.close(); }

  void SetUp() override {
    app_ = std::make_unique<D3DApplication>();
    ASSERT_TRUE(gl_.attach_device(*app_, false, &device_));
    live2d::Live2D::init();
    live2d::Live2DModelD3D::setDevice(device_);
    ASSERT_EQ(device_->CreateTexture(kMaskScreenSize, kMaskScreenSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8,
                                     D3DPOOL_DEFAULT, &mask_, nullptr),
              D3D_OK);
    mask_->GetSurfaceLevel(0, &mask_surface_);
    live2d::Live2DModelD3D::setMaskTexture(mask_);
    live2d::Live2DModelD3D::setMaskSurface(mask_surface_);
    ASSERT_EQ(device_->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_, nullptr), D3D_OK);
    const std::uint8_t texels[8] = {kMaskDark, kMaskDark, kMaskDark, kMaskClipAlpha, 0xFF, 0xFF, 0xFF, 0xFF};
    const RECT all{0, 0, 2, 1};
    ASSERT_EQ(WriteTextureRGBA(texture_, all, texels, 8), D3D_OK);
    l2dc::model_t source;
    std::string error;
    ASSERT_TRUE(l2dc::parse_model_source(kMaskModel, source, error)) << error;
    const std::vector<std::uint8_t> bytes = l2dc::write_model(source);
    model_ = live2d::Live2DModelD3D::loadModel(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_NE(model_, nullptr);
    model_->setTexture(0, texture_);
  }

  void TearDown() override {
    delete model_;
    if (texture_) texture_->Release();
    if (mask_surface_) mask_surface_->Release();
    if (mask_) mask_->Release();
    if (app_) live2d::Live2D::dispose();
    app_.reset();
  }

  // The back buffer after the model is drawn over grey with its canvas fitted to the screen.
  std::vector<std::uint8_t> Draw() {
    model_->update();
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(0xFF, kMaskGrey, kMaskGrey, kMaskGrey), 1, 0);
    device_->SetRenderState(D3DRS_ZENABLE, FALSE);
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    D3DXMATRIX identity, projection;
    D3DXMatrixIdentity(&identity);
    D3DXMatrixOrthoOffCenterLH(&projection, 0, 256, 256, 0, -1, 1);
    device_->SetTransform(D3DTS_WORLD, &identity);
    device_->SetTransform(D3DTS_VIEW, &identity);
    device_->SetTransform(D3DTS_PROJECTION, &projection);
    device_->BeginScene();
    model_->draw();
    device_->EndScene();
    return render_test::read_back_buffer(device_);
  }

  static inline render_test::gl_window_t gl_;
  std::unique_ptr<D3DApplication> app_;
  IDirect3DDevice9* device_ = nullptr;
  IDirect3DTexture9* mask_ = nullptr;
  IDirect3DSurface9* mask_surface_ = nullptr;
  IDirect3DTexture9* texture_ = nullptr;
  live2d::Live2DModelD3D* model_ = nullptr;
};

TEST_F(Live2DMaskRenderTest, ADarkHalfTransparentClipMeshShowsTheClippedMeshAtItsAlpha) {
  const std::vector<std::uint8_t> image = Draw();
  const auto red = [&](int x, int y) {
    return static_cast<int>(image[(static_cast<std::size_t>(y) * kMaskScreenSize + x) * 4]);
  };
  // The clip mesh drawn as itself (premultiplied, ONE / INVSRCALPHA) over the grey, then the white
  // mesh over that at the mask's alpha: the clip mesh's alpha, not its dark colour.
  const double a = kMaskClipAlpha / 255.0;
  const double clip_over_grey = kMaskDark * a + kMaskGrey * (1 - a);
  const double clipped = 255 * a + clip_over_grey * (1 - a);
  struct Probe {
    const char* where;
    int x, y;
    double red;
  };
  const Probe probes[] = {
      {"the clip mesh alone", 16, 8, clip_over_grey},
      {"the clipped mesh inside the clip mesh", 16, 32, clipped},
      {"the clipped mesh outside the clip mesh", 48, 32, kMaskGrey},
      {"neither", 48, 8, kMaskGrey},
  };
  for (const Probe& p : probes) EXPECT_NEAR(red(p.x, p.y), p.red, 3) << p.where;
}

}  // namespace
