// Ground fire and smoke: the fire handed back unregistered and already burning (its particles' ages
// spread over one life), the flames' sizes and rise, one particle per 0.06 s its owner runs it, and
// the ends its owner can ask for.
#include <gtest/gtest.h>

#include <memory>

#include "effect/catalogue/ground_fire.h"
#include "effect/catalogue_fixture.h"

namespace {

const D3DXVECTOR3 kSpot(0, 0, 3);

class GroundFire : public effect_fixture::CatalogueEnv {
 protected:
  // Play hands this effect to its caller, so the unique_ptr owns it. When the cast fails the
  // object is deleted here and the result is empty, so each test checks it before use.
  static std::unique_ptr<efEffect::CGroundFire> Fire(int id, float scale = 1.0f) {
    CEffect* made = Play(id, kSpot, scale);
    auto* fire = dynamic_cast<efEffect::CGroundFire*>(made);
    EXPECT_NE(fire, nullptr) << id;
    if (!fire) delete made;
    return std::unique_ptr<efEffect::CGroundFire>(fire);
  }
  static bool Step(CEffect& e, double dt) {
    e.time += dt;
    return e.Update(dt);
  }
};

TEST_F(GroundFire, TheFireComesBackUnregisteredWithTenFlamesAgedOverOneLife) {
  auto fire = Fire(282);
  ASSERT_TRUE(fire);
  EXPECT_FALSE(fire->flags & CEffect::kRegistered);
  EXPECT_EQ(fire->slot, -1);
  EXPECT_EQ(fire->spawn_age, 0.0f);
  EXPECT_NEAR(fire->time, 0.6, 1e-9);
  // One particle per 0.06 s over a life of 0.6 s makes ten; nine is accepted too, for the one at
  // the very edge of its life.
  const auto flames = Held(5);
  EXPECT_GE(flames.size(), 9u);
  EXPECT_LE(flames.size(), 10u);
  for (const CBillboard* f : flames) {
    EXPECT_GE(f->age, 0.0);
    EXPECT_LE(f->age, 0.6);
    EXPECT_DOUBLE_EQ(f->life, 0.6);
    EXPECT_EQ(f->base.colour, 0xA0C85032u);
  }
  EXPECT_GT(flames.front()->age, flames.back()->age);
  EXPECT_TRUE(Held(2).empty());
}

TEST_F(GroundFire, TheSmokeComesBackWithFiftyPuffsAgedOverThreeSeconds) {
  auto smoke = Fire(283, 0.5f);
  ASSERT_TRUE(smoke);
  EXPECT_FALSE(smoke->flame);
  EXPECT_FLOAT_EQ(smoke->height, 21.0f);
  const auto puffs = Held(2);
  EXPECT_GE(puffs.size(), 49u);
  EXPECT_LE(puffs.size(), 50u);
  double oldest = 0.0;
  for (const CBillboard* p : puffs) {
    EXPECT_DOUBLE_EQ(p->life, 3.0);
    oldest = std::max(oldest, p->age);
  }
  EXPECT_GT(oldest, 2.8);
  EXPECT_TRUE(Held(5).empty());
}

TEST_F(GroundFire, AFlameOfScaleOneStartsUnderOneUnitWideGrowsAndRisesThreeUnits) {
  auto fire = Fire(282);
  ASSERT_TRUE(fire);
  for (const CBillboard* f : Held(5)) {
    EXPECT_GE(f->base.size.x, 0.6f);
    EXPECT_LT(f->base.size.x, 0.9f);
    EXPECT_FLOAT_EQ(f->tracks[kTrackSize].a[0], 2.4f * f->base.size.x);
    const float l = 0.6f;
    // The track holds a starting speed in a and an acceleration in b, so the height gained over
    // the whole life is a·l + b·l²/2; with l = 0.6 that is 0.6·a + 0.18·b.
    const float rise = f->tracks[kTrackPosition].a[1] * l + f->tracks[kTrackPosition].b[1] * l * l / 2.0f;
    EXPECT_GE(rise, 2.5f - 1e-5f);
    EXPECT_LT(rise, 3.5f + 1e-5f);
    const D3DXVECTOR3 off = f->base.position - kSpot;
    EXPECT_EQ(off.y, 0.0f);
    EXPECT_LE(off.x * off.x + off.z * off.z, 1.0f + 1e-5f);
  }
}

TEST_F(GroundFire, ItsOwnerRunsItAParticlePerIntervalAndEndsItByAlphaOrOpacity) {
  auto fire = Fire(282);
  ASSERT_TRUE(fire);
  // Drops the particles the fire came with; the fire itself is unregistered and stays with its
  // unique_ptr.
  ClearAllEffects();
  EXPECT_TRUE(Step(*fire, 0.0));
  EXPECT_EQ(Held(5).size(), 0u);
  // The step runs from 1.21 to 1.51, and the multiples of 0.06 in between are 1.26, 1.32, 1.38,
  // 1.44 and 1.50: five particles, none of them aged.
  fire->time = 1.21;
  EXPECT_TRUE(Step(*fire, 0.3));
  const auto burst = Held(5);
  ASSERT_EQ(burst.size(), 5u);
  for (const CBillboard* f : burst) EXPECT_EQ(f->age, 0.0);

  fire->SetParam3(255);
  fire->SetParam2(0x01000000u);
  EXPECT_TRUE(Step(*fire, 0.01));
  // The alpha byte alone decides: 0x01 kept the fire running, while 0x00 ends it although the
  // colour bytes are full.
  fire->SetParam2(0x00FFFFFFu);
  EXPECT_FALSE(Step(*fire, 0.01));

  auto smoke = Fire(283);
  ASSERT_TRUE(smoke);
  smoke->SetParam3(1);
  EXPECT_TRUE(Step(*smoke, 0.01));
  smoke->SetParam3(0);
  EXPECT_FALSE(Step(*smoke, 0.01));
}

}  // namespace
