// Camp screens drawn on the gl backend over the sample title's picture: a screen of three rows, and
// the flash a quarter second after it started, each compared with a stored picture within a
// tolerance (see support/golden.h).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/files/path_table.h"
#include "app/shell/screen_geometry.h"
#include "camp/facilitator.h"
#include "camp/makers.h"
#include "camp/menu_node.h"
#include "camp/solid_flash.h"
#include "camp/system.h"
#include "core/pre_shared.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/d3d_texture.h"
#include "menu2/appearance/frame_images.h"
#include "menu2/widget/widgets.h"
#include "render/gl_window.h"
#include "render/sample_game_render_test.h"
#include "support/golden.h"

namespace {

using sorvane::camp::menu_node_t;
using sorvane::camp::system_t;

// A screen of three commands at the left of the screen.
class three_rows_t : public menu_node_t {
 public:
  three_rows_t(system_t& system, const chain_t& chain) : menu_node_t(system, chain) { rebuild(); }
  void rebuild() override {
    open_plain_menu(25, sorvane::camp::screen_point_t{120, 160}, [](sorvane::widget::menu::menu_t& m) {
      m.add_item("Belongings", any::CAny(std::int64_t{47}), 0xFFFFFFFF);
      m.add_item("Shop", any::CAny(std::int64_t{59}), 0xFFFFFF00);
      m.add_item("Leave", any::CAny(std::int64_t{57}), 0xFF808080);
    });
  }
  void on_decide(menu2::CMenu2Item*, const any::CAny&, sorvane::inputter::state_t&, bool) override {}
};

class test_facility_t : public sorvane::camp::facilitator_t {
 public:
  void start(system_t& system) override {
    sorvane::pre_shared::make_shared<three_rows_t>(system, sorvane::camp::node_t::chain_t{});
  }
};

// The sample game's window, with the screen's size and scale set for it (1:1 with the virtual screen).
class CampRender : public render_test::sample_game_render_test_t {
 protected:
  void SetUp() override {
    sample_game_render_test_t::SetUp();
    saved_ = {ScreenScale, GameRect, ScreenWidth, ScreenHeight};
    ScreenScale = 1.0;
    GameRect = RECT{0, 0, kWidth, kHeight};
    ScreenWidth = kWidth;
    ScreenHeight = kHeight;
    menu2::ForgetMainFrameData();
    dev_ = device_;
  }
  void TearDown() override {
    system_.reset();
    menu2::ForgetMainFrameData();
    ScreenScale = saved_.scale;
    GameRect = saved_.rect;
    ScreenWidth = saved_.width;
    ScreenHeight = saved_.height;
    sample_game_render_test_t::TearDown();
  }

  // The title's picture over the whole screen, then the camp with its first screen.
  void draw_camp() {
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    D3DTexture* title = nullptr;
    ASSERT_EQ(LoadTexture(MakeFilePath(18, "title\\%s", "bg").c_str(), &title), D3D_OK);
    const QuadRect whole{0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)};
    ASSERT_EQ(D3DTexture::DrawQuad(title, &whole, nullptr, 0xFFFFFFFFu), D3D_OK);
    title->Release();
    system_ = sorvane::camp::make_system({nullptr, std::make_shared<test_facility_t>()});
    ASSERT_TRUE(system_->has_live_nodes());
    system_->draw();
    menu2::CWidgets::Root().Draw();
  }

  std::vector<std::uint8_t> screen() {
    std::vector<std::uint8_t> pixels = render_test::read_back_buffer(dev_);
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
  }

  struct geometry_t {
    double scale;
    RECT rect;
    int width, height;
  } saved_{};
  IDirect3DDevice9* dev_ = nullptr;
  std::shared_ptr<system_t> system_;
};

TEST_F(CampRender, AThreeRowScreenOverTheTitleMatchesTheStoredPicture) {
  draw_camp();
  // Glyph edges may move a little between font renderer versions; an icon may not come or go.
  EXPECT_TRUE(golden::matches_golden(golden::image_t{kWidth, kHeight, screen()}, "render/golden/camp_screen.png",
                                     golden::kSmallIcons));
}

TEST_F(CampRender, TheFlashAtAQuarterSecondMatchesTheStoredPicture) {
  draw_camp();
  std::weak_ptr<sorvane::camp::solid_flash_t> flash =
      sorvane::pre_shared::make_shared<sorvane::camp::solid_flash_t>(*system_, 0);
  sorvane::advancer::step_t step;
  step.dt = 0.25;
  step.running = true;
  flash.lock()->advance(step);
  flash.lock()->draw_toplevel();
  const std::vector<std::uint8_t> pixels = screen();
  EXPECT_TRUE(golden::matches_golden(golden::image_t{kWidth, kHeight, pixels}, "render/golden/camp_flash.png",
                                     golden::kSmallIcons));
  // Half white over the picture: no pixel darker than half grey.
  for (std::size_t i = 0; i < pixels.size(); i += 4) ASSERT_GE(pixels[i], 126) << "pixel " << i / 4;
}

}  // namespace
