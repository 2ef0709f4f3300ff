// The iceberg: a missing mesh ends it at once with its camera use given back and the field fading
// back; at scale 1 its spray runs from 3.5 under the foot up the line to the crown at 15, its burst's
// shards fly 15.925 to 29.575 out and its trails 12.25 to 22.75; the mesh hides from 6.2 s and the
// effect ends at 6.8 s; a request that is not finite makes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/fades_and_lights.h"
#include "effect/catalogue/iceberg.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_camera.h"
#include "effect/effect_sound.h"
#include "effect/toolkit_support.h"
#include "field/field_map.h"
#include "field/model.h"
#include "meshgen/mesh_source.h"

namespace {

const D3DXVECTOR3 kIceFoot(1, 2, -1);

class Iceberg : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  void WriteIceMesh() {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(meshgen::BuildXFile("box i -1 0 -1 1 1 1\n", meshgen::XForm::kText, &bytes, &error)) << error;
    WriteFile("mesh/effect/ice04.x", bytes);
  }
  // Plays the iceberg at scale 1 with its pictures and mesh in place; null when it did not load.
  efEffect::CIceberg* PlayLoadedBerg() {
    HoldPictures({"cross_00", "ball_02", "ice_04", "ice_05"});
    WriteIceMesh();
    Play(425, kIceFoot, 1.0f);
    auto* berg = Only<efEffect::CIceberg>();
    return berg && berg->loaded ? berg : nullptr;
  }
  // The billboards on layer 5 showing the picture.
  static std::vector<CBillboard*> Showing(const char* name) {
    std::vector<CBillboard*> out;
    for (CBillboard* b : Held(5))
      if (b->texture && b->texture->name.find(name) != std::string::npos) out.push_back(b);
    return out;
  }
  static float Distance(const float* to, const D3DXVECTOR3& from) {
    return std::hypot(to[0] - from.x, to[1] - from.y, to[2] - from.z);
  }
};

TEST_F(Iceberg, WithoutItsMeshItEndsAtOnceGivesTheCameraBackAndFadesTheField) {
  Play(425, kIceFoot, 1.0f);
  auto* berg = Only<efEffect::CIceberg>();
  ASSERT_NE(berg, nullptr);
  EXPECT_FALSE(berg->loaded);
  EXPECT_EQ(effect_camera().users, 1);
  EXPECT_EQ(Drive(berg, 1.0 / 30.0, 8.0), 0.0);
  EXPECT_EQ(effect_camera().users, 0);
  ASSERT_NE(Only<efEffect::CFieldFade>(), nullptr);
  EXPECT_FLOAT_EQ(Only<efEffect::CFieldFade>()->target, 1.0f);
  EXPECT_TRUE(Held(5).empty());
}

TEST_F(Iceberg, AtScaleOneItSpraysUpToTheCrownAndBurstsIntoShardsAtTheirDistances) {
  auto* berg = PlayLoadedBerg();
  ASSERT_NE(berg, nullptr);
  EXPECT_FLOAT_EQ(berg->unit, 0.35f);
  EXPECT_FLOAT_EQ(berg->width, 49.0f);
  EXPECT_FLOAT_EQ(berg->height, 15.0f);
  EXPECT_TRUE(Step(*berg, 0.0));
  // The first tick sprays at the bottom of the line, 3.5 under the foot (g = 1).
  EXPECT_TRUE(Step(*berg, 0.01));
  const auto first = Showing("cross_00");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_LE(Distance(&first[0]->base.position.x, kIceFoot + D3DXVECTOR3(0, -3.5f, 0)), 10.0f + 1e-4f);
  // A late tick (k = 1.255 / 1.27, from the frame's start) sprays near the crown, 15 over the foot.
  berg->time = 1.255;
  EXPECT_TRUE(Step(*berg, 0.01));
  const auto crystals = Showing("cross_00");
  ASSERT_EQ(crystals.size(), 2u);
  const float k = 1.255f / 1.27f, g = k * k * k * 0.35f + 1.0f;
  const float line = -3.5f + 18.5f * k * k * k;
  EXPECT_LE(Distance(&crystals[1]->base.position.x, kIceFoot + D3DXVECTOR3(0, line, 0)), 10.0f * g + 1e-4f);
  EXPECT_GT(line, 14.0f);
  // The burst.
  berg->time = 4.89;
  EXPECT_TRUE(Step(*berg, 0.02));
  std::size_t shards = 0;
  for (const char* name : {"ice_04", "ice_05"})
    for (CBillboard* shard : Showing(name)) {
      ++shards;
      const float out = Distance(shard->tracks[kTrackPosition].a, kIceFoot);
      EXPECT_GE(out, 15.925f - 1e-3f);
      EXPECT_LT(out, 29.575f + 1e-3f);
      if (std::string(name) == "ice_04") {
        EXPECT_FLOAT_EQ(shard->base.rect.u0, 0.5f);
        EXPECT_FLOAT_EQ(shard->base.rect.v0, 0.5f);
      } else {
        EXPECT_FALSE(shard->base.rect.u0 == 0.0f && shard->base.rect.v0 == 0.5f);  // never the lower left
      }
    }
  EXPECT_EQ(shards, 64u);
  EXPECT_EQ(HeldOf<CBBAfter>(5), 64u);
  for (CBillboard* b : Held(5))
    if (dynamic_cast<CBBAfter*>(b)) {
      const float out = Distance(b->tracks[kTrackPosition].a, kIceFoot);
      EXPECT_GE(out, 12.25f - 1e-3f);
      EXPECT_LT(out, 22.75f + 1e-3f);
      EXPECT_EQ(b->base.colour, 0x006464C8u);
    }
  // The glitter's first tick in a frame that began before the burst grows from the foot.
  for (CBillboard* b : Showing("ball_02")) EXPECT_TRUE(std::isfinite(b->base.position.x));
  // Hidden from 6.2 s, ended at 6.8 s.
  CModel* model = berg->mesh.model->model;
  berg->time = 6.19;
  EXPECT_TRUE(Step(*berg, 0.02));
  EXPECT_EQ(model->flags & kModelDrawn, 0u);
  berg->time = 6.79;
  EXPECT_FALSE(Step(*berg, 0.02));
  delete berg;
  EXPECT_EQ(effect_camera().users, 0);
}

