// Hit thrust 2 and the bubble poison: the cones as the stab's clock passes 0.005 s (a start delay
// included), the tubes of a long frame begun under four, the stab's end at 0.35 s, the racing rings of
// one frame sharing its offset, the bubbles per 0.1 s tick and their unturned frame for a direction
// along y.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/hit_thrust_and_bubble_poison.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kStabPoint(1, 2, 3);

class HitThrust2 : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  // The models of a life registered now.
  static std::vector<CEffectModel*> ModelsOfLife(double life) {
    std::vector<CEffectModel*> out;
    for (CEffectModel* m : Registered<CEffectModel>())
      if (m->life == life) out.push_back(m);
    return out;
  }
};

TEST_F(HitThrust2, AStabStartedPointOneLateFlaresItsConesWhenItsOwnClockPassesFiveThousandths) {
  auto* stab = new efEffect::CHitThrust2(kStabPoint, D3DXVECTOR3(0, 0, 1), 1.0f, false);
  stab->time = -0.1;
  EXPECT_FALSE(IsSoundCueFree("ef704"));
  EXPECT_FALSE(IsSoundCueFree("ef933"));
  UpdateAllEffects(0.0);
  for (int frame = 0; frame < 6; ++frame) UpdateAllEffects(1.0 / 60.0);  // the clock is still below 0
  EXPECT_TRUE(ModelsOfLife(0.3).empty());
  UpdateAllEffects(0.004);  // reaches 0 and starts
  UpdateAllEffects(0.004);
  UpdateAllEffects(0.004);
  const std::vector<CEffectModel*> cones = ModelsOfLife(0.3);
  ASSERT_EQ(cones.size(), 2u);
  // Behind the hit point against the direction, opening to twice the width.
  EXPECT_FLOAT_EQ(cones[0]->base.position.z, kStabPoint.z - 2.25f);
  EXPECT_FLOAT_EQ(cones[0]->tracks[kModelScale].a[0], 2.0f);
  EXPECT_TRUE(cones[0]->orient_to_axis);
}

TEST_F(HitThrust2, ALongFrameBegunAtThreeTubesEmitsEveryTickAndTheStabEndsAtPointThreeFive) {
  efEffect::CHitThrust2 stab(kStabPoint, D3DXVECTOR3(2, 0, 0), 1.5f, true);
  stab.stab.tubes = 3;
  const std::size_t flashes = Held(5).size();
  stab.time = 0.16;  // ticks of 0.035 s at 0.035, 0.07, 0.105 and 0.14
  EXPECT_TRUE(stab.Update(0.16));
  EXPECT_EQ(stab.stab.tubes, 7);
  EXPECT_EQ(ModelsOfLife(0.2).size(), 4u);
  EXPECT_EQ(Held(5).size() - flashes, 4u);
  // Three racing rings of that frame, all at the frame's offset 3·w·(0.16/0.35) along the direction.
  const std::vector<CEffectModel*> rings = ModelsOfLife(0.225);
  ASSERT_EQ(rings.size(), 3u);
  for (CEffectModel* r : rings) EXPECT_NEAR(r->base.position.x, 1.0f + 2.0f * 3.0f * 1.5f * 0.16f / 0.35f, 1e-4f);
  // No more tubes once four were made; the stab ends at 0.35 s whatever the count.
  stab.time = 0.3;
  EXPECT_TRUE(stab.Update(0.14));
  EXPECT_EQ(stab.stab.tubes, 7);
  stab.time = 0.35;
  EXPECT_FALSE(stab.Update(0.05));
}

