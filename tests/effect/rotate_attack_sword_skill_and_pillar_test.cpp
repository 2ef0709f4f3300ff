// The attack-release curve; the rotate attack's counter-turning bands and its end; the sword skills
// 194 and 195 (no arcs, or exactly three once, as the clock passes 0.1 s; at most three ring sets in a
// long frame); the pillars: 344's start delay showing only the pre-glow, its ground flashes 0.01 s after
// the delay and its end at the ninth ring, 196 without a pre-glow, and a size of 0 making no beam; a
// band or ring whose mesh cannot be built stays registered and bare for its life.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/rotate_attack_sword_skill_and_pillar.h"
#include "effect/catalogue/rotate_hit.h"
#include "effect/catalogue/thunder_beam_bomb_and_planet_spark.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"

namespace {

const D3DXVECTOR3 kTarget(3, 0, -1);

class RotateAttackSwordSkillAndPillar : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  // The billboards on layer 5 already showing (their start delay over).
  static std::vector<CBillboard*> Showing() {
    std::vector<CBillboard*> out;
    for (CBillboard* b : Held(5))
      if (b->age >= 0.0) out.push_back(b);
    return out;
  }
  static std::size_t Running(const std::vector<CLightningVolt*>& volts) {
    std::size_t n = 0;
    for (CLightningVolt* v : volts)
      if (v->time >= 0.0) ++n;
    return n;
  }
};

TEST_F(RotateAttackSwordSkillAndPillar, TheAttackReleaseCurveSnapsOpenHoldsAndClosesOverItsLastThirtyHundredths) {
  for (const auto& [x, y] : std::vector<std::pair<double, float>>{
           {0.0, 0.0f}, {0.025, 0.5f}, {0.05, 1.0f}, {0.5, 1.0f}, {0.7, 1.0f}, {0.85, 0.5f}, {1.0, 0.0f}})
    EXPECT_NEAR(ease_attack_release(x), y, 1e-6f) << x;
}

TEST_F(RotateAttackSwordSkillAndPillar,
       TheRotateAttackTurnsTwoBandsOppositeWaysOverARotateHitAndEndsAtLifeLessThreeTenths) {
  auto* attack = new efEffect::CRotateAttack(kTarget, 0xC8C83232u, 0xC8C84132u, 0xC8C83232u, 1.3, 3.0f, 9.0f);
  std::vector<CEffectModel*> bands;
  for (CEffectModel* m : Registered<CEffectModel>())
    if (m->life == 1.3) bands.push_back(m);
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_FLOAT_EQ(bands[0]->tracks[kModelAngle].a[0], static_cast<float>(1.3 * 4.0 * 3.14159265));
  EXPECT_FLOAT_EQ(bands[1]->tracks[kModelAngle].a[0], -bands[0]->tracks[kModelAngle].a[0]);
  EXPECT_LT(bands[0]->base.scale.x, bands[0]->base.scale.y);  // taller than wide
  EXPECT_GT(bands[1]->base.scale.x, bands[1]->base.scale.y);  // wider than tall
  EXPECT_EQ(bands[0]->base.inner_colour >> 24, 0u);
  const std::vector<efEffect::CRotateHit*> whirls = Registered<efEffect::CRotateHit>();
  ASSERT_EQ(whirls.size(), 1u);
  EXPECT_DOUBLE_EQ(whirls[0]->duration, 1.0);
  EXPECT_NEAR(Drive(attack, 1.0 / 60.0, 3.0), 1.0, 1.0 / 60.0 + 1e-9);
}

TEST_F(RotateAttackSwordSkillAndPillar, Id242PlaysTwoRotateAttacksOfItsTwoSizesAndOneThunderBeam) {
  Play(242, kTarget, 3.0f);
  const std::vector<efEffect::CRotateAttack*> attacks = Registered<efEffect::CRotateAttack>();
  ASSERT_EQ(attacks.size(), 2u);
  EXPECT_FLOAT_EQ(attacks[0]->band_size, 1.0f);
  EXPECT_FLOAT_EQ(attacks[1]->band_size, 2.1f);
  EXPECT_EQ(Registered<efEffect::CThunderBeam>().size(), 1u);
}

TEST_F(RotateAttackSwordSkillAndPillar, The194SwordSkillMakesNoArcsAnd195ExactlyThreeOnceAsItsClockPassesATenth) {
  for (const int id : {194, 195}) {
    Play(id, kTarget, 4.0f, 0, 0, 0, 0.3f);
    auto* skill = Only<efEffect::CSwordSkill>();
    ASSERT_NE(skill, nullptr) << id;
    EXPECT_EQ(skill->with_lightning, id == 195);
    EXPECT_FLOAT_EQ(skill->height, id == 194 ? 6.0f : 10.0f);
    UpdateAllEffects(0.0);
    for (int frame = 0; frame < 5; ++frame) UpdateAllEffects(0.019);
    EXPECT_TRUE(Registered<CLightningVolt>().empty()) << id;
    UpdateAllEffects(0.019);  // passes 0.1
    EXPECT_EQ(Registered<CLightningVolt>().size(), id == 195 ? 3u : 0u) << id;
    for (CLightningVolt* v : Registered<CLightningVolt>()) {
      EXPECT_TRUE(v->pinched_ends);
      EXPECT_FLOAT_EQ(v->width, 0.4f);
      EXPECT_FLOAT_EQ(v->jitter, 1.6f);
      EXPECT_DOUBLE_EQ(v->life, 0.5);
    }
    for (int frame = 0; frame < 3; ++frame) UpdateAllEffects(0.019);
    EXPECT_EQ(Registered<CLightningVolt>().size(), id == 195 ? 3u : 0u) << id;  // once only
    ClearAllEffects();
  }
}

