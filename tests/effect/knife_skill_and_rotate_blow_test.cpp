// The knife slash (three streaks, never a fourth, however long the frame), the rotate blow (its end
// 0.3 s before its duration, its sparks for the first half turned by one draw squared, its wind discs
// never above 1 + 2·height), the knife factories' colours in whole-number fifths of the alpha, and the
// shine burst's fixed delay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/knife_skill_and_rotate_blow.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kBladePoint(-1, 0.5f, 4);

class KnifeSkillAndRotateBlow : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  // The knife streaks held (0.2 s "ball_03" quads stretching to their length).
  static std::size_t KnifeStreaks() {
    std::size_t n = 0;
    for (const CBillboard* b : Held(5))
      if (b->life == 0.2 && b->base.size.x == 0.0f && b->base.size.y > 0.0f) ++n;
    return n;
  }
  // The spark balls held (the quarter-wide "spark_ball" streaks).
  static std::size_t SparkBalls() {
    std::size_t n = 0;
    for (const CBillboard* b : Held(5))
      if (b->base.rect.u1 == 0.25f) ++n;
    return n;
  }
};

TEST_F(KnifeSkillAndRotateBlow, ALongFrameMakesTheStreaksItSpansButNeverAFourth) {
  auto* knife = new efEffect::CKnifeSkill(kBladePoint, 0x786464C8u, -0.1f, 1.0f, 6.0f);
  EXPECT_TRUE(knife->Update(0.0));
  EXPECT_TRUE(Step(*knife, 0.05));
  EXPECT_EQ(KnifeStreaks(), 1u);
  EXPECT_FALSE(Step(*knife, 0.5));  // twelve intervals: the last two, and it ends
  EXPECT_EQ(KnifeStreaks(), 3u);
  // Each 0.3 high (6 × 1 / 20), stretching to 6 while it thins to nothing.
  for (const CBillboard* b : Held(5)) {
    EXPECT_FLOAT_EQ(b->base.size.y, 0.3f);
    EXPECT_FLOAT_EQ(b->tracks[kTrackSize].a[0], 6.0f);
    EXPECT_FLOAT_EQ(b->tracks[kTrackSize].a[1], 0.0f);
    EXPECT_FLOAT_EQ(b->base.angle, -0.1f);
  }
  delete knife;
}

TEST_F(KnifeSkillAndRotateBlow, ABlowOfNineTenthsEndsAtSixTenthsItsSparksStoppingAtFortyFiveHundredths) {
  auto* blow = new efEffect::CRotateBlow(kBladePoint, true, 0.9, 1.0f, 2.0f);
  EXPECT_EQ(blow->colour, 0xC83232C8u);
  EXPECT_TRUE(blow->Update(0.0));
  EXPECT_EQ(SparkBalls(), 0u);
  struct row_t {
    double at;
    bool running;
    std::size_t sparks;  // made in this 0.01 s step
  };
  // Sparks while the step began before 0.45 s; running while the clock is below 0.6 s.
  for (const row_t& r : {row_t{0.45, true, 1}, {0.46, true, 0}, {0.595, true, 0}, {0.605, false, 0}}) {
    const std::size_t before = SparkBalls();
    blow->time = r.at;
    EXPECT_EQ(blow->Update(0.01), r.running) << r.at;
    EXPECT_EQ(SparkBalls() - before, r.sparks) << r.at;
  }
  for (const CBillboard* b : Held(5))
    if (b->base.rect.u1 == 0.25f) {
      EXPECT_EQ(b->base.colour & 0xFFFFFFu, 0x4641C8u);
    }
  delete blow;
}

// A spark's turn is q·π/5 with q one draw squared: q averages a third (two draws multiplied would
// average a quarter).
TEST_F(KnifeSkillAndRotateBlow, ASparksTurnIsTheSquareOfOneDraw) {
  auto* blow = new efEffect::CRotateBlow(kBladePoint, false, 50.0, 1.0f, 2.0f);
  EXPECT_TRUE(blow->Update(0.0));
  for (int i = 0; i < 5; ++i) Step(*blow, 4.0);
  double sum = 0.0;
  std::size_t n = 0;
  for (const CBillboard* b : Held(5))
    if (b->base.rect.u1 == 0.25f) {
      const double q = std::fabs(b->base.angle) / (3.14159265 / 5.0);
      EXPECT_LE(q, 1.0 + 1e-6);
      sum += q;
      ++n;
    }
  ASSERT_GE(n, 1500u);
  EXPECT_NEAR(sum / static_cast<double>(n), 1.0 / 3.0, 0.03);
  delete blow;
}

TEST_F(KnifeSkillAndRotateBlow, WindDiscsOfALongStepRiseNoHigherThanOnePlusTwoHeights) {
  auto* blow = new efEffect::CRotateBlow(kBladePoint, false, 0.9, 1.0f, 2.0f);
  EXPECT_TRUE(blow->Update(0.0));
  EXPECT_FALSE(Step(*blow, 2.0));
  float highest = -1e9f;
  std::size_t discs = 0;
  for (const CBillboard* b : Held(5))
    if (const auto* disc = dynamic_cast<const CPrimitive*>(b); disc && disc->orient && disc->base.size.x == 1.0f) {
      highest = std::max(highest, disc->base.position.y);
      ++discs;
    }
  EXPECT_EQ(discs, 80u);
  EXPECT_FLOAT_EQ(highest, kBladePoint.y + 1.0f + 2.0f * 2.0f);
  delete blow;
}

TEST_F(KnifeSkillAndRotateBlow, TheKnifeHitsColoursTakeWholeFifthsOfTheAlpha) {
  // Four and three times a whole fifth: 203 has the fifth 40, as 200 does.
  for (const std::uint32_t alpha : {0xC8u, 0xCBu}) {
    SpawnEffect157(kBladePoint, alpha << 24 | 0x643296u, 1.0f);
    EXPECT_EQ(HeldOfColour((alpha / 2) << 24 | 0x643296u), 2u) << alpha;  // the flashes: half
    EXPECT_EQ(HeldOfColour(0xA0643296u), 2u) << alpha;                    // the hit marks
    const efEffect::CKnifeSkill* knife = Only<efEffect::CKnifeSkill>();
    ASSERT_NE(knife, nullptr);
    EXPECT_EQ(knife->colour, 0x78643296u) << alpha;
    EXPECT_FLOAT_EQ(knife->length, 6.0f);
    EXPECT_FALSE(IsSoundCueFree("sb020"));
    ClearAllEffects();
  }
}

TEST_F(KnifeSkillAndRotateBlow, TheShineBurstsGlowsStartExactlyAtItsDelay) {
  SpawnShineSparkBurst(kBladePoint, 1.0f, 0.3);
  std::size_t glows = 0;
  for (const CBillboard* b : Held(5))
    if (b->base.colour == 0xC86464C8u && b->life == 0.4) {
      EXPECT_DOUBLE_EQ(b->age, -0.3);
      ++glows;
    }
  EXPECT_EQ(glows, 32u);
  EXPECT_EQ(Registered<efEffect::CKnifeSkill>().size(), 0u);
}

}  // namespace
