// Whole fields drawn by DrawField through the gl backend and compared with golden pictures: the
// sample field "field01" with its definition (landscape, sky in the pool's reflection, fog, the sun's
// shadows, glare, the faded wall and the window onto the panel), and the generated floor of seed 2026
// dressed in the art set "cave\Cave01"; a box on a plane under a high light, whose shadow darkens
// the ground toward the camera; and a skinned "@trans" wall on the sight ray, faded to its level.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/files/file_roots.h"
#include "app/files/path_table.h"
#include "app/settings/main_settings.h"
#include "app/shell/screen_geometry.h"
#include "device/texture/d3d_texture.h"
#include "field/field_define.h"
#include "field/field_map.h"
#include "field/field_renderer.h"
#include "field/floor_field.h"
#include "field/model.h"
#include "field/xfile_extend.h"
#include "meshgen/mesh_source.h"
#include "render/sample_game_render_test.h"
#include "stratum/floor_dump.h"
#include "stratum/floor_tables.h"
#include "stratum/stratum.h"
#include "support/golden.h"

namespace {

class FieldRenderTest : public render_test::sample_game_render_test_t {
 protected:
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

// A box 3 high on a plane, the light high in the north-east (running south-west and down), the
// camera in the south: the box's shadow falls on the ground before it, to its west. Drawn once
// without and once with the shadow map.
class FieldShadowRenderTest : public FieldRenderTest {
 protected:
  void SetUp() override {
    FieldRenderTest::SetUp();
    char pattern[] = "/tmp/sorvane_field_shadow_XXXXXX";
    base_ = mkdtemp(pattern);
    const std::filesystem::path game = base_ / "game";
    std::filesystem::create_directories(game / "mesh");
    std::filesystem::create_directories(game / "shader");
    for (const char* sub : {"user", "config"}) std::filesystem::create_directories(base_ / sub);
    sorvane::files::SetFileRoots({game, base_ / "user", base_ / "config"});
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(
        meshgen::BuildXFile("material ground 0.8 0.8 0.8 1\n"
                            "material stone 0.7 0.5 0.3 1\n"
                            "plane ground -10 -10 10 10 0 material ground\n"
                            "box block -1 0 -1 1 3 1 material stone\n",
                            meshgen::XForm::kText, &bytes, &error))
        << error;
    Write(game / "mesh" / "shadowbox.x", std::string(bytes.begin(), bytes.end()));
    Write(game / "mesh" / "shadowbox_env.txt",
          "@bg_color 40 50 60\n@camera 0 0 0 0 35 24\n@perspective 45 1 200\n"
          "@light 200 200 200 240 -55\n@ambient 60 60 60\n@shadowmap 0.7 0.01\n");
    Write(game / "shader" / "ShadowMap.fx", "program shadowmap\n");
    Write(game / "shader" / "NormalMap.fx", "program normalmap\n");
    shadow_setting_ = sorvane::settings::MainSettingValues().Get("ShadowEnable");
  }
  void TearDown() override {
    sorvane::settings::MainSettingValues().Set("ShadowEnable", shadow_setting_);
    FieldRenderTest::TearDown();
    std::filesystem::remove_all(base_);
  }
  static void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  }

  // The field drawn with the shadow map on or off; the back buffer.
  std::vector<std::uint8_t> Draw(bool shadows) {
    sorvane::settings::MainSettingValues().Set("ShadowEnable", shadows ? 1 : 0);
    const std::string path = MakeFilePath(21, "%s", "shadowbox");
    SFieldDefine define;
    EXPECT_TRUE(define.Load(path.substr(0, path.size() - 2) + "_env.txt"));
    auto* map = new CFieldMap;
    EXPECT_NE(map->LoadModel(path.c_str(), nullptr, &define, nullptr, false), nullptr);
    Apply(define);
    CModel::AdvanceAll(0.0, nullptr);
    device_->BeginScene();
    DrawField(nullptr, &define, nullptr, map);
    device_->EndScene();
    EXPECT_EQ(GetFieldRenderState().shadow_map != nullptr, shadows);
    std::vector<std::uint8_t> screen = render_test::read_back_buffer(device_);
    map->Release();
    return screen;
  }
  // The brightness (r + g + b) of the pixel where a point on the ground shows.
  int GroundAt(const std::vector<std::uint8_t>& screen, float x, float z) const {
    D3DXMATRIX view, projection;
    device_->GetTransform(D3DTS_VIEW, &view);
    device_->GetTransform(D3DTS_PROJECTION, &projection);
    const D3DXMATRIX m = view * projection;
    const D3DXVECTOR3 p(x, 0, z);
    D3DXVECTOR4 c;
    D3DXVec3Transform(&c, &p, &m);
    const int sx = static_cast<int>((c.x / c.w * 0.5f + 0.5f) * kWidth);
    const int sy = static_cast<int>((-c.y / c.w * 0.5f + 0.5f) * kHeight);
    EXPECT_TRUE(sx >= 0 && sx < kWidth && sy >= 0 && sy < kHeight) << x << ", " << z;
    if (sx < 0 || sx >= kWidth || sy < 0 || sy >= kHeight) return 0;
    const std::uint8_t* px = &screen[(static_cast<std::size_t>(sy) * kWidth + static_cast<std::size_t>(sx)) * 4];
    return px[0] + px[1] + px[2];
  }

