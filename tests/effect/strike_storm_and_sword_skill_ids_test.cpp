// The ids of the falling strike, the ring-column bursts and skill hits, the fire storms and the god
// power, sword skill 04 with the slash flashes and sword skill 05 with its family as the dispatcher
// serves them: each run at scale 1 in 1/60 s frames until everything it made has ended (210's storm
// registered and kept, then deleted, as its owner does) leaves the registry, the live counts and the
// textures' and the strike mesh's references as they were; and a request that is not finite
// (position, scale, facing or slash angle) logs one line for its id and makes nothing.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "device/texture/d3d_texture.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_assets.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_mesh.h"
#include "effect/effect_sound.h"
#include "field/field_map.h"
#include "meshgen/mesh_source.h"

namespace {

const std::vector<int> kStrikeStormIds{47,  61,  175, 176, 180, 181, 183, 184, 197, 198, 202, 208, 210, 222, 223,
                                       224, 244, 253, 254, 255, 374, 375, 433, 451, 452, 567, 575, 602, 603, 604};

// The ids aimed by the facing value, and those whose slash angle is the first extra word.
const std::set<int> kFacingIds{208, 575};
const std::set<int> kSlashIds{175, 176, 451, 452, 602, 603, 604};
// Ids with a fixed size, which read no scale.
const std::set<int> kFixedSize{47, 61};

const char* const kStrikeStormTextures[] = {"ball_02",  "ball_03",  "ball_05",    "beam_02",  "circle_04",  "circle_11",
                                            "effect01", "effect06", "effect09",   "smoke_00", "thunder_00", "wind_00",
                                            "hit1",     "hit2",     "spark_ball", "explo_00", "shine_00",   "cross_00"};

class StrikeStormAndSwordSkillIds : public effect_fixture::CatalogueEnv {
 protected:
  void SetUp() override {
    CatalogueEnv::SetUp();
    sorvane::effect::reset_unknown_effect_id_notice();
  }
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    sorvane::effect::reset_unknown_effect_id_notice();
    CatalogueEnv::TearDown();
  }
  static EffectCommand Request(int id, const D3DXVECTOR3& at, float scale, float facing, float value = 0.3f) {
    EffectCommand c;
    c.id = id;
    c.position = at;
    c.scale = scale;
    c.direction = D3DXVECTOR3(facing, 0.0f, 1.0f);
    c.number = std::bit_cast<std::uint32_t>(value);
    return c;
  }
};

TEST_F(StrikeStormAndSwordSkillIds, EachIdRunsToItsEndAndLeavesRegistryCountsTexturesAndMeshAsTheyWere) {
  for (const char* name : kStrikeStormTextures) WritePicture(std::string("bmp/effect/") + name + ".png", 8, 8);
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(meshgen::BuildXFile("box b -1 0 -1 1 2 1\n", meshgen::XForm::kText, &bytes, &error)) << error;
  WriteFile("mesh/effect/obj033.x", bytes);
  EffectMesh strike_mesh;
  ASSERT_TRUE(strike_mesh.Load("effect\\obj033", 21, false));
  const ULONG mesh_references = strike_mesh.model->RefCount();
  std::vector<D3DTexture*> held;
  std::vector<UINT> references;
  for (const char* name : kStrikeStormTextures) {
    D3DTexture* t = nullptr;
    ASSERT_TRUE(LoadEffectTexture(&t, name)) << name;
    held.push_back(t);
    references.push_back(t->RefCount());
  }
  for (const int id : kStrikeStormIds) {
    texture_test::LogRecorder log;
    CEffect* kept = CreateEffectFromCommand(Request(id, D3DXVECTOR3(1, 0, 2), 1.0f, 0.5f));
    EXPECT_EQ(kept != nullptr, id == 210) << id;
    if (kept) kept->flags |= CEffect::kOwnerKept;
    UpdateAllEffects(0.0);
    for (int frame = 0; frame < 60 * 4; ++frame) UpdateAllEffects(1.0 / 60.0);
    if (kept) {
      EXPECT_FALSE(kept->flags & CEffect::kRegistered) << id;
      delete kept;
    }
    if (id != 47) {
      EXPECT_FALSE(log.Contains("is not built yet")) << id;
    }
    ExpectNothingLeft(id);
    EXPECT_EQ(strike_mesh.model->RefCount(), mesh_references) << id;
    for (std::size_t i = 0; i < held.size(); ++i)
      EXPECT_EQ(held[i]->RefCount(), references[i]) << id << " " << kStrikeStormTextures[i];
    ClearAllEffects();
  }
  for (D3DTexture* t : held) t->Release();
}

TEST_F(StrikeStormAndSwordSkillIds, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  auto expect_nothing = [](int id, const texture_test::LogRecorder& log, const char* what) {
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": " + what), std::string::npos) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    for (CEffect* e : sorvane::effect::registry().table)
      if (e) {
        EXPECT_NE(dynamic_cast<CVertexMgr*>(e), nullptr) << id;
      }
    ClearAllEffects();
  };
  for (const int id : kStrikeStormIds) {
    if (id == 47) continue;  // its first piece is not built yet
    texture_test::LogRecorder log;
    EXPECT_EQ(CreateEffectFromCommand(Request(id, D3DXVECTOR3(0, nan, 0), 1.0f, 0.0f)), nullptr) << id;
    if (!kFixedSize.contains(id)) {
      EXPECT_EQ(CreateEffectFromCommand(Request(id, D3DXVECTOR3(0, 0, 0), inf, 0.0f)), nullptr) << id;
    }
    expect_nothing(id, log, "a position");
  }
  for (const int id : kFacingIds) {
    texture_test::LogRecorder log;
    EXPECT_EQ(CreateEffectFromCommand(Request(id, D3DXVECTOR3(0, 0, 0), 1.0f, inf)), nullptr) << id;
    expect_nothing(id, log, "a facing");
  }
  for (const int id : kSlashIds) {
    texture_test::LogRecorder log;
    EXPECT_EQ(CreateEffectFromCommand(Request(id, D3DXVECTOR3(0, 0, 0), 1.0f, 0.0f, nan)), nullptr) << id;
    expect_nothing(id, log, "a facing");
  }
}

}  // namespace
