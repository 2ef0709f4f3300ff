// The direction arrow and the operation guide on the gl backend, compared with stored pictures
// (support/golden.h): the arrow drawn by the battle layer's passes (only pass 7 draws it) over a
// grey floor quad that it stands in front of, and the guide table of the sample game's texts over
// a striped backdrop that its blur softens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

#include "app/files/file_roots.h"
#include "app/shell/screen_geometry.h"
#include "battle/interface/arrow.h"
#include "battle/interface/battle_interface.h"
#include "battle/interface/manual_draw.h"
#include "battle/interface_fixture.h"
#include "battle/puppet/layer_passes.h"
#include "battle/text/bt_text.h"
#include "core/scene/camera_3d.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/image_cache.h"
#include "render/gl_window.h"
#include "render/sample_files.h"
#include "support/golden.h"
#include "vlib/file_source.h"

namespace arrow_guide_render {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class ArrowGuideRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kWidth, kHeight); }
  static void TearDownTestSuite() { gl_.close(); }

  void SetUp() override {
    ASSERT_TRUE(files_.open("sorvane_arrow_guide_render", "data/btText.dat")) << "the sample game is not built";
    sorvane::battle::bt_text_reset();
    ClearImageCache();
    geometry_.set(kWidth, kHeight, true);
    app_ = std::make_unique<D3DApplication>();
    IDirect3DDevice9* device = nullptr;
    ASSERT_TRUE(gl_.attach_device(*app_, true, &device));
    dev_ = device;
  }
  void TearDown() override {
    app_.reset();
    sorvane::battle::bt_text_reset();
    ClearImageCache();
    geometry_.restore();
    files_.close();
  }

  golden::image_t screen() {
    std::vector<std::uint8_t> pixels = render_test::read_back_buffer(dev_);
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return golden::image_t{kWidth, kHeight, pixels};
  }

  static inline render_test::gl_window_t gl_;
  render_test::sample_files_t files_;
  std::unique_ptr<D3DApplication> app_;
  IDirect3DDevice9* dev_ = nullptr;
  render_test::screen_geometry_t geometry_;
};

struct floor_vertex_t {
  float x, y, z;
  D3DCOLOR colour;
};

TEST_F(ArrowGuideRender, TheArrowInTheLastPassOverTheFloor) {
  sorvane::core::core_t core;
  interface_test::test_layer_t layer;
  interface_test::test_scope_t scripts;
  sorvane::Interface::battle_interface_t ui{core, layer, scripts, nullptr};
  sorvane::core::camera_3d_t& camera = layer.camera();
  camera.set_viewport(D3DVIEWPORT9{0, 0, kWidth, kHeight, 0.0f, 1.0f});
  camera.set_camera_eye_fill({0.0f, 0.0f, 0.0f}, 0.0f);
  camera.step(0.0);

  std::shared_ptr<sorvane::Interface::arrow_t> arrow = ui.arrow({-5.0f, 0.0f, -2.0f}, {5.0f, 0.0f, 3.0f}, 3.75f);
  ASSERT_NE(arrow, nullptr);

  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF304050, 1.0f, 0);
  dev_->SetViewport(&camera.viewport());
  dev_->SetTransform(D3DTS_VIEW, &camera.view());
  dev_->SetTransform(D3DTS_PROJECTION, &camera.projection());
  // A floor that writes depth above the arrow's tail: the arrow clears depth and shows over it.
  {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    dev_->SetTransform(D3DTS_WORLD, &identity);
    dev_->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    dev_->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    dev_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev_->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev_->SetTexture(0, nullptr);
    dev_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    const floor_vertex_t floor[4] = {{-30.0f, 1.0f, -30.0f, 0xFF808080},
                                     {30.0f, 1.0f, -30.0f, 0xFF808080},
                                     {30.0f, 1.0f, 30.0f, 0xFF606060},
                                     {-30.0f, 1.0f, 30.0f, 0xFF606060}};
    dev_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, floor, sizeof(floor_vertex_t));
  }
  sorvane::puppet::draw_layer_passes(ui.impl->figures);
  EXPECT_TRUE(golden::matches_golden(screen(), "render/golden/battle_arrow.png", golden::tolerance_t{24, 0.002}));
}

TEST_F(ArrowGuideRender, TheGuideTableOfTheSampleTexts) {
  // Stripes behind the table, so that its backdrop blur shows.
  const auto backdrop = [&] {
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF203040, 1.0f, 0);
    for (LONG x = 0; x < kWidth; x += 80) {
      const D3DRECT stripe{x, 0, x + 40, kHeight};
      dev_->Clear(1, &stripe, D3DCLEAR_TARGET, 0xFFC08040, 1.0f, 0);
    }
  };
  sorvane::Interface::manual_draw_t table(std::numeric_limits<float>::quiet_NaN(), 0.0);
  backdrop();
  table.draw();  // the first draw builds the blur's texture
  backdrop();
  table.draw();
  EXPECT_TRUE(golden::matches_golden(screen(), "render/golden/battle_guide.png", golden::tolerance_t{24, 0.004}));
}

}  // namespace arrow_guide_render
