// The sample field "field01" as the content build made it (<build>/game/mesh): its mesh, material
// text and definition load whole, ask for every feature they name, and draw on the null device with
// all the field's targets.
#include <gtest/gtest.h>

#include <memory>

#include "app/files/file_roots.h"
#include "app/files/path_table.h"
#include "field/field_define.h"
#include "field/field_draw_support.h"
#include "field/field_renderer.h"
#include "field/shadow_map.h"
#include "field/xfile_extend.h"
#include "support/test_paths.h"

namespace {

namespace flag = material_flag;
using slot = FieldRenderState::texture_slot_t;

// Takes one built field from its files on disk to a drawn frame. The fixture points the file roots
// at the built game directory; the test then resolves the mesh path, reads the definition beside
// it, makes the material extension and loads the mesh with both. The order matters, because the
// load needs the definition and the extension, and the feature flags are checked in the shared
// render state after loading but before DrawField fills that state's targets.
class SampleFieldTest : public fieldtest::FieldDrawTest {
 protected:
  void SetUp() override {
    FieldDrawTest::SetUp();
    // Set after the base setup, so this root is the one in force when the test resolves its path.
    sorvane::files::SetFileRoots(sorvane::files::DefaultFileRoots(std::string(SORVANE_BINARY_DIR) + "/game"));
  }
};

TEST_F(SampleFieldTest, Field01LoadsWithEveryFeatureAndDraws) {
  const std::string path = MakeFilePath(21, "%s", "field01");
  ASSERT_FALSE(path.empty());
  // Cuts the two characters of the mesh suffix, so a path ending in field01.x becomes one ending
  // in field01_env.txt.
  std::string env = path.substr(0, path.size() - 2) + "_env.txt";
  SFieldDefine define;
  ASSERT_TRUE(define.Load(env)) << env;
  EXPECT_EQ(define.background_form, SFieldDefine::kFormLandscape);
  EXPECT_EQ(define.background_image, "field01_land.png");
  EXPECT_EQ(define.sky_image, "field01_sky.png");
  EXPECT_EQ(define.fog_enabled, 1);
  EXPECT_FLOAT_EQ(define.shadow_map_strength, 0.6f);
  EXPECT_EQ(define.glare_directions, 4);

  const std::unique_ptr<CXFileExtend> extension(CXFileExtend::CreateForMesh(path.c_str()));
  ASSERT_NE(extension, nullptr);
  auto* map = new CFieldMap;
  maps_.push_back(map);
  ASSERT_NE(map->LoadModel(path.c_str(), extension.get(), &define, nullptr, false), nullptr);
  GetFieldRenderState().hook = RecordHook;
  const std::uint32_t wanted = flag::kPocket | flag::kClip | flag::kTrans | flag::kWater | flag::kReflect |
                               flag::kMulti | flag::kNormalMap | flag::kWaterBelow;
  // Masked with the wanted bits, so a field that asks for further features still passes.
  EXPECT_EQ(GetFieldRenderState().flags & wanted, wanted);
  // Every textured material found its picture, and the stream its foam.
  int textured = 0;
  map->model->EnumFrames(
      [](CModel*, D3DXFRAME*, D3DMesh* c, SModelSubset* s, void* count) {
        // Returning 1 goes on to the next subset; a frame without a container or subset has
        // nothing to check.
        if (!c || !s) return 1;
        const auto i = static_cast<std::size_t>(s->material);
        if (i < c->texture_names.size() && !c->texture_names[i].empty()) {
          EXPECT_NE(c->textures[i], nullptr) << c->texture_names[i];
          // Counts subsets rather than distinct pictures, so two subsets sharing a material add
          // two.
          ++*static_cast<int*>(count);
        }
        if (s->flags & flag::kMulti) {
          EXPECT_NE(c->material_slots[i], nullptr) << c->Name;
        }
        return 1;
      },
      &textured);
  EXPECT_GE(textured, 5);

  DrawField(nullptr, &define, nullptr, map);
  const FieldRenderState& state = GetFieldRenderState();
  for (slot s : {slot::kReflect, slot::kUnder, slot::kScene, slot::kGlare, slot::kSkyPlane, slot::kBackgroundImage})
    EXPECT_NE(state.textures[s], nullptr) << s;
  EXPECT_NE(state.shadow_map, nullptr);
  EXPECT_NE(state.effect_holder, nullptr);
  EXPECT_EQ(Stages().back(), 15);
  const std::vector<int> reflection = Stages(0x20);
  EXPECT_FALSE(reflection.empty());
}

}  // namespace
