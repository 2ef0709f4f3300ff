// The sample figure "unit\ch001" in eight facings, each standing on its round shadow, drawn through
// the battle 3D layer's frame (nodes prepared, shadow batch, passes 1 to 7) on the gl backend under
// a fixed camera: the five direction views and their mirrors, the shadows under the feet; and the
// sample's actors on their cells, drawn by the battle interface's figure layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "app/files/file_roots.h"
#include "battle/puppet/ground_shadow.h"
#include "battle/puppet/layer_passes.h"
#include "battle/puppet/puppet.h"
#include "battle/puppet/sprite_figure.h"
#include "battle/services/field_context.h"
#include "core/scene/core.h"
#include "data/record_tables.h"
#include "device/d3d/round_shadow_draw.h"
#include "device/texture/d3d_texture.h"
#include "device/texture/image_cache.h"
#include "render/battle_actors_scene.h"
#include "render/gl_window.h"
#include "sprite/sprite.h"
#include "stratum/grid.h"
#include "support/golden.h"
#include "vlib/file_source.h"

namespace {

constexpr int kFiguresWidth = 320, kFiguresHeight = 112;
constexpr float kHalfTurn = std::numbers::pi_v<float>;

class BattleFiguresRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kFiguresWidth, kFiguresHeight); }
  static void TearDownTestSuite() { gl_.close(); }
  void SetUp() override {
    char pattern[] = "/tmp/sorvane_figures_XXXXXX";
    scratch_ = mkdtemp(pattern);
    sorvane::files::SetFileRoots({std::filesystem::path(SORVANE_BINARY_DIR) / "game", scratch_ / "user", scratch_});
    ClearImageCache();
  }
  void TearDown() override {
    ClearImageCache();
    sorvane::files::SetFileRoots({});
    std::filesystem::remove_all(scratch_);
  }

  // Depth, no lighting or culling, point sampling and the layer's blend for its passes.
  static void SetLayerStates(IDirect3DDevice9* dev) {
    dev->SetRenderState(D3DRS_ZENABLE, TRUE);
    dev->SetRenderState(D3DRS_LIGHTING, FALSE);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  }

  static inline render_test::gl_window_t gl_;
  std::filesystem::path scratch_;
};

TEST_F(BattleFiguresRenderTest, EightFacingsOfTheSampleFigureWithTheirShadows) {
  D3DApplication app;
  IDirect3DDevice9* dev = nullptr;
  ASSERT_TRUE(gl_.attach_device(app, true, &dev));
  sorvane::graphic::install_round_shadow_drawer();
  {
    // Eye above and in front of a row of figures along x, looking down +z.
    D3D_SetViewMatrix({0, 3.0f, -10.0f}, {0, 0.9f, 0}, {0, 1, 0});
    D3D_SetProjectionMatrix(0.5f, static_cast<float>(kFiguresWidth) / kFiguresHeight, 1.0f, 50.0f);
    D3D_SetViewport(D3DVIEWPORT9{0, 0, kFiguresWidth, kFiguresHeight, 0.0f, 1.0f});
    D3D_UpdateScreenMatrices();
    SetLayerStates(dev);

    sorvane::core::core_t core;
    sorvane::render::container_t nodes;
    sorvane::Interface::field_context_t context(core, nodes);
    std::vector<std::unique_ptr<sorvane::puppet::puppet_t>> figures;
    for (int k = 0; k < 8; ++k) {
      auto& puppet = *figures.emplace_back(std::make_unique<sorvane::puppet::puppet_t>(
          context, 'S', sorvane::string_t::from_cstr("unit\\ch001"), 2.5f, false, false));
      sorvane::puppet::implement_t& body = puppet.body();
      ASSERT_NE(dynamic_cast<sorvane::puppet::sprite_t&>(body.figure()).player(), nullptr);
      body.base_position = D3DXVECTOR3(-5.25f + 1.5f * static_cast<float>(k), 0, 0);
      body.angle = 0.0f;                                        // upright, held on the ground
      body.figure().direction = k * kHalfTurn / 4 + kHalfTurn;  // the first faces the camera, then a turn of 45° each
      body.set_toward_eye(0.0f, std::numeric_limits<float>::quiet_NaN());  // standing where placed
      body.make_shadow(0.5f, 100, D3DXVECTOR3(0, 0, 0));
      sorvane::advancer::step_t step;
      step.dt = step.running_dt = 0.01;
      step.running = true;
      body.advance(step);
    }
    // Two frames: shadows join the batch from the first frame it moves on to after they were made.
    for (int frame = 0; frame < 2; ++frame) {
      ASSERT_EQ(dev->BeginScene(), D3D_OK);
      ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF506070u, 1.0f, 0), D3D_OK);
      sorvane::puppet::draw_layer_passes(nodes);
      dev->EndScene();
    }

    golden::image_t screen{kFiguresWidth, kFiguresHeight, render_test::read_back_buffer(dev)};
    EXPECT_TRUE(
        golden::matches_golden(screen, "render/golden/battle_figures_facings.png", golden::tolerance_t{8, 0.01}));
  }
  sorvane::graphic::uninstall_round_shadow_drawer();
}

