// The battle's 3D layer on the gl backend: the sample's small chamber (floor 0x24000005, a 5 × 5 room
// dressed in the art set "cave\Cave02") with the player and an enemy standing on their cells, the
// radar in its corner and the cockpit over it, drawn by the battle core as a battle draws (the layer
// under the head-up display) and compared with a stored picture; after a device reset the next frame
// is the same picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/interface/actor_init.h"
#include "battle/interface/battle_interface.h"
#include "battle/interface/cockpit.h"
#include "battle/interface_fixture.h"
#include "battle/system/floor_model_request.h"
#include "battle/text/bt_text.h"
#include "battle/view/battle_layer_maker.h"
#include "battle/view/layer_implement.h"
#include "core/log.h"
#include "core/scene/core.h"
#include "data/record_tables.h"
#include "device/d3d/d3d_application.h"
#include "device/d3d/round_shadow_draw.h"
#include "device/texture/image_cache.h"
#include "device/texture/texture_settings.h"
#include "menu2/scope/draw_state_scope.h"
#include "render/gl_window.h"
#include "render/sample_files.h"
#include "stratum/floor_tables.h"
#include "stratum/grid.h"
#include "stratum/stratum.h"
#include "stratum_draw/device_radar.h"
#include "support/golden.h"
#include "widget/image/image_table.h"

namespace battle_floor_render {

using namespace sorvane;
using layer_t = battle::view::implement_t;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr const char* kGolden = "render/golden/battle_floor_chamber.png";

class BattleFloorRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kWidth, kHeight); }
  static void TearDownTestSuite() { gl_.close(); }

  void SetUp() override {
    ASSERT_TRUE(files_.open("sorvane_battle_floor_render", "mesh/map/cave/Cave02_05a.x"))
        << "the sample game is not built";
    battle::bt_text_reset();
    widget::unload_image_tables();
    ClearImageCache();
    TextureLoadDivisor = 1;
    TextureMipLevels = 1;
    geometry_.set(kWidth, kHeight, false);
    data::full_reset_record_tables();
    data::reset_floor_tables();
    app_ = std::make_unique<D3DApplication>();
    IDirect3DDevice9* device = nullptr;
    ASSERT_TRUE(gl_.attach_device(*app_, true, &device));
    dev_ = device;
    graphic::install_round_shadow_drawer();
    listener_ = AddLogListener([this](std::string_view text) { log_.append(text); });
  }
  void TearDown() override {
    RemoveLogListener(listener_);
    graphic::uninstall_round_shadow_drawer();
    app_.reset();
    battle::bt_text_reset();
    widget::unload_image_tables();
    data::full_reset_record_tables();
    ClearImageCache();
    geometry_.restore();
    files_.close();
  }

  void step(double dt) {
    advancer::step_t s;
    s.dt = s.running_dt = dt;
    s.running = s.front = true;
    core_.suicides().begin_step();
    core_.advancers().advance_all(s);
    core_.suicides().end_step();
    core_.suicides().release_removed();
  }
  // One frame of the battle core on the cleared device; the back buffer, opaque.
  std::vector<std::uint8_t> draw_frame() {
    EXPECT_EQ(dev_->BeginScene(), D3D_OK);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
    {
      menu2::draw_state_scope_t scope(false);
      draw::context_t context;
      core_.draws().prepare_all(context);
      core_.draws().draw_all(context);
    }
    dev_->EndScene();
    std::vector<std::uint8_t> screen = render_test::read_back_buffer(dev_);
    for (std::size_t i = 3; i < screen.size(); i += 4) screen[i] = 255;
    return screen;
  }

  static inline render_test::gl_window_t gl_;
  render_test::sample_files_t files_;
  render_test::screen_geometry_t geometry_;
  std::unique_ptr<D3DApplication> app_;
  IDirect3DDevice9* dev_ = nullptr;
  core::core_t core_;
  interface_test::test_scope_t scope_;
  int listener_ = 0;
  std::string log_;
};

TEST_F(BattleFloorRender, TheChamberWithItsFiguresRadarAndCockpitMatchesTheStoredPictureAlsoAfterAReset) {
  const std::unique_ptr<battle::layer_3d_t> made = battle::make_battle_layer_3d();
  auto& layer = dynamic_cast<layer_t&>(*made);
  layer.join_core(core_, layer.camera());
  layer.camera().set_viewport({0, 0, kWidth, kHeight, 0.0f, 1.0f});

  // The floor as the battle builds it (a 5 × 5 room of floor kind 2) and its scenery request.
  stratum::device_radar_t radar;
  stratum::stratum_t floor;
  ASSERT_TRUE(floor.make_single_room_floor({5, 5}, &core_.draws(), &core_.advancers(), &radar));
  floor.explore_room(0);
  battle::floor_model_request_t request{floor, "cave\\Cave02", 2, false, {11, 22, 33, 44}};
  layer.load_model([&request] { battle::load_floor_model(request); });
  EXPECT_EQ(log_.find("is incomplete"), std::string::npos) << log_;
  ASSERT_FALSE(layer.floor().models().empty());

  Interface::battle_interface_t ui{core_, layer, scope_, &floor};
  // The player in the room's fourth row, facing an enemy two cells to the north-east.
  const stratum::cell_rect_t room = floor.room_rect(0);
  const horizontal_t<int> player_cell{room.x0 + 1, room.y0 + 3};
  const horizontal_t<int> enemy_cell{room.x0 + 3, room.y0 + 1};
  const struct {
    gameid::UNIT_ID unit;
    std::int32_t record;
    horizontal_t<int> cell;
    int direction;
    std::int32_t marker;
  } placed[] = {{1, 0x01000001, player_cell, 1, 1}, {2, 0x01000100, enemy_cell, 5, 7}};
  for (const auto& p : placed) {
    auto init = std::make_shared<Interface::unit_actor_init_t>(p.unit, p.record, p.marker, 100.0, 1, p.cell);
    init->direction = p.direction;  // at the placement's scale 1: the sample's actor rows size the figures
    auto actor = ui.impl->add_actor(init);
    ASSERT_TRUE(actor) << p.record;
    actor->marker.shown = 1;
  }
  Interface::cockpit_t& cockpit = *ui.impl->cockpit;
  Interface::pc_gauge_t gauge;
  gauge.actor = 0x01000001;
  gauge.level = 7;
  gauge.values = {84.0, 3, 45};
  gauge.maxima = {120.0, 5, 100};
  gauge.floor = 4;
  cockpit.add_pc_gauge(gauge);
  cockpit.set_radar(2);

  // The camera on the player's cell at once, as the start of a battle puts it.
  layer.camera().set_camera_eye_fill(stratum::grid_to_world(player_cell), 0.0f);
  layer.step_field(0.0);
  for (int i = 0; i < 3; ++i) step(1.0 / 60.0);

  draw_frame();  // the round shadows join their batch from the next frame on
  std::vector<std::uint8_t> screen = draw_frame();
  ASSERT_EQ(screen.size(), static_cast<std::size_t>(kWidth) * kHeight * 4);
  EXPECT_TRUE(
      golden::matches_golden(golden::image_t{kWidth, kHeight, screen}, kGolden, golden::tolerance_t{12, 0.004}));

  ASSERT_EQ(app_->Reset(), D3D_OK);
  draw_frame();
  screen = draw_frame();
  EXPECT_TRUE(
      golden::matches_golden(golden::image_t{kWidth, kHeight, screen}, kGolden, golden::tolerance_t{12, 0.004}));
}

}  // namespace battle_floor_render
