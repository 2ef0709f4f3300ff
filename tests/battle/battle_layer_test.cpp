// The battle's 3D layer on the null device: a floor whose scenery cannot be loaded whole is drawn
// with what loaded and says so in one line (a broken mesh is read once, not once per cell); the
// scenery request reaches the layer that runs it; stepping puts the core's eased camera into the
// floor's definition and moves the model clock; the light slots and the floor's view; the floor is
// sampled with filtering, whatever the 2D drawing left on the device.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/files/file_roots.h"
#include "app/shell/screen_geometry.h"
#include "battle/system/floor_model_request.h"
#include "battle/view/battle_layer_maker.h"
#include "battle/view/layer_implement.h"
#include "core/log.h"
#include "core/scene/core.h"
#include "device/d3d/d3d_application.h"
#include "field/model.h"
#include "meshgen/mesh_source.h"
#include "platform/d3d9/null_backend.h"
#include "stratum/floor_tables.h"
#include "stratum/grid.h"
#include "stratum/stratum.h"

namespace {

namespace fs = std::filesystem;
using layer_t = sorvane::battle::view::implement_t;

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A game folder with the art set "test\Hall" (the floor piece 05, the rock 14 and the walls a room
// needs around it) and its field definition, on a null device; the log kept.
class BattleLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/sorvane_battle_layer_XXXXXX";
    base_ = mkdtemp(pattern);
    for (const char* sub : {"game/mesh/map/test", "user", "config"}) fs::create_directories(base_ / sub);
    sorvane::files::SetFileRoots({base_ / "game", base_ / "user", base_ / "config"});
    WriteMesh("Hall_05a", "plane floor -2.5 -2.5 2.5 2.5 0\n");
    for (const char* piece : {"01", "02", "03", "04", "06", "07", "08", "09", "14"})
      WriteMesh(std::string("Hall_") + piece + "a", "box rock -2.5 0 -2.5 2.5 3 2.5\n");
    WriteText("Hall_env.txt", "@camera 0 0 0 30 40 50\n@perspective 20 2 500\n@light 200 200 200 120 -60\n");
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 320;
    pp.BackBufferHeight = 180;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    ASSERT_EQ(app_.CreateDevice(d3d9::MakeNullBackend(), pp), D3D_OK);
    listener_ = sorvane::AddLogListener([this](std::string_view text) { log_.append(text); });
    sorvane::data::reset_floor_tables();
    ASSERT_TRUE(floor_.make_single_room_floor({3, 3}, nullptr, nullptr));
  }
  void TearDown() override {
    sorvane::RemoveLogListener(listener_);
    sorvane::files::SetFileRoots({});
    fs::remove_all(base_);
  }
  void WriteMesh(const std::string& name, const std::string& source) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(meshgen::BuildXFile(source, meshgen::XForm::kText, &bytes, &error)) << error;
    WriteText(name + ".x", std::string(bytes.begin(), bytes.end()));
  }
  void WriteText(const std::string& name, const std::string& text) {
    std::ofstream(base_ / "game/mesh/map/test" / name, std::ios::binary) << text;
  }
  // The floor's scenery request as the battle's floor set-up hands it to the layer.
  void Load(layer_t& layer, const std::string& name) {
    sorvane::battle::floor_model_request_t request{floor_, name, 2, false, {1, 2, 3, 4}};
    layer.load_model([&request] { sorvane::battle::load_floor_model(request); });
  }

  fs::path base_;
  D3DApplication app_;
  int listener_ = 0;
  std::string log_;
  sorvane::stratum::stratum_t floor_;
};

