// Sword skill 05 (400 puffs over its second at two turns, on opposite arms widening from half the
// radius); id 61 ignoring the scale where 183 takes it; 184's six skill hits; 198's spiral, rotate
// attack and six shock rings; 202 at scale 0, whose bolts have no length and no jitter.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effect/catalogue/falling_strike_ring_column_bursts_and_skill_hit_10.h"
#include "effect/catalogue/rotate_attack_sword_skill_and_pillar.h"
#include "effect/catalogue/sword_skill_05.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"

namespace {

// Checks several effects by the objects they leave behind rather than by drawing them. One test
// builds a spiral directly and advances its clock by hand. The others play an id at this shared
// point, then look up what was registered and compare its fields with worked values. The fixture
// empties the effects and the cue map after each test, so counts start fresh.
const D3DXVECTOR3 kSpiralAt(1, 0, 2);

class SwordSkill05 : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
};

TEST_F(SwordSkill05, TwoTurnsDropFourHundredPuffsOnOppositeArmsOverItsSecond) {
  auto* spiral = new efEffect::CSwordSkill05(kSpiralAt, 4.0f, 0.5f, 2.0f);
  // The update at time 0 must succeed yet lay nothing, and the first pair comes only once the
  // clock has moved.
  EXPECT_TRUE(spiral->Update(0.0));
  EXPECT_EQ(Held(5).size(), 0u);
  EXPECT_TRUE(Step(*spiral, 0.005));  // the first pair, at half the radius, opposite each other
  const std::vector<CBillboard*> first = Held(5);
  ASSERT_EQ(first.size(), 2u);
  const D3DXVECTOR3 a = first[0]->base.position - kSpiralAt, b = first[1]->base.position - kSpiralAt;
  EXPECT_NEAR(D3DXVec3Length(&a), 2.0f, 1e-4f);
  EXPECT_NEAR(a.x + b.x, 0.0f, 1e-5f);
  EXPECT_NEAR(a.z + b.z, 0.0f, 1e-5f);
  // A step of 1/64 s spans about three intervals of 0.005 s, so an update has to lay several pairs
  // to catch up. One pair per update would end near 65, not 200.
  bool running = true;
  while (running) running = Step(*spiral, 1.0 / 64.0);
  EXPECT_EQ(spiral->puffs, 200u);  // pairs
  EXPECT_EQ(Held(5).size(), 400u);
  EXPECT_GE(spiral->time, 1.0);
  delete spiral;
}

TEST_F(SwordSkill05, Id61IgnoresTheScaleAndId183TakesIt) {
  struct row_t {
    int id;
    float scale;
    float reach;
  };
  // Scale 3 tells the two apart: 61 must reach 18, while taking the scale would give 3.6, as 183
  // does.
  for (const row_t& r : {row_t{61, 3.0f, 12.0f * 0.1f * 15.0f}, row_t{183, 3.0f, 12.0f * 0.1f * 3.0f}}) {
    Play(r.id, kSpiralAt, r.scale);
    auto* hit = Only<efEffect::CSkillHit10>();
    ASSERT_NE(hit, nullptr) << r.id;
    EXPECT_NEAR(hit->reach, r.reach, 1e-4f) << r.id;
    // Otherwise the first id's hit would still be registered when the second id's is looked up.
    ClearAllEffects();
  }
}

TEST_F(SwordSkill05, Id184RingsSixSmallSkillHitsRoundItsCentreHit) {
  Play(184, kSpiralAt, 5.0f);
  const std::vector<efEffect::CSkillHit10*> hits = Registered<efEffect::CSkillHit10>();
  ASSERT_EQ(hits.size(), 7u);
  std::size_t ringed = 0;
  for (efEffect::CSkillHit10* h : hits) {
    const D3DXVECTOR3 off = h->position - kSpiralAt;
    // The centre hit is recognised by its distance, so its place in the registry does not matter.
    if (D3DXVec3Length(&off) < 1e-4f) continue;
    ++ringed;
    EXPECT_NEAR(D3DXVec3Length(&off), 4.0f, 1e-4f);
    EXPECT_NEAR(h->size, 0.3f, 1e-6f);
    EXPECT_TRUE(h->play_sound);
  }
  EXPECT_EQ(ringed, 6u);
}

TEST_F(SwordSkill05, Id198TurnsARotateAttackUnderATwoTurnSpiralAndSixShockRings) {
  Play(198, kSpiralAt, 6.0f);
  auto* spiral = Only<efEffect::CSwordSkill05>();
  ASSERT_NE(spiral, nullptr);
  EXPECT_FLOAT_EQ(spiral->radius, 6.0f);
  EXPECT_FLOAT_EQ(spiral->puff_size, 1.2f);
  EXPECT_FLOAT_EQ(spiral->turns, 2.0f);
  auto* attack = Only<efEffect::CRotateAttack>();
  ASSERT_NE(attack, nullptr);
  EXPECT_FLOAT_EQ(attack->band_size, 2.0f);
  std::vector<double> starts;
  for (CEffectModel* m : Registered<CEffectModel>())
    if (m->life == 0.5) starts.push_back(m->time);
  ASSERT_EQ(starts.size(), 6u);
  // A negative time is a wait, so the rings start 0.2 s apart in registry order and the sixth
  // waits 1 s.
  for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], -0.2 * static_cast<double>(i), 1e-12);
}

TEST_F(SwordSkill05, ScaleZeroGivesThirtyBoltsOfNoLengthAndNoJitter) {
  Play(202, kSpiralAt, 0.0f);
  std::size_t runs = 0;
  for (CLightningRun* run : Registered<CLightningRun>()) {
    ++runs;
    EXPECT_EQ(run->end, kSpiralAt);
    EXPECT_EQ(run->middle, kSpiralAt);
    EXPECT_FLOAT_EQ(run->jitter, 0.0f);
    EXPECT_FALSE(run->depth_test);
    EXPECT_LE(run->time, 0.0);
    EXPECT_GT(run->time, -0.8);
  }
  // The checks in the loop would pass with no bolts at all, so the count is needed too.
  EXPECT_EQ(runs, 30u);
}

}  // namespace
