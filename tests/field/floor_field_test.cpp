#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "app/files/file_roots.h"
#include "field/floor_field.h"
#include "field/model_test_support.h"
#include "stratum/floor_dump.h"
#include "stratum/floor_tables.h"
#include "stratum/floor_view_support.h"
#include "stratum/scenery.h"
#include "stratum/stratum.h"

namespace {

namespace fs = std::filesystem;
using sorvane::field::floor_field_t;

// The sample art set "cave\Cave01" built from its sources into a game folder of its own.
class FloorFieldTest : public fieldtest::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    char pattern[] = "/tmp/sorvane_floor_field_XXXXXX";
    base_ = mkdtemp(pattern);
    const fs::path out = base_ / "game" / "mesh" / "map" / "cave";
    fs::create_directories(out);
    for (const char* sub : {"user", "config"}) fs::create_directories(base_ / sub);
    sorvane::files::SetFileRoots({base_ / "game", base_ / "user", base_ / "config"});
    const fs::path source = fs::path(SORVANE_SOURCE_DIR) / "content" / "mesh" / "map" / "cave";
    for (const auto& e : fs::directory_iterator(source)) {
      const fs::path p = e.path();
      if (p.extension() == ".mesh") {
        std::ifstream in(p);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(meshgen::BuildXFile(text, meshgen::XForm::kText, &bytes, &error)) << p << error;
        std::ofstream(out / (p.stem().string() + ".x"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        art_.insert("cave\\" + p.stem().string());
      } else {
        fs::copy_file(p, out / p.filename());
        art_.insert("cave\\" + p.filename().string());
      }
    }
    sorvane::data::reset_floor_tables();
  }
  void TearDown() override {
    ModelTest::TearDown();
    sorvane::files::SetFileRoots({});
    fs::remove_all(base_);
  }

  fs::path base_;
  std::set<std::string> art_;  // the art set as the floor names its files
};

TEST_F(FloorFieldTest, GeneratedFloorLoadsTheModelsTheRecordingLoaderRecords) {
  const auto seed = sorvane::stratum::seed_from_number(2026);
  stratum_test::recording_field_t recorded;
  recorded.files = art_;
  sorvane::stratum::stratum_t first;
  ASSERT_TRUE(first.make_rogue_floor(seed, nullptr, nullptr, 0, 1));
  EXPECT_TRUE(first.load(recorded, seed, 0, "cave\\Cave01"));

  app_.pixel_shader_version = D3DPS_VERSION(2, 0);
  app_.vertex_shader_version = D3DVS_VERSION(2, 0);
  const std::size_t objects = D3DObjectCount();
  floor_field_t field;
  sorvane::stratum::stratum_t second;
  ASSERT_TRUE(second.make_rogue_floor(seed, nullptr, nullptr, 0, 1));
  EXPECT_TRUE(second.load(field, seed, 0, "cave\\Cave01")) << log_;

  ASSERT_EQ(field.models().size(), recorded.models.size());
  ASSERT_FALSE(recorded.models.empty());
  std::set<std::string> paths;
  std::set<const D3DObject*> loaded;
  for (std::size_t i = 0; i < recorded.models.size(); ++i) {
    const CModel* m = field.models()[i];
    const auto& want = recorded.models[i];
    std::string name = want.name.substr(want.name.find('\\') + 1) + ".x";
    EXPECT_EQ(m->object->name, name) << i;
    EXPECT_NEAR(m->adjustment._41, want.x, 1e-4f) << i;
    EXPECT_NEAR(m->adjustment._42, want.y, 1e-4f) << i;
    EXPECT_NEAR(m->adjustment._43, want.z, 1e-4f) << i;
    paths.insert(want.name);
    loaded.insert(m->object);
  }
  // Every file read once, its models sharing the object.
  EXPECT_EQ(loaded.size(), paths.size());
  EXPECT_EQ(D3DObjectCount(), objects + paths.size());
  EXPECT_GT(recorded.count_of("cave\\Cave01_water"), 0u);
  // The environment file was read; the water's text made its subsets water.
  EXPECT_NEAR(field.define().camera.values[5], 70.0f, 1e-4f);
  EXPECT_EQ(field.define().fog_enabled, 1);
  EXPECT_NE(GetFieldRenderState().flags & material_flag::kWater, 0u);
  EXPECT_NEAR(GetFieldRenderState().water_point.y, -0.4f, 1e-4f);  // in the mesh's own space
}

TEST_F(FloorFieldTest, WithoutAnEnvironmentFileTheDefaultsTakeTheCameraAndView) {
  floor_field_t field;
  EXPECT_FALSE(field.read_environment(field.mesh_path("cave\\Missing_env.txt")));
  field.define().fog_enabled = 1;
  const float* d = sorvane::stratum::kDefaultEnvironment;
  field.default_environment(d[0], d[1], d[2]);
  const SFieldDefine defaults;
  EXPECT_FLOAT_EQ(field.define().camera.values[4], 0.87266463f);
  EXPECT_FLOAT_EQ(field.define().camera.values[5], 70.0f);
  EXPECT_FLOAT_EQ(field.define().perspective.values[0], 0.43633232f);
  EXPECT_EQ(field.define().fog_enabled, defaults.fog_enabled);
  EXPECT_EQ(field.define().perspective.values[3], defaults.perspective.values[3]);
}

TEST_F(FloorFieldTest, AMissingMeshLoadsNothing) {
  floor_field_t field;
  D3DXMATRIX world;
  D3DXMatrixIdentity(&world);
  EXPECT_FALSE(field.load_models(field.mesh_path("cave\\Cave01_99z"), std::span<const D3DXMATRIX>(&world, 1)));
  EXPECT_TRUE(field.models().empty());
  EXPECT_TRUE(field.file_exists(field.mesh_path("cave\\Cave01_00a")));
  EXPECT_FALSE(field.file_exists(field.mesh_path("cave\\Cave01_99z")));
}

}  // namespace
