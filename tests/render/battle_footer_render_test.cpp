// The footers and status icons of the sample's figures on the gl backend: an enemy's red HP gauge
// with two status icons, a valet's gauge in its variant's gold with its number and an icon, and an
// object's name, drawn after the figures under the layer camera they follow.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/settings/main_settings.h"
#include "battle/interface/conditions.h"
#include "battle/interface/footer.h"
#include "core/scene/camera_3d.h"
#include "data/record_tables.h"
#include "device/d3d/d3d_application.h"
#include "device/d3d/round_shadow_draw.h"
#include "device/texture/image_cache.h"
#include "device/texture/texture_settings.h"
#include "menu2/scope/draw_state_scope.h"
#include "render/battle_actors_scene.h"
#include "render/gl_window.h"
#include "render/sample_files.h"
#include "stratum/grid.h"
#include "support/golden.h"
#include "widget/image/image_table.h"

namespace {

// Renders one frame of three placed actors and compares the back buffer with a stored picture. The
// fixture points the loaders at the sample files and empties the process-wide tables and caches
// around the test, while the test attaches its own device to the suite's window. Gauge, status and
// text values are set on the actors first, then one camera supplies the view both for the device
// and for the overlays that follow it. Figures are drawn before footers and icons, so the overlays
// end up on top.
constexpr int kFooterWidth = 480, kFooterHeight = 270;

class BattleFooterRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kFooterWidth, kFooterHeight); }
  static void TearDownTestSuite() { gl_.close(); }
  // The sample files are opened first, then tables and images left by earlier tests are dropped,
  // so everything the test loads comes from these files at full texture size.
  void SetUp() override {
    ASSERT_TRUE(files_.open("sorvane_battle_footer_render", "bmp/hud/footer_frame.png"))
        << "the sample game is not built";
    sorvane::widget::unload_image_tables();
    sorvane::data::full_reset_record_tables();
    ClearImageCache();
    TextureLoadDivisor = 1;
    TextureMipLevels = 1;
    geometry_.set(kFooterWidth, kFooterHeight, false);
  }
  // Caches are emptied again before the files close, so a later test in the same process does not
  // pick up this one's tables or pictures.
  void TearDown() override {
    sorvane::widget::unload_image_tables();
    sorvane::data::full_reset_record_tables();
    ClearImageCache();
    geometry_.restore();
    files_.close();
  }

  // Static because the suite-level hooks open and close it.
  static inline render_test::gl_window_t gl_;
  render_test::sample_files_t files_;
  render_test::screen_geometry_t geometry_;
};

TEST_F(BattleFooterRender, FootersAndIconsOverAnEnemyAValetAndAnObject) {
  D3DApplication app;
  IDirect3DDevice9* dev = nullptr;
  ASSERT_TRUE(gl_.attach_device(app, true, &dev));
  sorvane::graphic::install_round_shadow_drawer();
  sorvane::settings::MainSettingValues().Set("BtlTextVisible", 1);
  {
    render_test::battle_actors_scene_t scene;
    const render_test::battle_actors_scene_t::placed_t placed[] = {
        {1, 0x01000100, {4, 5}, 0, 1}, {2, 0x01000001, {3, 6}, 0, 8}, {3, 0x01000301, {5, 6}, 0, 3}};
    std::vector<std::shared_ptr<sorvane::Interface::actor_t>> actors;
    for (const auto& p : placed) {
      actors.push_back(scene.place(p));
      ASSERT_TRUE(actors.back()) << p.record;
    }
    // Current value, maximum, then variant: 30 of 100 fills 30% of the gauge, and the valet's 45
    // of 60 below fills 75% in variant 1.
    actors[0]->set_footer_hp(30.0, 100.0, 0);
    actors[0]->apply_status({0x23000001, 0x24000005}, {});
    actors[1]->set_footer_hp(45.0, 60.0, 1);
    actors[1]->apply_status({0x23000002}, {});
    actors[2]->set_footer_hp_or_text(sorvane::basic_string_t<char>::from_cstr("Trap"), 1.0, 1.0, 0);

    // The layer camera over the middle cell; the device draws the figures with the same view.
    sorvane::core::camera_3d_t& camera = scene.layer.camera();
    camera.set_viewport(D3DVIEWPORT9{0, 0, kFooterWidth, kFooterHeight, 0.0f, 1.0f});
    // The zero puts the camera on the cell at once, and the step that follows comes before its
    // eye, focus and perspective are read.
    camera.set_camera_eye_fill(sorvane::stratum::grid_to_world(sorvane::horizontal_t<int>{4, 5}), 0.0f);
    camera.step(0.0);
    const sorvane::graphic::_FLDPERS& perspective = camera.current_perspective();
    D3D_SetViewMatrix(camera.eye(), camera.current_camera().focus(), {0, 1, 0});
    D3D_SetProjectionMatrix(perspective.fov(), perspective.aspect(), perspective.near_plane(), perspective.far_plane());
    D3D_SetViewport(camera.viewport());
    D3D_UpdateScreenMatrices();

    scene.step();
    sorvane::draw::context_t context;
    render_test::battle_actors_scene_t::draw_frames(dev, [&] {
      dev->SetRenderState(D3DRS_ZENABLE, TRUE);
      dev->SetRenderState(D3DRS_LIGHTING, FALSE);
      dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
      dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
      dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
      scene.ui.impl->figure_layer->draw(context);
      // The figures need the depth and sampler states set above; the overlays are drawn under this
      // scope's states instead, until the callback ends.
      menu2::draw_state_scope_t state(false);
      for (const auto& actor : actors) {
        if (actor->footer) {
          actor->footer->prepare(context);
          actor->footer->draw(context);
        }
        // An actor may have no icons: the object is given no status here.
        if (actor->conditions) {
          actor->conditions->prepare(context);
          actor->conditions->draw(context);
        }
      }
    });
    std::vector<std::uint8_t> screen = render_test::read_back_buffer(dev);
    // Alpha is every fourth byte, at 3, 7, 11 and so on; forcing it opaque leaves only colour to
    // compare.
    for (std::size_t i = 3; i < screen.size(); i += 4) screen[i] = 255;
    // Glyph edges of the valet's number and the object's name move a little between font renderers.
    EXPECT_TRUE(golden::matches_golden(golden::image_t{kFooterWidth, kFooterHeight, screen},
                                       "render/golden/battle_footers.png", golden::tolerance_t{40, 0.01}));
  }
  sorvane::graphic::uninstall_round_shadow_drawer();
}

}  // namespace
