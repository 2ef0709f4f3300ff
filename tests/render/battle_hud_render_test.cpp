// The battle's head-up display overlays on the gl backend, drawn from the sample game's pictures
// and tables through the cockpit of a battle interface: three lines of the rising log strip and
// the kind-2 scope over the blinking alert, compared with a stored picture (support/golden.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/files/file_roots.h"
#include "app/shell/screen_geometry.h"
#include "battle/interface/alert.h"
#include "battle/interface/cockpit.h"
#include "battle/interface/scope.h"
#include "battle/interface_fixture.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/image_cache.h"
#include "device/texture/texture_settings.h"
#include "menu2/scope/draw_state_scope.h"
#include "render/gl_window.h"
#include "render/sample_files.h"
#include "support/golden.h"
#include "vlib/file_source.h"
#include "widget/image/image_table.h"

namespace {

constexpr int kHudWidth = 1280;
constexpr int kHudHeight = 720;

class BattleHudRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kHudWidth, kHudHeight); }
  static void TearDownTestSuite() { gl_.close(); }

  void SetUp() override {
    ASSERT_TRUE(files_.open("sorvane_battle_hud_render", "bmp/battle/hole.png")) << "the sample game is not built";
    sorvane::widget::unload_image_tables();
    ClearImageCache();
    TextureLoadDivisor = 1;
    TextureMipLevels = 1;
    geometry_.set(kHudWidth, kHudHeight, false);
    app_ = std::make_unique<D3DApplication>();
    IDirect3DDevice9* device = nullptr;
    ASSERT_TRUE(gl_.attach_device(*app_, true, &device));
    dev_ = device;
  }
  void TearDown() override {
    app_.reset();
    sorvane::widget::unload_image_tables();
    ClearImageCache();
    geometry_.restore();
    files_.close();
  }

  void step(double dt) {
    sorvane::advancer::step_t s;
    s.dt = dt;
    s.running_dt = dt;
    s.running = true;
    s.front = true;
    core_.advancers().advance_all(s);
  }

  static inline render_test::gl_window_t gl_;
  render_test::sample_files_t files_;
  std::unique_ptr<D3DApplication> app_;
  IDirect3DDevice9* dev_ = nullptr;
  render_test::screen_geometry_t geometry_;
  sorvane::core::core_t core_;
  interface_test::test_layer_t layer_;
  interface_test::test_scope_t scripts_;
};

TEST_F(BattleHudRender, ThreeLogLinesAndTheScopeOverTheAlertMatchTheStoredPicture) {
  using sorvane::basic_string_t;
  auto ui = std::make_unique<sorvane::Interface::battle_interface_t>(core_, layer_, scripts_, nullptr);
  sorvane::Interface::cockpit_t& cockpit = *ui->impl->cockpit;
  const auto saved_player = sorvane::Interface::alert_t::siren_player();
  sorvane::Interface::alert_t::siren_player() = [](const std::string&, float) {
    return sorvane::Interface::sound_fader::sound_list_t();
  };
  cockpit.show_alert(true);
  auto aiming = std::make_shared<int>(0);
  cockpit.scope(2, aiming, true);
  cockpit.log(1, basic_string_t<char>::from_cstr("Ari attacks the Slime."), {});
  cockpit.log(1, basic_string_t<char>::from_cstr("[FF8080]The Slime[] takes 12 damage."), {});
  cockpit.log(2, basic_string_t<char>::from_cstr("The Slime is defeated."), {});
  for (int i = 0; i < 8; ++i) step(0.1);  // the alert at full strength, the strip faded in

  dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF406080, 1.0f, 0);
  dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  {
    menu2::draw_state_scope_t scope(false);
    sorvane::draw::context_t context;
    core_.draws().prepare_all(context);
    core_.draws().draw_all(context);
  }
  std::vector<std::uint8_t> screen = render_test::read_back_buffer(dev_);
  ASSERT_EQ(screen.size(), static_cast<std::size_t>(kHudWidth) * kHudHeight * 4);
  for (std::size_t i = 3; i < screen.size(); i += 4) screen[i] = 255;
  // Glyph edges of the log lines move a little between font renderer versions.
  EXPECT_TRUE(golden::matches_golden(golden::image_t{kHudWidth, kHudHeight, screen}, "render/golden/battle_hud.png",
                                     golden::tolerance_t{40, 0.01}));
  auto at = [&](int x, int y, int c) { return int(screen[(y * kHudWidth + x) * 4 + c]); };
  // The hole's centre shows the alert's yellow face; the corner is the background darkened.
  EXPECT_GT(at(620, 395, 1), 150);
  EXPECT_LT(at(5, 5, 2), 0x80);
  ui.reset();
  sorvane::Interface::alert_t::siren_player() = saved_player;
}

}  // namespace
