// The battle's radar and a query box on the gl backend, from the sample game's pictures and texts:
// a generated floor with three rooms explored, the marks of kinds 1, 7 and 13 with their rings half
// grown, in the small corner map and the large centred one; and a yes/no box over the screen. Each
// compared with a stored picture within a tolerance (support/golden.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/files/file_roots.h"
#include "app/shell/screen_geometry.h"
#include "battle/actor_fixture.h"
#include "battle/interface/cockpit.h"
#include "battle/interface/msgbox.h"
#include "battle/interface/radar.h"
#include "battle/interface_fixture.h"
#include "battle/text/bt_text.h"
#include "device/d3d/d3d_application.h"
#include "device/texture/image_cache.h"
#include "device/texture/texture_settings.h"
#include "menu2/scope/draw_state_scope.h"
#include "menu2/widget/widgets.h"
#include "render/gl_window.h"
#include "render/sample_files.h"
#include "stratum/floor_dump.h"
#include "stratum/floor_tables.h"
#include "stratum/grid.h"
#include "stratum/stratum.h"
#include "stratum_draw/device_radar.h"
#include "support/golden.h"
#include "vlib/file_source.h"
#include "widget/image/image_table.h"
#include "widget/menu/menu.h"

namespace battle_radar_render {

using namespace sorvane;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class BattleRadarRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kWidth, kHeight); }
  static void TearDownTestSuite() { gl_.close(); }

  void SetUp() override {
    ASSERT_TRUE(files_.open("sorvane_battle_radar_render", "bmp/battle/radar.png")) << "the sample game is not built";
    battle::bt_text_reset();
    widget::unload_image_tables();
    ClearImageCache();
    TextureLoadDivisor = 1;
    TextureMipLevels = 1;
    geometry_.set(kWidth, kHeight, false);
    data::reset_floor_tables();
    app_ = std::make_unique<D3DApplication>();
    IDirect3DDevice9* device = nullptr;
    ASSERT_TRUE(gl_.attach_device(*app_, true, &device));
    dev_ = device;
  }
  void TearDown() override {
    app_.reset();
    battle::bt_text_reset();
    widget::unload_image_tables();
    ClearImageCache();
    geometry_.restore();
    files_.close();
  }

  void step(double dt) {
    advancer::step_t s;
    s.dt = dt;
    s.running_dt = dt;
    s.running = true;
    s.front = true;
    core_.advancers().advance_all(s);
  }
  std::vector<std::uint8_t> draw_screen(bool widgets = false) {
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF304050, 1.0f, 0);
    dev_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    {
      menu2::draw_state_scope_t scope(false);
      draw::context_t context;
      core_.draws().prepare_all(context);
      core_.draws().draw_all(context);
    }
    if (widgets) menu2::CWidgets::Root().Draw();
    std::vector<std::uint8_t> screen = render_test::read_back_buffer(dev_);
    for (std::size_t i = 3; i < screen.size(); i += 4) screen[i] = 255;
    return screen;
  }

  static inline render_test::gl_window_t gl_;
  render_test::sample_files_t files_;
  std::unique_ptr<D3DApplication> app_;
  IDirect3DDevice9* dev_ = nullptr;
  render_test::screen_geometry_t geometry_;
  core::core_t core_;
  interface_test::test_layer_t layer_;
  interface_test::test_scope_t scripts_;
};

TEST_F(BattleRadarRender, SmallAndLargeRadarsWithTheirMarksMatchTheStoredPictures) {
  stratum::device_radar_t textures;
  stratum::stratum_t floor;
  ASSERT_TRUE(floor.make_rogue_floor(stratum::seed_from_number(2026), nullptr, nullptr, 0, 1, nullptr, &textures));
  for (int r = 2; r >= 0; --r) floor.explore_room(r);
  auto ui = std::make_unique<Interface::battle_interface_t>(core_, layer_, scripts_, &floor);
  // One mark of each kind in the first three rooms' centres: the player's green ring-sender, an
  // enemy, and a blinking white one with rings.
  std::vector<std::shared_ptr<Interface::actor_t>> actors;
  const int kinds[] = {1, 7, 13};
  for (int i = 0; i < 3; ++i) {
    const stratum::cell_rect_t room = floor.room_rect(i);
    const horizontal_t<int> cell{(room.x0 + room.x1) / 2, (room.y0 + room.y1) / 2};
    auto actor = actor_test::make_actor(*ui->impl, 100 + i, stratum::grid_to_world(cell));
    actor->marker.kind = kinds[i];
    actor->marker.shown = 1;
    ui->impl->insert_actor(actor);
    actors.push_back(actor);
  }
  Interface::cockpit_t& cockpit = *ui->impl->cockpit;
  const struct {
    int mode;
    const char* golden;
  } views[] = {{2, "render/golden/battle_radar_small.png"}, {3, "render/golden/battle_radar_large.png"}};
  for (const auto& view : views) {
    SCOPED_TRACE(view.golden);
    cockpit.set_radar(view.mode);
    draw_screen();  // the first pass sends the rings out
    step(0.4);      // half grown; kind 13 at |cos 1.2| of its alpha
    const std::vector<std::uint8_t> screen = draw_screen();
    ASSERT_EQ(screen.size(), static_cast<std::size_t>(kWidth) * kHeight * 4);
    EXPECT_TRUE(
        golden::matches_golden(golden::image_t{kWidth, kHeight, screen}, view.golden, golden::tolerance_t{12, 0.002}));
    EXPECT_EQ(cockpit.radar->rings.size(), 2u);
    cockpit.radar->tick_timer = 10.0;  // the next view sends rings at once again
    cockpit.radar->rings.clear();
    cockpit.radar->ring_counts = {};
  }
  ui.reset();
}

TEST_F(BattleRadarRender, AQueryBoxMatchesTheStoredPicture) {
  auto box = Interface::query_text(core_, "Leave the floor by these stairs?", nullptr, false).lock();
  ASSERT_TRUE(box);
  // An activated menu is drawn by the toolkit's root, over the scene, as the game draws it.
  draw_screen();
  menu2::CWidgets::Root().Update(0.5);
  const std::vector<std::uint8_t> screen = draw_screen(true);
  ASSERT_EQ(screen.size(), static_cast<std::size_t>(kWidth) * kHeight * 4);
  // Glyph edges move a little between font renderer versions.
  EXPECT_TRUE(golden::matches_golden(golden::image_t{kWidth, kHeight, screen}, "render/golden/battle_query_box.png",
                                     golden::tolerance_t{40, 0.01}));
  EXPECT_EQ(box->menu->grid().GetCursor().row, 1);  // on the no row
  core_.suicides().clear();
}

}  // namespace battle_radar_render
