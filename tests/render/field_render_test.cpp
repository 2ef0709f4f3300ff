// Whole fields drawn by DrawField through the gl backend and compared with golden pictures: the
// sample field "field01" with its definition (landscape, sky in the pool's reflection, fog, the sun's
// shadows, glare, the faded wall and the window onto the panel), and the generated floor of seed 2026
// dressed in the art set "cave\Cave01".
#include <gtest/gtest.h>

#include <memory>

#include "app/files/file_roots.h"
#include "app/files/path_table.h"
#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"
#include "device/object/object_workers.h"
#include "device/texture/d3d_texture.h"
#include "field/field_define.h"
#include "field/field_map.h"
#include "field/field_renderer.h"
#include "field/floor_field.h"
#include "field/model.h"
#include "field/xfile_extend.h"
#include "render/gl_window.h"
#include "stratum/floor_dump.h"
#include "stratum/floor_tables.h"
#include "stratum/stratum.h"
#include "support/golden.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 270;

class FieldRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gl_.open(kWidth, kHeight); }
  static void TearDownTestSuite() { gl_.close(); }

  void SetUp() override {
    ASSERT_TRUE(gl_.attach_device(app_, true, &device_));
    sorvane::files::SetFileRoots(sorvane::files::DefaultFileRoots(std::string(SORVANE_BINARY_DIR) + "/game"));
    SetObjectWorkersEnabled(false);
  }
  void TearDown() override {
    SetObjectWorkersEnabled(true);
    sorvane::files::SetFileRoots({});
    app_.ReleaseDevice();
    device_ = nullptr;
  }

  // The camera, perspective, lights, ambient colour and fog of the definition, as a field's owner
  // hands them to the device before it draws.
  static void Apply(const SFieldDefine& define) {
    define.UpdateCamera();
    const auto& p = define.perspective;
    D3D_SetProjectionMatrix(p.fov(), static_cast<float>(kWidth) / kHeight, p.near_plane(), p.far_plane());
    D3D_UpdateScreenMatrices();
    define.ApplyLights();
    define.ApplyAmbient();
    define.ApplyFog();
  }
  void DrawAndCompare(SFieldDefine& define, CFieldMap* map, const char* golden_name) {
    device_->BeginScene();
    DrawField(nullptr, &define, nullptr, map);
    device_->EndScene();
    const std::vector<std::uint8_t> screen = render_test::read_back_buffer(device_);
    ASSERT_EQ(screen.size(), static_cast<std::size_t>(kWidth * kHeight * 4));
    EXPECT_TRUE(
        golden::matches_golden(golden::image_t{kWidth, kHeight, screen}, golden_name, golden::tolerance_t{12, 0.004}));
  }

  static inline render_test::gl_window_t gl_;
  D3DApplication app_;
  IDirect3DDevice9* device_ = nullptr;
};

TEST_F(FieldRenderTest, Field01WithItsDefinition) {
  const std::string path = MakeFilePath(21, "%s", "field01");
  SFieldDefine define;
  ASSERT_TRUE(define.Load(path.substr(0, path.size() - 2) + "_env.txt"));
  const std::unique_ptr<CXFileExtend> extension(CXFileExtend::CreateForMesh(path.c_str()));
  auto* map = new CFieldMap;
  ASSERT_NE(map->LoadModel(path.c_str(), extension.get(), &define, nullptr, false), nullptr);
  Apply(define);
  // Half a second on: the south wall, on the sight line, has faded to its lowest alpha.
  for (int i = 0; i < 5; ++i) CModel::AdvanceAll(0.1, nullptr);
  DrawAndCompare(define, map, "render/golden/field_field01.png");
  map->Release();
}

TEST_F(FieldRenderTest, Floor2026DressedInCave01) {
  sorvane::data::reset_floor_tables();
  const auto seed = sorvane::stratum::seed_from_number(2026);
  sorvane::stratum::stratum_t floor;
  sorvane::field::floor_field_t field;
  ASSERT_TRUE(floor.make_rogue_floor(seed, nullptr, nullptr, 0, 1));
  ASSERT_TRUE(floor.load(field, seed, 0, "cave\\Cave01"));
  SFieldDefine& define = field.define();
  // Looking at the middle of the floor's pieces from the definition's pitch and distance, turned a
  // little to the west.
  D3DXVECTOR3 centre(0, 0, 0);
  for (const CModel* m : field.models()) centre += D3DXVECTOR3(m->adjustment._41, 0, m->adjustment._43);
  centre /= static_cast<float>(field.models().size());
  define.camera.values[0] = centre.x;
  define.camera.values[2] = centre.z;
  define.camera.values[3] = 0.5f;
  Apply(define);
  CModel::AdvanceAll(0.0, nullptr);
  DrawAndCompare(define, field.first_map(), "render/golden/field_floor2026_cave01.png");
}

}  // namespace