// Actors of the sample's btActor records (the player and two enemies) standing on their cells with
// their round shadows, drawn by the battle interface's figure layer (the layer's passes over the
// actors' render list).
TEST_F(BattleFiguresRenderTest, SampleActorsStandOnTheirCellsWithShadows) {
  const std::filesystem::path game = std::filesystem::path(SORVANE_BINARY_DIR) / "game";
  vdl::set_data_file_loader([game](std::string_view name) -> std::optional<std::vector<std::uint8_t>> {
    std::ifstream in(game / "data" / (std::string(name) + ".dat"), std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  });
  sorvane::data::full_reset_record_tables();
  D3DApplication app;
  IDirect3DDevice9* dev = nullptr;
  ASSERT_TRUE(gl_.attach_device(app, true, &dev));
  sorvane::graphic::install_round_shadow_drawer();
  {
    render_test::battle_actors_scene_t scene;
    // The player facing an enemy, and a larger enemy behind it.
    const render_test::battle_actors_scene_t::placed_t placed[] = {
        {1, 0x01000001, {4, 6}, 0}, {2, 0x01000100, {4, 5}, 4}, {3, 0x01000108, {5, 4}, 5}};
    for (const auto& p : placed) ASSERT_TRUE(scene.place(p)) << p.record;
    const D3DXVECTOR3 centre = sorvane::stratum::grid_to_world(sorvane::horizontal_t<int>{4, 5});
    D3D_SetViewMatrix(centre + D3DXVECTOR3(0, 6.0f, -14.0f), centre + D3DXVECTOR3(0, 0.5f, 2.0f), {0, 1, 0});
    D3D_SetProjectionMatrix(0.6f, static_cast<float>(kFiguresWidth) / kFiguresHeight, 1.0f, 100.0f);
    D3D_SetViewport(D3DVIEWPORT9{0, 0, kFiguresWidth, kFiguresHeight, 0.0f, 1.0f});
    D3D_UpdateScreenMatrices();
    SetLayerStates(dev);

    scene.step();
    sorvane::draw::context_t context;
    render_test::battle_actors_scene_t::draw_frames(dev, [&] { scene.ui.impl->figure_layer->draw(context); });
    golden::image_t screen{kFiguresWidth, kFiguresHeight, render_test::read_back_buffer(dev)};
    EXPECT_TRUE(
        golden::matches_golden(screen, "render/golden/battle_actors_on_cells.png", golden::tolerance_t{8, 0.01}));
  }
  sorvane::graphic::uninstall_round_shadow_drawer();
  sorvane::data::full_reset_record_tables();
  vdl::set_data_file_loader(nullptr);
}

}  // namespace