// The shared random stream, read as the effect reads it.
float Draw() { return sorvane::effect::toolkit::u(); }
std::uint32_t Word() { return sorvane::Xorshift::shared_next(); }
void Skip(int n) {
  for (int i = 0; i < n; ++i) Word();
}

// A glint takes its direction before its distance from the crystal, and a shard its direction
// before how far it flies: replaying the stream in that order gives every distance made.
TEST_F(Iceberg, GlintsAndShardsDrawTheirDirectionBeforeHowFarTheyGo) {
  auto* berg = PlayLoadedBerg();
  ASSERT_NE(berg, nullptr);
  EXPECT_TRUE(Step(*berg, 0.0));
  // One spray tick at the bottom of the line (g = 1).
  const auto before_spray = sorvane::Xorshift::shared_state();
  EXPECT_TRUE(Step(*berg, 0.01));
  const auto crystal = Showing("cross_00");
  const auto glints = Showing("ball_02");
  ASSERT_EQ(crystal.size(), 1u);
  ASSERT_EQ(glints.size(), 2u);
  sorvane::Xorshift::shared_state() = before_spray;
  Skip(4);  // the crystal's life, size, angle and alpha
  Skip(3);  // its place in its sphere
  Skip(1);  // its fall
  for (CBillboard* glint : glints) {
    Skip(2);  // life and size
    Skip(2);  // the direction's two angles
    const float distance = 6.0f * Draw();
    Skip(2);  // alpha and fall
    EXPECT_NEAR(Distance(&glint->base.position.x, crystal[0]->base.position), distance, 1e-4f);
  }
  // The burst: find where the shards' draws begin by the first shard's size and angle.
  berg->time = 4.89;
  const auto before_burst = sorvane::Xorshift::shared_state();
  EXPECT_TRUE(Step(*berg, 0.02));
  std::vector<CBillboard*> shards;
  for (CBillboard* b : Held(5))
    if (b->texture && b->texture->name.find("ice_0") != std::string::npos) shards.push_back(b);
  ASSERT_EQ(shards.size(), 64u);
  const float m = 0.35f;
  // One shard's draws from the stream; its distance out, or -1 when its size or angle differ.
  auto replay = [&](const CBillboard& shard) {
    const bool fifth = (Word() & 1u) != 0;
    if (fifth) Word();
    const float side = (4.0f + 4.0f * Draw()) * m;
    const float angle = sorvane::effect::toolkit::random_angle();
    Skip(2);  // alpha and life
    Skip(2);  // the direction's two angles
    const float reach = (0.7f + 0.6f * Draw()) * 65.0f * m;
    Skip(1);  // the spin
    return side == shard.base.size.x && angle == shard.base.angle ? reach : -1.0f;
  };
  int start = -1;
  for (int k = 0; k < 4000 && start < 0; ++k) {
    sorvane::Xorshift::shared_state() = before_burst;
    Skip(k);
    if (replay(*shards[0]) >= 0.0f) start = k;
  }
  ASSERT_GE(start, 0);
  sorvane::Xorshift::shared_state() = before_burst;
  Skip(start);
  for (CBillboard* shard : shards) {
    const float reach = replay(*shard);
    ASSERT_GE(reach, 0.0f);
    EXPECT_NEAR(Distance(shard->tracks[kTrackPosition].a, kIceFoot), reach, 1e-3f);
  }
}

TEST_F(Iceberg, APositionOrScaleThatIsNotFiniteLogsForTheIdAndMakesNothing) {
  texture_test::LogRecorder log;
  Play(425, D3DXVECTOR3(0, 0, std::numeric_limits<float>::quiet_NaN()), 1.0f);
  Play(425, kIceFoot, -std::numeric_limits<float>::infinity());
  EXPECT_NE(log.text().find("effect 425:"), std::string::npos);
  EXPECT_TRUE(Registered<efEffect::CIceberg>().empty());
  EXPECT_EQ(effect_camera().users, 0);
}

}  // namespace
