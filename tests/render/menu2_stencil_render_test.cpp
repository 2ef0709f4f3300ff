// The widget root's group masks on the gl backend: a group behind draws nothing where a group in
// front of it has pixels, although it is drawn first (read back from the screen).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/d3d/d3d_application.h"
#include "menu2/widget/widgets.h"
#include "render/gl_window.h"

namespace {

constexpr int kStencilSize = 64;

class FillWidget : public menu2::CWidget {
 public:
  FillWidget(RECT area, D3DCOLOR colour) : area_(area), colour_(colour) {}
  void Draw(bool) override { D3D_ColorFillRect(area_, colour_); }
  std::uint32_t Update(const menu2::SInputEvent&, std::uint32_t state) override { return state; }

 private:
  RECT area_;
  D3DCOLOR colour_;
};

class Menu2StencilRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kStencilSize, kStencilSize); }
  static void TearDownTestSuite() { gl_.close(); }
  void SetUp() override {
    app_ = std::make_unique<D3DApplication>();
    IDirect3DDevice9* device = nullptr;
    ASSERT_TRUE(gl_.attach_device(*app_, true, &device));
    dev_ = device;
    menu2::CWidgets::Root().stencil = 0;  // probe this device
  }
  void TearDown() override {
    menu2::CWidgets::Root().stencil = 0;
    app_.reset();
  }

  static inline render_test::gl_window_t gl_;
  std::unique_ptr<D3DApplication> app_;
  IDirect3DDevice9* dev_ = nullptr;
};

TEST_F(Menu2StencilRender, GroupsBehindAreMaskedByTheGroupsInFront) {
  auto& root = menu2::CWidgets::Root();
  auto back = std::make_shared<FillWidget>(RECT{0, 0, kStencilSize, kStencilSize}, 0xFFFF0000);
  auto middle = std::make_shared<FillWidget>(RECT{0, 0, 32, kStencilSize}, 0xFF00FF00);
  root.BringToFront(middle.get());
  auto front = std::make_shared<FillWidget>(RECT{16, 16, 48, 48}, 0x800000FF);  // half-transparent blue
  root.BringToFront(front.get());
  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
  root.Draw();
  root.AdvanceDrawStamp();
  ASSERT_EQ(root.stencil, 1);
  ASSERT_EQ(root.stencilMax, 255);
  const auto screen = render_test::read_back_buffer(dev_);
  ASSERT_EQ(screen.size(), static_cast<std::size_t>(kStencilSize) * kStencilSize * 4);
  auto at = [&](int x, int y) {
    const std::uint8_t* p = &screen[(static_cast<std::size_t>(y) * kStencilSize + x) * 4];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  struct Probe {
    int x, y;
    std::vector<int> rgb;
  };
  const Probe probes[] = {
      {56, 4, {255, 0, 0}},   // only the back group
      {4, 40, {0, 255, 0}},   // the middle group, the back one masked out
      {24, 24, {0, 0, 128}},  // under the front group: nothing behind it was drawn
      {40, 40, {0, 0, 128}},
  };
  for (const Probe& p : probes) {
    const auto rgb = at(p.x, p.y);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(rgb[c], p.rgb[c], 2) << p.x << "," << p.y << " channel " << c;
  }
  // Nothing of the masks is left in the stencil buffer for the next drawing.
  DWORD enabled = 1;
  dev_->GetRenderState(D3DRS_STENCILENABLE, &enabled);
  EXPECT_EQ(enabled, 0u);
}

}  // namespace
