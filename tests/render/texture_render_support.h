// The texture fixture over the gl backend drawn headless (SDL offscreen video, EGL on Mesa llvmpipe):
// a 64 × 64 back buffer cleared to black, point sampling, no lighting or depth test.
#pragma once

#include "device/texture_test_support.h"
#include "render/gl_window.h"

namespace texture_test {

class GlTextureEnv : public TextureEnv {
 protected:
  static constexpr int kSize = 64;

  static void SetUpTestSuite() { gl_.open(kSize, kSize); }
  static void TearDownTestSuite() { gl_.close(); }
  bool UseNullDevice() const override { return false; }

  void SetUp() override {
    TextureEnv::SetUp();
    IDirect3DDevice9* device = nullptr;
    std::string error;
    ASSERT_TRUE(gl_.make_device(true, &device, &error)) << error;
    ASSERT_EQ(app_->AttachDevice(device), D3D_OK);
    dev_ = device;
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    dev_->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev_->SetRenderState(D3DRS_ZENABLE, FALSE);
    dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    dev_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  }

  // The back buffer as RGBA rows.
  std::vector<std::uint8_t> Screen() {
    std::vector<std::uint8_t> rgba = render_test::read_back_buffer(dev_);
    EXPECT_FALSE(rgba.empty());
    return rgba;
  }
  Rgba ScreenAt(const std::vector<std::uint8_t>& screen, int x, int y) {
    Rgba p = PixelAt(screen, kSize, x, y);
    p.a = 255;
    return p;
  }

  static inline render_test::gl_window_t gl_;
  IDirect3DDevice9* dev_ = nullptr;
};

}  // namespace texture_test
