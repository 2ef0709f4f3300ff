// The ice clusters: the crystals' lean (upright without lean whatever the turn), the nine crystals of a
// cluster with lives from 0.80 down to 0.72 s, their shard word, swirls only with wind, their glows and
// cues after the delay; the column of 50 rising a cluster every tenth; the ring of 414; the glaciation
// of 49; and requests that are not finite.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/glaciation.h"
#include "effect/catalogue/ice_clusters.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kClusterPoint(3, 1, -2);

class IceClusters : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  // The cues waiting with their delays.
  static std::multiset<std::string> Delayed(double delay) {
    std::multiset<std::string> out;
    for (const CSoundEffect* s : Registered<CSoundEffect>())
      if (std::fabs(s->time + delay) < 1e-9) out.insert(s->cue);
    return out;
  }
};

TEST_F(IceClusters, WithoutLeanEveryCrystalStandsUprightWhateverTheTurn) {
  for (const float turn : {0.0f, 0.7f, -2.0f, 3.14159265f})
    for (int i = 0; i < 9; ++i) {
      const D3DXVECTOR3 a = ice_cluster_lean(ice_cluster_offset(i, 4.0f), 0.0f, turn);
      EXPECT_NEAR(a.x, 0.0f, 1e-6f) << turn << " " << i;
      EXPECT_NEAR(a.y, 1.0f, 1e-6f);
      EXPECT_NEAR(a.z, 0.0f, 1e-6f);
    }
  // Leaning out along +x, then turned a quarter turn about the vertical (D3DX's turn takes +x to -z).
  const D3DXVECTOR3 out = ice_cluster_lean(ice_cluster_offset(3, 4.0f), 1.0f, 0.0f);
  EXPECT_NEAR(out.x, 4.0f / std::sqrt(212.0f), 1e-6f);
  EXPECT_NEAR(out.y, 14.0f / std::sqrt(212.0f), 1e-6f);
  const D3DXVECTOR3 turned = ice_cluster_lean(ice_cluster_offset(3, 4.0f), 1.0f, 3.14159265f / 2.0f);
  EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
  EXPECT_NEAR(turned.z, -4.0f / std::sqrt(212.0f), 1e-6f);
  EXPECT_EQ(ice_cluster_offset(7, 4.0f), D3DXVECTOR3(-2, 0, -2));
}

TEST_F(IceClusters, NineCrystalsLiveFrom080To072AfterTheDelayWithGlowsSwirlsAndCues) {
  EXPECT_DOUBLE_EQ(SpawnEffect48(kClusterPoint, 0.6f, 0.9f, 0.0f, 1.0f, 4.0f, 0.25), 0.8);
  const std::vector<CEffectModel*> crystals = Registered<CEffectModel>();
  ASSERT_EQ(crystals.size(), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    const CEffectModel& c = *crystals[i];
    EXPECT_NEAR(c.life, 0.8 - 0.01 * static_cast<double>(i), 1e-12) << i;
    EXPECT_DOUBLE_EQ(c.time, -0.25);
    EXPECT_EQ(c.end_value, 10);  // int(17 · 0.6)
    EXPECT_EQ(c.end_callback, &ShatterIceSpike);
    EXPECT_EQ(c.base.position, kClusterPoint + ice_cluster_offset(static_cast<int>(i), 4.0f));
    EXPECT_FLOAT_EQ(c.tracks[kModelScale].a[1], 14.4f);  // 24 · 0.6 high
    EXPECT_GE(c.base.scale.x, 0.9f * 2.4f - 1e-5f);
    EXPECT_LE(c.base.scale.x, 1.1f * 2.4f + 1e-5f);
    EXPECT_TRUE(c.orient_to_axis);
  }
  // Two pairs of swirls a crystal, a foot glow and two body glows, all held back by the delay.
  EXPECT_EQ(HeldOf<CPrimitive>(2), 36u);
  EXPECT_EQ(HeldOfColour(0x406464C8u), 9u);
  EXPECT_EQ(HeldOfColour(0xA0643296u), 9u);
  EXPECT_EQ(HeldOfColour(0xA03232C8u), 9u);
  for (const CBillboard* b : Held(5)) EXPECT_LE(b->age, -0.25 + 1e-9);
  EXPECT_EQ(Delayed(0.25), (std::multiset<std::string>{"ef051", "ef376"}));
  EXPECT_EQ(Delayed(1.05), (std::multiset<std::string>{"ef095", "ef376"}));
  ClearAllEffects();
  // No wind, no swirls; a huge crystal's shard word saturates.
  SpawnEffect48(kClusterPoint, 1e30f, 0.0f, 0.0f, 1.0f, 4.0f, 0.0);
  EXPECT_EQ(HeldOf<CPrimitive>(2), 0u);
  ASSERT_EQ(Registered<CEffectModel>().size(), 9u);
  EXPECT_EQ(Registered<CEffectModel>()[0]->end_value, INT_MAX);
}