TEST_F(HitThrust2, TheBubblePoisonMakesTenBubblesATickForASecondAndKeepsYUnturned) {
  auto* poison = new efEffect::CBubblePoison(kStabPoint, D3DXVECTOR3(0, 1, 0), 2.0f, 0xC832C832u);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ((&poison->orientation._11)[i], (&identity._11)[i]);
  EXPECT_TRUE(poison->Update(0.0));
  poison->time = 0.25;
  EXPECT_TRUE(poison->Update(0.25));  // ticks at 0.1 and 0.2
  EXPECT_EQ(HeldOf<CBBSprite>(2), 20u);
  for (CBillboard* b : Held(2)) {
    EXPECT_EQ(b->current.colour, 0xC832C832u);
    // Up the direction by 0.8 to 1.2 sizes, spread at most 0.6 of that sideways.
    const float rise = b->tracks[kTrackPosition].a[1] - kStabPoint.y;
    EXPECT_GE(rise, 1.6f);
    EXPECT_LT(rise, 2.4f);
  }
  poison->time = 1.0;
  EXPECT_FALSE(poison->Update(0.75));
  EXPECT_EQ(HeldOf<CBBSprite>(2), 100u);
  delete poison;
}

TEST_F(HitThrust2, TheStabsThrustAlongTheFacingNormalisedWhileThePoisonTakesItAsItIs) {
  for (const float a : {0.3f, 1.0f, 2.5f, 4.0f, 5.5f}) {
    Play(574, kStabPoint, 1.0f, 0, 0, 0, a);
    Play(577, kStabPoint, 1.0f, 0, 0, 0, a);
    const D3DXVECTOR3 facing(std::sin(a), 0.0f, std::cos(a));
    D3DXVECTOR3 unit;
    D3DXVec3Normalize(&unit, &facing);
    const efEffect::CHitThrust2* stab = Only<efEffect::CHitThrust2>();
    const efEffect::CBubblePoison* poison = Only<efEffect::CBubblePoison>();
    ASSERT_TRUE(stab && poison) << a;
    EXPECT_EQ(stab->stab.direction.x, unit.x) << a;
    EXPECT_EQ(stab->stab.direction.z, unit.z) << a;
    EXPECT_EQ(poison->direction.x, facing.x) << a;
    EXPECT_EQ(poison->direction.z, facing.z) << a;
    ClearAllEffects();
  }
}

TEST_F(HitThrust2, ARingModelTellsAMeshThatCannotBeBuiltFromOneThatWasMade) {
  using sorvane::effect::catalogue::ring_outcome_t;
  sorvane::effect::catalogue::ring_model_t ring;
  ring.life = 0.3;
  ring.segments = 0;  // a band of no segments cannot be built
  ring_outcome_t outcome = ring_outcome_t::kMade;
  EXPECT_EQ(sorvane::effect::catalogue::make_ring_model(ring, &outcome), nullptr);
  EXPECT_EQ(outcome, ring_outcome_t::kNoMesh);
  EXPECT_TRUE(Registered<CEffectModel>().empty()) << "the model was deleted";
  ring.segments = 16;
  EXPECT_NE(sorvane::effect::catalogue::make_ring_model(ring, &outcome), nullptr);
  EXPECT_EQ(outcome, ring_outcome_t::kMade);
}

TEST_F(HitThrust2, TheFactoriesStabAlongTheFacingOrangeOrBlueAndPoisonInTheirColours) {
  Play(573, kStabPoint, 2.0f, 0, 0, 0, 1.5707964f);
  Play(574, kStabPoint, 1.0f);
  const std::vector<efEffect::CHitThrust2*> stabs = Registered<efEffect::CHitThrust2>();
  ASSERT_EQ(stabs.size(), 2u);
  EXPECT_NEAR(stabs[0]->stab.direction.x, 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(stabs[0]->stab.width, 2.0f);
  EXPECT_FALSE(stabs[0]->stab.blue);
  EXPECT_TRUE(stabs[1]->stab.blue);
  Play(576, kStabPoint);
  Play(577, kStabPoint);
  const std::vector<efEffect::CBubblePoison*> poisons = Registered<efEffect::CBubblePoison>();
  ASSERT_EQ(poisons.size(), 2u);
  EXPECT_EQ(poisons[0]->colour, 0xC832C832u);
  EXPECT_EQ(poisons[1]->colour, 0xC8C86432u);
  EXPECT_FALSE(IsSoundCueFree("ef807z"));
}

}  // namespace