  std::filesystem::path base_;
  DWORD shadow_setting_ = 1;
};

TEST_F(FieldShadowRenderTest, TheBoxDarkensTheGroundWhereItsShadowFalls) {
  const std::vector<std::uint8_t> plain = Draw(false);
  const std::vector<std::uint8_t> shadowed = Draw(true);
  ASSERT_EQ(plain.size(), static_cast<std::size_t>(kWidth * kHeight * 4));
  ASSERT_EQ(shadowed.size(), plain.size());
  // In the shadow (south-west of the box), and in the light east of it and farther south.
  struct point_t {
    float x, z;
  };
  for (const point_t p : {point_t{-1.2f, -2.0f}, point_t{-0.5f, -1.6f}}) {
    EXPECT_GT(GroundAt(plain, p.x, p.z), 0) << p.x << ", " << p.z;
    // The receivers take 1 - 0.7 of what the scene drew.
    EXPECT_LT(GroundAt(shadowed, p.x, p.z), GroundAt(plain, p.x, p.z) * 0.45) << p.x << ", " << p.z;
  }
  for (const point_t p : {point_t{2.5f, -2.0f}, point_t{-1.0f, -5.0f}, point_t{0.0f, -4.0f}})
    EXPECT_NEAR(GroundAt(shadowed, p.x, p.z), GroundAt(plain, p.x, p.z), 6) << p.x << ", " << p.z;
  EXPECT_TRUE(golden::matches_golden(golden::image_t{kWidth, kHeight, shadowed}, "render/golden/field_shadow_box.png",
                                     golden::tolerance_t{12, 0.004}));
}

// A wall held by one bone across the sight ray, its material "@trans 4 102": after half a second on
// the ray it has faded to 102 of 255 (0.4), and the ground shows through the skinned copy it draws,
// frame after frame.
class FieldTransRenderTest : public FieldRenderTest {
 protected:
  void SetUp() override {
    FieldRenderTest::SetUp();
    char pattern[] = "/tmp/sorvane_field_trans_XXXXXX";
    base_ = mkdtemp(pattern);
    for (const char* sub : {"game/mesh", "user", "config"}) std::filesystem::create_directories(base_ / sub);
    sorvane::files::SetFileRoots({base_ / "game", base_ / "user", base_ / "config"});
  }
  void TearDown() override {
    FieldRenderTest::TearDown();
    std::filesystem::remove_all(base_);
  }
  std::filesystem::path base_;
};

TEST_F(FieldTransRenderTest, ASkinnedWallOnTheSightRayFadesToItsLevel) {
  const std::string env =
      "@bg_color 40 50 60\n@camera 0 0 0 0 35 24\n@perspective 45 1 200\n"
      "@light 200 200 200 240 -55\n@ambient 90 90 90\n";
  std::ofstream(base_ / "game" / "mesh" / "wall_env.txt", std::ios::binary) << env;
  SFieldDefine define;
  ASSERT_TRUE(define.Load((base_ / "game" / "mesh" / "wall_env.txt").string()));
  D3DXVECTOR3 eye;
  define.CameraEye(&eye);
  // Halfway from the look-at point (the origin) to the eye, a wall 1 thick across the ray.
  const D3DXVECTOR3 mid = eye * 0.5f;
  char wall[160];
  std::snprintf(wall, sizeof wall, "box wall -4 0 %.3f 4 %.3f %.3f material w\n", mid.z - 0.5f, mid.y + 3.0f,
                mid.z + 0.5f);
  std::string source = std::string("material g 0.6 0.7 0.6 1\nmaterial w 0.9 0.2 0.2 1\n") +
                       "plane ground -10 -10 10 10 0 material g\n" + wall + "frame bone 0 0 0\nend\nskin bone 0 0 0";
  for (int v = 0; v < 24; ++v) source += " " + std::to_string(v) + " 1";
  source += "\n";
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(meshgen::BuildXFile(source, meshgen::XForm::kText, &bytes, &error)) << error;
  std::ofstream(base_ / "game" / "mesh" / "wall.x", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

  CXFileExtend materials;
  const std::string trans = "@material wall @trans 4 102";
  ASSERT_TRUE(materials.ParseBuffer(trans.data(), trans.size()));
  auto* map = new CFieldMap;
  const std::string path = MakeFilePath(21, "%s", "wall");
  ASSERT_NE(map->LoadModel(path.c_str(), &materials, &define, nullptr, false), nullptr);
  Apply(define);
  // Drawn once clear of the ray first, so the object has made its skinned copy, then faded frame by
  // frame, each frame skinned and drawn.
  CModel::AdvanceAll(0.0, nullptr);
  device_->BeginScene();
  DrawField(nullptr, &define, nullptr, map);
  device_->EndScene();
  for (int step = 0; step < 4; ++step) {
    CModel::AdvanceAll(0.1, nullptr);
    device_->BeginScene();
    DrawField(nullptr, &define, nullptr, map);
    device_->EndScene();
  }
  CModel::AdvanceAll(0.1, nullptr);
  DrawAndCompare(define, map, "render/golden/field_trans_skinned_wall.png");
  map->Release();
}

}  // namespace
