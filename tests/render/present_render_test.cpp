// The present: the back buffer shown in the window, turned over (the window's first row is its
// bottom), and the device's state as it was for the draws after it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3d9/device.h"
#include "render/gl_window.h"

namespace {

// Not square, so that a present which swapped the axes shows.
constexpr int kWidth = 48, kHeight = 32;

struct TVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
};
constexpr DWORD kTVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

class PresentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kWidth, kHeight); }
  static void TearDownTestSuite() { gl_.close(); }

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(gl_.make_device(true, &dev_, &error)) << error;
    dev_->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev_->SetRenderState(D3DRS_ZENABLE, FALSE);
  }
  void TearDown() override {
    if (dev_) {
      EXPECT_EQ(dev_->Release(), 0u);
    }
  }

  // A screen-space quad over the pixels l..r-1, t..b-1.
  void Quad(float l, float t, float r, float b, D3DCOLOR color, float z = 0.5f) {
    const TVertex q[4] = {{l - 0.5f, t - 0.5f, z, 1, color},
                          {r - 0.5f, t - 0.5f, z, 1, color},
                          {l - 0.5f, b - 0.5f, z, 1, color},
                          {r - 0.5f, b - 0.5f, z, 1, color}};
    dev_->SetFVF(kTVertexFvf);
    ASSERT_EQ(dev_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(TVertex)), D3D_OK);
  }

  // Fills the back buffer with a picture whose every pixel is told apart by its place.
  void DrawPositions() {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const D3DRECT r{x, y, x + 1, y + 1};
        dev_->Clear(1, &r, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, x * 5, y * 7, 200), 1.0f, 0);
      }
  }

  // The window's pixels as RGBA rows, its first row (the bottom) first.
  static std::vector<std::uint8_t> ReadWindow() {
    using BindFramebuffer = void (*)(unsigned, unsigned);
    using ReadPixels = void (*)(int, int, int, int, unsigned, unsigned, void*);
    auto bind = reinterpret_cast<BindFramebuffer>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    auto read = reinterpret_cast<ReadPixels>(SDL_GL_GetProcAddress("glReadPixels"));
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    constexpr unsigned kReadFramebuffer = 0x8CA8, kRgba = 0x1908, kUnsignedByte = 0x1401;
    bind(kReadFramebuffer, 0);
    read(0, 0, kWidth, kHeight, kRgba, kUnsignedByte, rgba.data());
    return rgba;
  }

  static render_test::gl_window_t gl_;
  IDirect3DDevice9* dev_ = nullptr;
};

render_test::gl_window_t PresentTest::gl_;

TEST_F(PresentTest, TheWindowShowsTheBackBufferTurnedOver) {
  DrawPositions();
  ASSERT_EQ(dev_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  const std::vector<std::uint8_t> window = ReadWindow();
  int wrong = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Back-buffer row y is window row kHeight - 1 - y.
      const std::uint8_t* p = &window[(static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4];
      if (p[0] != x * 5 || p[1] != y * 7 || p[2] != 200) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

// The present draws with its own state; the draws after it see the device's again: blending, the
// scissor rectangle, the depth test and the viewport as set before the present.
TEST_F(PresentTest, DrawsAfterAPresentKeepTheDeviceState) {
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 0.5f, 0);
  dev_->SetRenderState(D3DRS_ZENABLE, TRUE);
  dev_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  dev_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  const RECT scissor{4, 4, 20, 16};
  dev_->SetScissorRect(&scissor);
  dev_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
  Quad(0, 0, kWidth, kHeight, D3DCOLOR_ARGB(0x80, 255, 0, 0), 0.25f);  // before the present: half red
  ASSERT_EQ(dev_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  Quad(0, 0, kWidth, kHeight, D3DCOLOR_ARGB(0x80, 0, 0, 255), 0.25f);  // after it: half blue over
  Quad(0, 0, kWidth, kHeight, 0xFF00FF00u, 0.75f);                     // behind the cleared depth: unseen
  std::vector<std::uint8_t> rgba;
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(dev_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  ASSERT_EQ(dev_->ReadPixelsRGBA(back, &rgba), D3D_OK);
  back->Release();
  auto at = [&](int x, int y) { return &rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4]; };
  // Inside the scissor: red at half, then blue at half over it.
  const std::uint8_t* inside = at(10, 10);
  EXPECT_NEAR(inside[0], 64, 2);
  EXPECT_EQ(inside[1], 0);
  EXPECT_NEAR(inside[2], 128, 2);
  // Outside it, nothing was drawn.
  for (const auto& [x, y] : {std::pair{2, 2}, std::pair{30, 10}, std::pair{10, 20}}) {
    const std::uint8_t* p = at(x, y);
    EXPECT_EQ(p[0] + p[1] + p[2], 0) << x << "," << y;
  }
}

}  // namespace