TEST_F(BattleLayerTest, AMeshThatDoesNotLoadIsTriedOnceSaidOnceAndTheFloorIsDrawnWithoutIt) {
  std::size_t whole = 0;
  {
    const std::unique_ptr<sorvane::battle::layer_3d_t> made = sorvane::battle::make_battle_layer_3d();
    auto& layer = dynamic_cast<layer_t&>(*made);
    Load(layer, "test\\Hall");
    whole = layer.floor().models().size();
    EXPECT_EQ(log_.find("is incomplete"), std::string::npos) << log_;
  }
  WriteText("Hall_02a.x", "xof 0303txt 0032\nMesh broken {\n");
  const std::unique_ptr<sorvane::battle::layer_3d_t> made = sorvane::battle::make_battle_layer_3d();
  auto& layer = dynamic_cast<layer_t&>(*made);
  Load(layer, "test\\Hall");
  // The 3 × 3 room inside its rock: every piece but the three of the north wall is there.
  EXPECT_EQ(layer.floor().models().size(), whole - 3);
  EXPECT_EQ(count(log_, "D3DObject::Load"), 1) << log_;
  EXPECT_EQ(count(log_, "is incomplete"), 1) << log_;
  EXPECT_NE(log_.find("the scenery of the floor \"test\\Hall\" is incomplete: 1 mesh could not be loaded"),
            std::string::npos)
      << log_;
  // The battle goes on: the frame is drawn.
  sorvane::render::container_t figures;
  ASSERT_EQ(app_.device->BeginScene(), D3D_OK);
  layer.draw_scene(figures);
  app_.device->EndScene();
}

TEST_F(BattleLayerTest, TheFloorAndItsFiguresAreSampledWithFilteringWhateverTheTwoDDrawingLeft) {
  const std::unique_ptr<sorvane::battle::layer_3d_t> made = sorvane::battle::make_battle_layer_3d();
  auto& layer = dynamic_cast<layer_t&>(*made);
  Load(layer, "test\\Hall");
  // The 2D drawing before the layer samples its pictures by the nearest texel.
  for (const DWORD stage : {0u, 1u}) {
    app_.device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    app_.device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  }
  sorvane::render::container_t figures;
  ASSERT_EQ(app_.device->BeginScene(), D3D_OK);
  layer.draw_scene(figures);
  app_.device->EndScene();
  for (const DWORD stage : {0u, 1u}) {
    SCOPED_TRACE(stage);
    DWORD min = 0, mag = 0;
    app_.device->GetSamplerState(stage, D3DSAMP_MINFILTER, &min);
    app_.device->GetSamplerState(stage, D3DSAMP_MAGFILTER, &mag);
    EXPECT_EQ(min, static_cast<DWORD>(D3DTEXF_LINEAR));
    EXPECT_EQ(mag, static_cast<DWORD>(D3DTEXF_LINEAR));
  }
}

