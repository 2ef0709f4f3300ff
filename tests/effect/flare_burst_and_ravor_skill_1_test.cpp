// The flare burst kept out of the registry, its start time delaying the flash or starting it part-way;
// the Ravor skill's three streaks, in a long frame too; and the skill slashes 541 and 545 at a scale
// of 0, whose sizes become 6 and 12, 545 then playing the slash of 541 with the longer streaks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/flare_burst_and_ravor_skill_1.h"
#include "effect/catalogue/hit_thrust_and_bubble_poison.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kHit(2, 1, -3);

class FlareBurstAndRavorSkill : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  // The layer-5 billboards whose size track runs to (size, size).
  static std::size_t GrowingTo(float size) {
    std::size_t n = 0;
    for (CBillboard* b : Held(5))
      if (b->tracks[kTrackSize].set() && std::fabs(b->tracks[kTrackSize].a[0] - size) < 1e-4f &&
          std::fabs(b->tracks[kTrackSize].a[1] - size) < 1e-4f)
        ++n;
    return n;
  }
};

TEST_F(FlareBurstAndRavorSkill, TheFlareBurstStaysOutOfTheRegistryAndItsStartTimeDelaysOrAdvancesTheFlash) {
  struct row_t {
    double start;
    double runs;  // seconds of driving until it ends
  };
  for (const row_t row : {row_t{-0.2, 0.8}, row_t{0.3, 0.3}, row_t{0.0, 0.6}}) {
    auto* flare = new efEffect::CFlareBurst(kHit, 0.6, row.start, -1.0f, 2.0f);
    EXPECT_EQ(flare->slot, -1) << row.start;
    EXPECT_TRUE(Registered<efEffect::CFlareBurst>().empty()) << row.start;
    ASSERT_TRUE(flare->flash) << row.start;
    EXPECT_FLOAT_EQ(flare->flash->base.pivot.x, 0.6f);
    EXPECT_FLOAT_EQ(flare->flash->base.size.x, 2.8f);
    EXPECT_FLOAT_EQ(flare->flash->base.size.y, 2.4f);
    std::vector<float> rects;
    flare->AddScreenRects(&rects);
    EXPECT_EQ(rects.size(), 4u);
    const double started = flare->time;
    const double ended = Drive(flare, 0.01, 5.0);
    EXPECT_NEAR(ended - started, row.runs, 0.011) << row.start;
    EXPECT_EQ(HeldEverywhere(), 0u);  // the flash was never handed to a batcher
  }
}

TEST_F(FlareBurstAndRavorSkill, TheRavorSkillMakesThreeStreaksOnePerTickAndEndsWithTheThird) {
  auto* slash = new efEffect::CRavorSkill1(kHit, 70.0f, 0x786464C8u, -0.1f);
  EXPECT_EQ(Registered<efEffect::CRavorSkill1>().size(), 1u);
  EXPECT_TRUE(slash->Update(0.0));
  EXPECT_TRUE(Step(*slash, 0.041));
  EXPECT_EQ(Held(5).size(), 1u);
  EXPECT_TRUE(Step(*slash, 0.04));
  EXPECT_FALSE(Step(*slash, 0.04));
  const std::vector<CBillboard*> streaks = Held(5);
  ASSERT_EQ(streaks.size(), 3u);
  for (CBillboard* b : streaks) {
    EXPECT_FLOAT_EQ(b->base.size.y, 3.0f);
    EXPECT_FLOAT_EQ(b->tracks[kTrackSize].a[0], 70.0f);
    EXPECT_FLOAT_EQ(b->tracks[kTrackSize].a[1], 0.0f);
    EXPECT_FLOAT_EQ(b->base.angle, -0.1f);
    EXPECT_FALSE(b->depth_test);
  }
  delete slash;

  // One long frame covering every tick still makes three and no more.
  auto* long_frame = new efEffect::CRavorSkill1(kHit, 40.0f, 0x786464C8u, -0.1f);
  EXPECT_TRUE(long_frame->Update(0.0));
  EXPECT_FALSE(Step(*long_frame, 0.5));
  EXPECT_EQ(Held(5).size(), 6u);
  delete long_frame;
}

TEST_F(FlareBurstAndRavorSkill, AScaleOfZeroSizes541AtSixAnd545AtTwelveWhichThenSlashesWithLength80) {
  Play(541, kHit, 0.0f);
  EXPECT_EQ(GrowingTo(9.0f), 3u);  // the three "circle_30" rings at 1.5 × 6
  std::vector<efEffect::CRavorSkill1*> slashes = Registered<efEffect::CRavorSkill1>();
  ASSERT_EQ(slashes.size(), 1u);
  EXPECT_FLOAT_EQ(slashes[0]->length, 40.0f);
  EXPECT_EQ(slashes[0]->colour, 0x78C85032u);
  ClearAllEffects();

  Play(545, kHit, 0.0f);
  EXPECT_EQ(GrowingTo(48.0f), 1u);  // the "circle_04" flash at 4 × 12
  EXPECT_EQ(GrowingTo(24.0f), 2u);  // the "circle_11" rings at 2 × 12
  EXPECT_EQ(GrowingTo(18.0f), 3u);  // and 541's rings at 1.5 × 12
  slashes = Registered<efEffect::CRavorSkill1>();
  ASSERT_EQ(slashes.size(), 1u);
  EXPECT_FLOAT_EQ(slashes[0]->length, 80.0f);
}

TEST_F(FlareBurstAndRavorSkill, TheStabsHandBackTheirThrustAnd144ItsFlareBurstStartedAtTheCommandsTime) {
  EffectCommand c;
  c.position = kHit;
  c.direction.x = 0.5f;
  c.scale = 2.0f;
  CEffect* thrust = SpawnEffect137(c);
  ASSERT_NE(dynamic_cast<efEffect::CHitThrust2*>(thrust), nullptr);
  EXPECT_FALSE(static_cast<efEffect::CHitThrust2*>(thrust)->stab.blue);
  EXPECT_FLOAT_EQ(static_cast<efEffect::CHitThrust2*>(thrust)->stab.direction.x, 0.5f);
  CEffect* ice = SpawnEffect138(c);
  ASSERT_NE(dynamic_cast<efEffect::CHitThrust2*>(ice), nullptr);
  EXPECT_TRUE(static_cast<efEffect::CHitThrust2*>(ice)->stab.blue);
  c.start_time = -0.25;
  CEffect* flare = SpawnEffect144(c);
  ASSERT_NE(dynamic_cast<efEffect::CFlareBurst*>(flare), nullptr);
  EXPECT_EQ(flare->slot, -1);
  EXPECT_EQ(flare->time, -0.25);
  EXPECT_EQ(Registered<efEffect::CHitThrust2>().size(), 3u);  // 144's own thrust stays the registry's
  delete flare;
}

}  // namespace
