/*
 * Checks the floor field against sample art built into a temporary game folder. The fixture turns
 * the mesh sources into .x files, points the file roots at them and undoes both afterwards. One
 * test generates the same floor twice from one seed and compares what a recorder was told with
 * what the real field loaded. The merging tests read the null device's draw counters, since it
 * gives no picture to compare, and need a fixed order: load, draw, merge, draw again.
 */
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
        // A failed conversion ends the set-up and skips the test body; googletest still calls
        // TearDown, which finds base_ set and removes the folder.
        ASSERT_TRUE(meshgen::BuildXFile(text, meshgen::XForm::kText, &bytes, &error)) << p << error;
        std::ofstream(out / (p.stem().string() + ".x"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Meshes go in without an extension, since X.mesh becomes X.x on disk but is cave\X in the
        // floor's names; other files keep theirs.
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

// Two stratum objects built from the same seed give the same floor, so the recorder's list can
// serve as the expected result for the real field, index by index.
TEST_F(FloorFieldTest, GeneratedFloorLoadsTheModelsTheRecordingLoaderRecords) {
  const auto seed = sorvane::stratum::seed_from_number(2026);
  stratum_test::recording_field_t recorded;
  recorded.files = art_;
  sorvane::stratum::stratum_t first;
  ASSERT_TRUE(first.make_rogue_floor(seed, nullptr, nullptr, 0, 1));
  EXPECT_TRUE(first.load(recorded, seed, 0, "cave\\Cave01"));

  app_.pixel_shader_version = D3DPS_VERSION(2, 0);
  app_.vertex_shader_version = D3DVS_VERSION(2, 0);
  // A baseline, because the check below wants the number of objects this load adds and not the
  // total.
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
    // The recorder has the floor's name, the object the bare file name: cave\Cave01_water turns
    // into Cave01_water.x.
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
  // The check further down compares this flag with that of a fresh SFieldDefine, so
  // default_environment has to overwrite the value set here wherever the two differ.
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

// Draws the opaque categories of every layer as the field's model walk does and gives the device's
// draws and primitives.
struct opaque_draws_t {
  std::uint64_t draws = 0, primitives = 0;
};
// The counters are cleared first, so the result covers these three category passes alone.
// DrawCategory is static and takes no field: what it draws depends on the models alive at the
// time.
opaque_draws_t DrawOpaqueCategories(IDirect3DDevice9* device) {
  device->Backend().ResetStats();
  for (int category : {kBlendCopy, kBlendMask, kBlendCopyM})
    CModel::DrawCategory(category, kModelAllLayers, material_flag::kPlain | material_flag::kTrans, nullptr);
  return {device->Backend().Stats().draws, device->Backend().Stats().primitives};
}

TEST_F(FloorFieldTest, AFloorsStaticModelsReachTheDeviceInTheSameFewDrawsWhateverTheirNumber) {
  // Copies of one floor piece in rows before the camera, every other one turned a quarter.
  auto place = [](int count, std::vector<D3DXMATRIX>& worlds) {
    worlds.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      D3DXMATRIX turn, move;
      D3DXMatrixRotationY(&turn, (i % 2) * 1.5707963f);
      // Eight to a row: x runs from -8 to 6 in steps of 2, and each full row moves z on by 2. Copy
      // 9 stands at x -6, z 32 and is turned.
      D3DXMatrixTranslation(&move, static_cast<float>(i % 8 - 4) * 2.0f, -3.0f,
                            30.0f + static_cast<float>(i / 8) * 2.0f);
      // With row vectors the left factor acts first: the piece turns about its own origin and is
      // then moved. The other order would swing it around the world's origin.
      worlds[static_cast<std::size_t>(i)] = turn * move;
    }
  };
  opaque_draws_t unmerged[2], merged[2];
  const int counts[2] = {8, 48};
  for (int k = 0; k < 2; ++k) {
    // A new field for each round, so that models of the 8-copy round are not counted in the
    // 48-copy one.
    floor_field_t field;
    std::vector<D3DXMATRIX> worlds;
    place(counts[k], worlds);
    ASSERT_TRUE(field.load_models(field.mesh_path("cave\\Cave01_00a"), worlds)) << log_;
    unmerged[k] = DrawOpaqueCategories(app_.device);
    field.merge_static_models();
    ASSERT_NE(field.batches(), nullptr);
    EXPECT_GT(field.batches()->size(), 0u);
    merged[k] = DrawOpaqueCategories(app_.device);
    // The same triangles, in fewer draws.
    EXPECT_EQ(merged[k].primitives, unmerged[k].primitives) << counts[k];
    EXPECT_LT(merged[k].draws, unmerged[k].draws) << counts[k];
  }
  // Guards the next check: equal merged draws mean something only if the unmerged walk needs more
  // draws for 48 copies than for 8.
  ASSERT_GT(unmerged[1].draws, unmerged[0].draws);
  EXPECT_EQ(merged[1].draws, merged[0].draws);
  EXPECT_EQ(merged[1].primitives, merged[0].primitives * 6);
}

TEST_F(FloorFieldTest, MergedCopiesOutOfViewAreLeftOutAndAMovedModelIsDrawnOnItsOwnAgain) {
  floor_field_t field;
  std::vector<D3DXMATRIX> worlds(6);
  for (std::size_t i = 0; i < worlds.size(); ++i)
    D3DXMatrixTranslation(&worlds[i], static_cast<float>(i) * 2.0f - 5.0f, -3.0f, 30.0f);
  // The last two behind the camera.
  worlds[4]._43 = worlds[5]._43 = -30.0f;
  ASSERT_TRUE(field.load_models(field.mesh_path("cave\\Cave01_00a"), worlds)) << log_;
  const opaque_draws_t unmerged = DrawOpaqueCategories(app_.device);
  field.merge_static_models();
  const opaque_draws_t merged = DrawOpaqueCategories(app_.device);
  // The unmerged walk leaves out the two copies at z -30, so a batch that drew all six would show
  // more primitives here.
  EXPECT_EQ(merged.primitives, unmerged.primitives);
  EXPECT_LT(merged.draws, unmerged.draws);
  // One model moved: its merged subsets go back to the models' own walk, the same triangles drawn.
  field.models()[1]->world._41 += 1.0f;
  const opaque_draws_t moved = DrawOpaqueCategories(app_.device);
  EXPECT_EQ(moved.primitives, unmerged.primitives);
  // One shifted copy out of six is enough to bring the draw count back to the full unmerged
  // figure, so the other copies are drawn singly again too.
  EXPECT_EQ(moved.draws, unmerged.draws);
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