TEST_F(BattleLayerTest, EachIncompleteSceneryGivesOneLineNamingWhatWasMissing) {
  const struct {
    const char* floor;
    const char* line;
  } cases[] = {
      {"test\\Gone", "\"test\\Gone\" is incomplete: its field definition could not be read"},
      {"..\\test\\Hall", "\"..\\test\\Hall\" is incomplete: a piece it needs has no mesh, or its path is refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.floor);
    log_.clear();
    const std::unique_ptr<sorvane::battle::layer_3d_t> made = sorvane::battle::make_battle_layer_3d();
    auto& layer = dynamic_cast<layer_t&>(*made);
    Load(layer, c.floor);
    EXPECT_TRUE(layer.floor().models().empty());
    EXPECT_EQ(count(log_, "is incomplete"), 1) << log_;
    EXPECT_NE(log_.find(c.line), std::string::npos) << log_;
  }
  // A floor without a name asks for no scenery and says nothing.
  log_.clear();
  const std::unique_ptr<sorvane::battle::layer_3d_t> made = sorvane::battle::make_battle_layer_3d();
  Load(dynamic_cast<layer_t&>(*made), "");
  EXPECT_EQ(log_.find("is incomplete"), std::string::npos) << log_;
}

TEST_F(BattleLayerTest, SteppingPutsTheCoresEasedCameraIntoTheFloorsDefinition) {
  sorvane::core::core_t core;
  sorvane::core::camera_3d_t camera;
  const std::unique_ptr<sorvane::battle::layer_3d_t> made = sorvane::battle::make_battle_layer_3d();
  auto& layer = dynamic_cast<layer_t&>(*made);
  layer.join_core(core, camera);
  EXPECT_EQ(&layer.view_camera(), &camera);
  Load(layer, "test\\Hall");
  // The floor's definition gives the view: yaw 30°, pitch 40°, distance 50, field of view 20°, planes
  // 2 and 500; the aspect stays the camera's.
  EXPECT_FLOAT_EQ(camera.camera()->values[5], 50.0f);
  EXPECT_FLOAT_EQ(camera.default_camera[4], 40.0f * 0.017453292f);
  EXPECT_FLOAT_EQ(camera.perspective()->values[0], 20.0f * 0.017453292f);
  EXPECT_FLOAT_EQ(camera.perspective()->values[1], 16.0f / 9.0f);
  EXPECT_FLOAT_EQ(camera.default_perspective[3], 500.0f);

  // Lags of 11: a sub-step of 1/60 s moves a value 1/12 of the way.
  layer.set_parameter_records({11, 11, 11, 11, 11, 11}, {11, 11, 11, 11});
  EXPECT_FLOAT_EQ(camera.default_camera_lags[2], 11.0f);
  layer.step_field(0.0);
  camera.detach_camera().set_focus({12, 0, 24});
  const double clock = CModel::global_clock;
  sorvane::advancer::step_t step;
  step.dt = step.running_dt = 1.0 / 60.0;
  step.running = true;
  core.advancers().advance_all(step);
  const SFieldDefine& define = layer.floor().define();
  EXPECT_FLOAT_EQ(define.camera.values[0], 1.0f);
  EXPECT_FLOAT_EQ(define.camera.values[2], 2.0f);
  EXPECT_FLOAT_EQ(define.camera.values[5], 50.0f);
  EXPECT_DOUBLE_EQ(CModel::global_clock, clock + 1.0 / 60.0);
  // A paused sub-step moves nothing.
  step.running = false;
  core.advancers().advance_all(step);
  EXPECT_FLOAT_EQ(define.camera.values[0], 1.0f);

  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_POINT;
  EXPECT_TRUE(layer.set_light(7, light));
  EXPECT_FALSE(layer.set_light(8, light));
  EXPECT_FALSE(layer.set_light(-1, light));
  EXPECT_TRUE(layer.light_slots()[7].in_use);
  EXPECT_FALSE(layer.light_slots()[0].in_use);
  layer.clear_light(7);
  EXPECT_FALSE(layer.light_in_use(7));
}

TEST_F(BattleLayerTest, AScreenPointOverADrawnCellPicksThatCell) {
  // The core's camera, as the battle joins it; the layer's own camera stays at its defaults.
  sorvane::core::core_t core;
  sorvane::core::camera_3d_t camera;
  const std::unique_ptr<sorvane::battle::layer_3d_t> made = sorvane::battle::make_battle_layer_3d();
  auto& layer = dynamic_cast<layer_t&>(*made);
  layer.join_core(core, camera);
  Load(layer, "test\\Hall");
  const RECT game_rect = GameRect;
  for (const RECT rect : {RECT{0, 0, 1280, 720}, RECT{160, 90, 1120, 630}}) {
    SCOPED_TRACE(rect.left);
    GameRect = rect;
    camera.detach_camera().set_focus(sorvane::stratum::grid_to_world({3, 3}));
    layer.step_field(0.0);
    sorvane::render::container_t figures;
    ASSERT_EQ(app_.device->BeginScene(), D3D_OK);
    layer.draw_scene(figures);
    app_.device->EndScene();
    // Each cell's centre, projected with the matrices and viewport the frame was drawn with, picks
    // that cell (and so its neighbours' centres pick the neighbours).
    for (const int x : {2, 3, 4}) {
      for (const int z : {2, 3, 4}) {
        SCOPED_TRACE(testing::Message() << x << "," << z);
        const D3DXVECTOR3 on_screen = camera.project(sorvane::stratum::grid_to_world({x, z}));
        const POINT point{static_cast<LONG>(std::lround(on_screen.x)), static_cast<LONG>(std::lround(on_screen.y))};
        const sorvane::horizontal_t<float> grid = sorvane::stratum::world_to_grid(layer.pick_ground(point));
        EXPECT_EQ(std::lround(grid.x), x);
        EXPECT_EQ(std::lround(grid.y), z);
      }
    }
  }
  GameRect = game_rect;
}

}  // namespace