TEST_F(IceClusters, TheColumnRisesAClusterEveryTenthTheRingIsNineAnd49IsTheGlaciation) {
  Play(50, kClusterPoint);
  const std::vector<CEffectModel*> crystals = Registered<CEffectModel>();
  ASSERT_EQ(crystals.size(), 45u);
  for (std::size_t k = 0; k < 5; ++k) {
    const CEffectModel& centre = *crystals[9 * k];
    EXPECT_FLOAT_EQ(centre.base.position.y, kClusterPoint.y + 4.0f * static_cast<float>(k));
    EXPECT_NEAR(centre.time, -0.1 * static_cast<double>(k), 1e-12);
    // The lowest cluster is half as large again (h = 0.5).
    EXPECT_FLOAT_EQ(centre.tracks[kModelScale].a[1], 24.0f * (k == 0 ? 0.75f : 0.5f));
  }
  // Only the column's own swirls: two pairs a level.
  EXPECT_EQ(HeldOf<CPrimitive>(2), 20u);
  EXPECT_EQ(Delayed(0.8).count("ef806"), 1u);
  ClearAllEffects();
  clear_sound_cue_map();
  // The scale and the delay are not whole numbers only: half the scale, a quarter of a second late.
  SpawnEffect50(kClusterPoint, 0.5f, 0.25);
  const std::vector<CEffectModel*> late = Registered<CEffectModel>();
  ASSERT_EQ(late.size(), 45u);
  EXPECT_NEAR(late[9]->time, -0.35, 1e-12);
  EXPECT_FLOAT_EQ(late[9]->tracks[kModelScale].a[1], 24.0f * 0.25f);
  EXPECT_EQ(Delayed(1.05).count("ef806"), 1u);
  ClearAllEffects();
  clear_sound_cue_map();
  Play(414, kClusterPoint);
  EXPECT_EQ(Registered<CEffectModel>().size(), 81u);
  EXPECT_EQ(Delayed(0.8).count("ef095"), 10u);
  EXPECT_FALSE(IsSoundCueFree("ef806"));
  ClearAllEffects();
  Play(49, kClusterPoint);
  efEffect::CGlaciation* field = Only<efEffect::CGlaciation>();
  ASSERT_NE(field, nullptr);
  EXPECT_DOUBLE_EQ(field->duration, 0.6);
  EXPECT_FLOAT_EQ(field->power, 1.0f);
  EXPECT_DOUBLE_EQ(field->time, 0.0);
}

TEST_F(IceClusters, APositionOrWordThatIsNotFiniteMakesNothingWithALine) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  texture_test::LogRecorder log;
  for (const int id : {48, 49, 50, 414}) {
    Play(id, D3DXVECTOR3(0, nan, 0));
    EXPECT_EQ(Registered<CEffect>().size() - Registered<CVertexMgr>().size(), 0u) << id;
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a position or scale that is not a finite number"),
              std::string::npos)
        << id;
  }
  EXPECT_DOUBLE_EQ(SpawnEffect48(kClusterPoint, 0.6f, 0.9f, std::numeric_limits<float>::infinity(), 1, 4, 0), 0.0);
  EXPECT_EQ(HeldEverywhere(), 0u);
}

}  // namespace
