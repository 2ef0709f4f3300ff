// Skill hit 1 and the shear hit (everything in their first update, which ends them; skill hit 1's
// facing ring from size 2.5), the machine gun's shot (ended at once past its life while its bullet
// runs on, its screen area the left half of the beam's middle band for a facing of 0), and the
// strong explosion 386 against 187 (1.2 times the sized pieces, a second gathering).
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/skill_hit_1_machine_gun_and_shear_hit.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kShotPoint(2, 1, 0);

class SkillHit1MachineGunAndShearHit : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  static EffectCommand Shot(float facing, float length, double start) {
    EffectCommand c;
    c.id = 209;
    c.position = kShotPoint;
    c.scale = 4.0f;
    c.direction.x = facing;
    c.number = std::bit_cast<std::uint32_t>(length);
    c.start_time = start;
    return c;
  }
};

TEST_F(SkillHit1MachineGunAndShearHit, SkillHit1AndTheShearHitEndInTheirFirstUpdateWhateverItsStep) {
  for (const double dt : {0.0, 0.5}) {
    auto* hit = new efEffect::CSkillHit1(kShotPoint, 1.0f);
    EXPECT_FLOAT_EQ(hit->size, 7.0f);
    EXPECT_FALSE(Step(*hit, dt));
    // Two rings, a glow, ten sparks and a five-pointed star.
    EXPECT_EQ(Registered<CEffectModel>().size(), 2u);
    EXPECT_EQ(Held(5).size(), 16u);
    delete hit;
    ClearAllEffects();
    auto* shear = new efEffect::CShearHit(kShotPoint, D3DXVECTOR3(0, 1, 0), 1.0f);
    EXPECT_FALSE(IsSoundCueFree("ef803"));
    EXPECT_FALSE(Step(*shear, dt));
    EXPECT_EQ(Held(5).size(), 2u + 24u);  // two marks and the spark spray
    EXPECT_EQ(Held(6).size(), 1u);
    delete shear;
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

TEST_F(SkillHit1MachineGunAndShearHit, Id185TurnsItsFacingRingOnlyFromAScaleOfSixteenAndTwoThirds) {
  for (const auto& [scale, rings] : {std::pair{16.0f, 0u}, {17.0f, 1u}}) {
    SpawnEffect185(kShotPoint, scale);
    EXPECT_EQ(Registered<CEffectModel>().size(), rings) << scale;
    ASSERT_NE(Only<efEffect::CSkillHit1>(), nullptr);
    EXPECT_FLOAT_EQ(Only<efEffect::CSkillHit1>()->size, 1.05f * scale);
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

TEST_F(SkillHit1MachineGunAndShearHit, AShotPastItsLifeEndsAtOnceWhileItsBulletRunsOn) {
  CEffect* gun = CreateEffectFromCommand(Shot(1.0f, 10.0f, 0.3));
  ASSERT_NE(gun, nullptr);
  EXPECT_FALSE(gun->flags & CEffect::kRegistered);
  EXPECT_DOUBLE_EQ(gun->time, 0.3);
  EXPECT_FALSE(gun->Update(0.0));
  delete gun;
  // The bullet, flying 10 along +x over its 0.25 s.
  std::size_t bullets = 0;
  for (const CBillboard* b : Held(5))
    if (b->base.colour == 0xC8C86432u && b->life == 0.25) {
      EXPECT_FLOAT_EQ(b->tracks[kTrackPosition].a[0], kShotPoint.x + 10.0f);
      ++bullets;
    }
  EXPECT_EQ(bullets, 1u);
  UpdateAllEffects(0.0);
  UpdateAllEffects(0.1);
  EXPECT_GT(HeldOfColour(0xC8C86432u), 0u);
}

TEST_F(SkillHit1MachineGunAndShearHit, TheShotsAreaIsTheMiddleBandsLeftHalfForAFacingOfZeroElseTheRight) {
  for (const float facing : {0.0f, -1.0f}) {
    auto* gun = static_cast<efEffect::CMachineGun*>(CreateEffectFromCommand(Shot(facing, 8.0f, 0.0)));
    ASSERT_NE(gun, nullptr);
    EXPECT_TRUE(gun->Update(0.0));
    EXPECT_TRUE(Step(*gun, 0.125));  // half the life: the beam is 4 long, 1 high
    float whole[4];
    gun->beam->GetScreenRect(whole);
    std::vector<float> rects;
    gun->AddScreenRects(&rects);
    ASSERT_EQ(rects.size(), 4u);
    const float middle = 0.5f * (whole[0] + whole[2]);
    EXPECT_FLOAT_EQ(rects[0], facing >= 0.0f ? whole[0] : middle);
    EXPECT_FLOAT_EQ(rects[2], facing >= 0.0f ? middle : whole[2]);
    EXPECT_FLOAT_EQ(rects[1], whole[1] + 0.2f * (whole[3] - whole[1]));
    EXPECT_FLOAT_EQ(rects[3], whole[3] - 0.2f * (whole[3] - whole[1]));
    EXPECT_FLOAT_EQ(whole[2] - whole[0], 8.0f);  // the full width before halving
    EXPECT_FALSE(Step(*gun, 0.2));
    delete gun;
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

TEST_F(SkillHit1MachineGunAndShearHit, TheStrongExplosionEnlargesItsSizedPiecesAndGathersTwice) {
  struct seen_t {
    std::size_t gatherings;
    float explosion_reach;
    float explosion_puff;
  };
  seen_t seen[2];
  for (int strong = 0; strong < 2; ++strong) {
    SpawnEffect187(kShotPoint, strong == 1, 2.0f);
    const std::vector<efEffect::CExplode*> explosions = Registered<efEffect::CExplode>();
    ASSERT_EQ(explosions.size(), 3u);
    seen[strong] = {Registered<efEffect::CConcentrate>().size(), explosions[0]->end_radius, explosions[0]->puff_size};
    for (const efEffect::CConcentrate* c : Registered<efEffect::CConcentrate>()) EXPECT_FLOAT_EQ(c->length, 16.0f);
    ClearAllEffects();
    clear_sound_cue_map();
  }
  EXPECT_EQ(seen[0].gatherings, 1u);
  EXPECT_EQ(seen[1].gatherings, 2u);
  EXPECT_FLOAT_EQ(seen[0].explosion_reach, 2.0f);
  EXPECT_FLOAT_EQ(seen[1].explosion_reach, 2.4f);
  EXPECT_FLOAT_EQ(seen[1].explosion_puff, 1.2f * seen[0].explosion_puff);
}

}  // namespace
