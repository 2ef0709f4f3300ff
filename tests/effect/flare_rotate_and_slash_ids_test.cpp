// The ids of the flare burst and the skill slashes, the rotate attacks, sword skills and pillars, the
// lightning pillar and the slash hits as the dispatcher serves them: each run at scale 1 in 1/60 s
// frames until everything it made has ended (what it hands back registered and kept, then deleted, as
// its owners do) leaves the registry, the live counts and the textures' references as they were; and
// a request that is not finite (position, scale, facing or start delay) logs one line for its id and
// makes nothing.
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
#include "effect/effect_sound.h"

namespace {

const std::vector<int> kIds{137, 138, 144, 182, 194, 195, 196, 199, 200, 201, 240, 241, 242, 248, 252,
                            268, 269, 270, 305, 306, 307, 308, 309, 310, 321, 322, 323, 344, 434, 463,
                            468, 540, 541, 545, 546, 553, 590, 591, 609, 610, 611, 612, 655, 656, 657};

const std::set<int> kPersistent{137, 138, 144};
// The ids aimed by the facing value.
const std::set<int> kAimed{137, 138, 144, 194, 195, 199, 200, 201, 305, 306, 307, 308, 309, 310, 321, 322, 323};
// The ids placed by their position alone, which read no scale.
const std::set<int> kPlacedOnly{540, 546};

const char* const kTextures[] = {"ball_02",   "ball_03",    "beam_00",    "beam_02",  "circle_04", "circle_11",
                                 "circle_19", "circle_30",  "effect06",   "effect09", "hit1",      "hit2",
                                 "ice_01",    "spark_ball", "thunder_04", "shine_00", "smoke_00",  "wind_00",
                                 "effect01",  "explo_00",   "cross_00"};

class FlareRotateAndSlashIds : public effect_fixture::CatalogueEnv {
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
  static EffectCommand Request(int id, const D3DXVECTOR3& at, float scale, float facing, float value = 0.2f) {
    EffectCommand c;
    c.id = id;
    c.position = at;
    c.scale = scale;
    c.direction = D3DXVECTOR3(facing, 0.0f, 1.0f);
    c.number = std::bit_cast<std::uint32_t>(value);
    return c;
  }
};

TEST_F(FlareRotateAndSlashIds, EachIdRunsToItsEndAndLeavesRegistryCountsAndTexturesAsTheyWere) {
  for (const char* name : kTextures) WritePicture(std::string("bmp/effect/") + name + ".png", 8, 8);
  std::vector<D3DTexture*> held;
  std::vector<UINT> references;
  for (const char* name : kTextures) {
    D3DTexture* t = nullptr;
    ASSERT_TRUE(LoadEffectTexture(&t, name)) << name;
    held.push_back(t);
    references.push_back(t->RefCount());
  }
  for (const int id : kIds) {
    texture_test::LogRecorder log;
    CEffect* kept = CreateEffectFromCommand(Request(id, D3DXVECTOR3(1, 0, 2), 1.0f, 0.5f));
    EXPECT_EQ(kept != nullptr, kPersistent.contains(id)) << id;
    if (kept) {
      if (!(kept->flags & CEffect::kRegistered)) kept->Register(1);
      kept->flags |= CEffect::kOwnerKept;
    }
    UpdateAllEffects(0.0);
    for (int frame = 0; frame < 60 * 4; ++frame) UpdateAllEffects(1.0 / 60.0);
    if (kept) {
      EXPECT_FALSE(kept->flags & CEffect::kRegistered) << id;
      delete kept;
    }
    EXPECT_FALSE(log.Contains("is not built yet")) << id;
    ExpectNothingLeft(id);
    for (std::size_t i = 0; i < held.size(); ++i)
      EXPECT_EQ(held[i]->RefCount(), references[i]) << id << " " << kTextures[i];
    ClearAllEffects();
  }
  for (D3DTexture* t : held) t->Release();
}

TEST_F(FlareRotateAndSlashIds, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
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
  for (const int id : kIds) {
    texture_test::LogRecorder log;
    EXPECT_EQ(CreateEffectFromCommand(Request(id, D3DXVECTOR3(nan, 0, 0), 1.0f, 0.0f)), nullptr) << id;
    if (!kPlacedOnly.contains(id)) {
      EXPECT_EQ(CreateEffectFromCommand(Request(id, D3DXVECTOR3(0, 0, 0), inf, 0.0f)), nullptr) << id;
    }
    expect_nothing(id, log, "a position");
  }
  for (const int id : kAimed) {
    texture_test::LogRecorder log;
    EXPECT_EQ(CreateEffectFromCommand(Request(id, D3DXVECTOR3(0, 0, 0), 1.0f, nan)), nullptr) << id;
    expect_nothing(id, log, "a facing");
  }
  texture_test::LogRecorder log;
  CreateEffectFromCommand(Request(344, D3DXVECTOR3(0, 0, 0), 1.0f, 0.0f, nan));
  expect_nothing(344, log, "a start delay");
}

}  // namespace