TEST_F(RotateAttackSwordSkillAndPillar, ALongFrameMakesAtMostThreeRingSetsAndTheSkillEndsAtSixTenths) {
  auto* skill = new efEffect::CSwordSkill(kTarget, 0.0f, false, 4.0f, 6.0f);
  EXPECT_TRUE(skill->Update(0.0));
  EXPECT_TRUE(Step(*skill, 0.45));
  EXPECT_EQ(skill->ring_sets, 3u);
  std::size_t bands = 0;
  for (CEffectModel* m : Registered<CEffectModel>()) bands += m->life == 0.4 ? 1 : 0;
  EXPECT_EQ(bands, 3u);
  EXPECT_TRUE(Step(*skill, 0.149));
  EXPECT_FALSE(Step(*skill, 0.002));
  delete skill;
}

TEST_F(RotateAttackSwordSkillAndPillar, ADelayedPillarShowsOnlyItsPreGlowUntilTheDelayEndsAndEndsAtItsNinthRing) {
  Play(344, kTarget, 1.0f, std::bit_cast<std::uint32_t>(0.5f));
  auto* pillar = Only<efEffect::CLindelSkill7>();
  ASSERT_NE(pillar, nullptr);
  EXPECT_FALSE(pillar->blue);
  EXPECT_FLOAT_EQ(pillar->size, 1.75f);
  EXPECT_DOUBLE_EQ(pillar->time, -0.5);
  UpdateAllEffects(0.0);
  for (int frame = 0; frame < 29; ++frame) UpdateAllEffects(1.0 / 60.0);
  std::vector<CBillboard*> showing = Showing();
  ASSERT_EQ(showing.size(), 1u);  // the pre-glow alone
  EXPECT_DOUBLE_EQ(showing[0]->life, 1.5);
  EXPECT_EQ(Running(Registered<CLightningVolt>()), 0u);
  // The delay ends: beam, discs and volts show, and the flashes follow 0.01 s later.
  UpdateAllEffects(1.0 / 60.0 + 0.001);
  EXPECT_EQ(Running(Registered<CLightningVolt>()), 4u);
  const std::size_t after_delay = Held(5).size();
  UpdateAllEffects(0.005);
  EXPECT_EQ(Held(5).size(), after_delay);
  UpdateAllEffects(0.006);
  EXPECT_EQ(Held(5).size(), after_delay + 3);
  int frames = 0;
  while (Only<efEffect::CLindelSkill7>() && frames < 200) {
    ++frames;
    UpdateAllEffects(1.0 / 60.0);
  }
  EXPECT_NEAR(0.511 + frames / 60.0, 0.5 + 0.9, 1.0 / 60.0 + 1e-6);
}

TEST_F(RotateAttackSwordSkillAndPillar, AnUndelayedPillarHasNoPreGlowAndASizeOfZeroMakesNoBeam) {
  auto* pillar = new efEffect::CLindelSkill7(kTarget, true, 0.0, 2.0f);
  EXPECT_EQ(HeldOf<CPrimitive>(5), 4u);  // the beam and three discs, no pre-glow
  delete pillar;
  ClearAllEffects();
  pillar = new efEffect::CLindelSkill7(kTarget, true, 0.0, 0.0f);
  EXPECT_EQ(HeldOf<CPrimitive>(5), 3u);  // the discs only
  delete pillar;
}

TEST_F(RotateAttackSwordSkillAndPillar, ABandOrRingWhoseMeshCannotBeBuiltStaysRegisteredAndBareForItsLife) {
  // Bare: no texture and none of the tracks the built model gets.
  const auto bare = [](const CEffectModel* m) {
    return m->texture == nullptr && !m->tracks[kModelScale].set() && !m->tracks[kModelAngle].set() &&
           !m->tracks[kModelAlpha].set();
  };
  auto* skill = new efEffect::CSwordSkill(kTarget, 0.0f, false, 4.0f, 6.0f);
  auto* pillar = new efEffect::CLindelSkill7(kTarget, true, 0.0, 2.0f);
  EXPECT_TRUE(skill->Update(0.0));
  EXPECT_TRUE(pillar->Update(0.0));
  const std::size_t before = Registered<CEffectModel>().size();
  {
    const effect_fixture::WithoutDevice none;
    const CEffectModel* band = SpawnSpinBand(kTarget, 0xC8C84132u, 2.0f, 3.0f, 1.0f, 1.3);
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(bare(band));
    EXPECT_TRUE(Step(*skill, 0.1));   // its first ring set
    EXPECT_TRUE(Step(*pillar, 0.1));  // its first ring
  }
  std::size_t bare_models = 0;
  for (const CEffectModel* m : Registered<CEffectModel>()) bare_models += bare(m) ? 1 : 0;
  EXPECT_EQ(Registered<CEffectModel>().size(), before + 3);
  EXPECT_EQ(bare_models, 3u);
  EXPECT_EQ(skill->ring_sets, 1u);
  EXPECT_EQ(pillar->rings, 1u);
  delete skill;
  delete pillar;
}

}  // namespace
