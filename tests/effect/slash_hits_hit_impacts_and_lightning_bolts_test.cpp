// The slash hits: the hit impact without a direction keeps all but its streaks; a negative angle is
// raised by 360 before a negative facing mirrors it; the three members' extra bursts (bolts, smoke
// spiral, ice shards) only for a burst value above 0; the bolts of 657 spread over [0, 0.3) s and held
// back by the delay less the window; an angle that is not a number counts 0 with a log line.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "device/texture_test_support.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"

namespace {

const D3DXVECTOR3 kHit(1, 2, 3);
constexpr float kDegree = 3.14159265f / 180.0f;

class SlashHitsAndLightningBolts : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  // The slash streaks: the billboards drawn from the right quarter of "spark_ball".
  static std::vector<CBillboard*> Streaks() {
    std::vector<CBillboard*> out;
    for (CBillboard* b : Held(5))
      if (b->base.rect.u0 == 0.75f) out.push_back(b);
    return out;
  }
};

TEST_F(SlashHitsAndLightningBolts, AHitImpactWithoutADirectionKeepsRingsMarksBoltsFlashesAndCuesButNoStreaks) {
  SpawnHitImpact(kHit, true, 2.0f, FLT_MAX, FLT_MAX, 3.0f, 4.0f, true, 4, 0.0);
  EXPECT_TRUE(Streaks().empty());
  EXPECT_EQ(Registered<CEffectModel>().size(), 2u);    // the two shock rings
  EXPECT_EQ(Registered<CLightningRun>().size(), 30u);  // the bolts
  std::size_t marks = 0, flashes = 0;
  for (CBillboard* b : Held(5)) {
    if (b->tracks[kTrackSize].set() && b->tracks[kTrackSize].a[0] == 2.8f) ++marks;  // 1.4 × 2
    if (b->tracks[kTrackSize].set() && b->tracks[kTrackSize].a[0] == 5.6f) ++flashes;
  }
  EXPECT_EQ(marks, 2u);
  EXPECT_EQ(flashes, 2u);
  for (const char* cue : {"ef909", "ef933", "ef082"}) EXPECT_FALSE(IsSoundCueFree(cue)) << cue;
  ClearAllEffects();

  // With a direction: three streaks; a burst value of 0 and no flash: no bolts, no flashes.
  SpawnHitImpact(kHit, false, 2.0f, 45.0f, 1.0f, 1.0f, 0.0f, false, 4, 0.0);
  EXPECT_EQ(Streaks().size(), 3u);
  EXPECT_TRUE(Registered<CLightningRun>().empty());
}

TEST_F(SlashHitsAndLightningBolts, ANegativeAngleIsRaisedBy360BeforeANegativeFacingMirrorsIt) {
  struct row_t {
    float angle, facing, degrees;
  };
  for (const row_t row : {row_t{-30.0f, -1.0f, 30.0f}, row_t{-30.0f, 0.0f, 330.0f}, row_t{30.0f, -1.0f, 330.0f},
                          row_t{162.0f, 1.0f, 162.0f}}) {
    SpawnHitImpact(kHit, false, 1.0f, row.angle, row.facing, 1.0f, 0.0f, false, 4, 0.25);
    const std::vector<CBillboard*> streaks = Streaks();
    ASSERT_EQ(streaks.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(streaks[i]->base.angle, row.degrees * kDegree, 1e-5f) << row.angle << " " << row.facing;
      EXPECT_NEAR(streaks[i]->age, -(0.25 + 0.05 * static_cast<double>(i)), 1e-9);
    }
    ClearAllEffects();
  }
}

TEST_F(SlashHitsAndLightningBolts, EachMemberAddsItsOwnBurstOnlyForABurstValueAboveZero) {
  for (const float burst : {0.0f, 3.0f}) {
    SpawnEffect252(kHit, true, 1.0f, 20.0f, 1.0f, 1.4f, burst, false, false);
    std::size_t puffs = 0;
    for (CBillboard* b : Held(5)) puffs += b->base.colour == 0xC8DC4669u && b->life == 0.3 ? 1 : 0;
    EXPECT_EQ(puffs, burst > 0.0f ? 160u : 0u);
    ClearAllEffects();
    SpawnEffect308(kHit, true, 1.0f, 20.0f, 1.0f, 1.4f, burst, false);
    std::size_t shards = 0;
    for (CBillboard* b : Held(5)) shards += b->base.colour == 0xC86464C8u ? 1 : 0;
    EXPECT_EQ(shards, burst > 0.0f ? 12u : 0u);
    EXPECT_TRUE(Registered<CLightningRun>().empty());
    ClearAllEffects();
  }
}

TEST_F(SlashHitsAndLightningBolts, Id657SpreadsItsThirtyBoltsOverTheFirstThreeTenths) {
  Play(657, kHit, 2.0f);
  const std::vector<CLightningRun*> bolts = Registered<CLightningRun>();
  ASSERT_EQ(bolts.size(), 30u);
  for (CLightningRun* b : bolts) {
    EXPECT_LE(b->time, 0.0);
    EXPECT_GT(b->time, -0.3);
    EXPECT_EQ(b->segment_count, 15);
    EXPECT_FLOAT_EQ(b->tail, 0.5f);
    EXPECT_FALSE(b->depth_test);
    EXPECT_TRUE(b->pinched_ends);
    const D3DXVECTOR3 reach = b->end - kHit;
    EXPECT_NEAR(D3DXVec3Length(&reach), 4.0f, 1e-4f);
  }
  ClearAllEffects();
  // A delay past the window holds every bolt back by the difference.
  SpawnLightningBolts(kHit, 1.0f, 0.5f, 0.1f);
  for (CLightningRun* b : Registered<CLightningRun>()) {
    EXPECT_LE(b->time, -0.4 + 1e-6);
    EXPECT_GT(b->time, -0.7);
  }
}

// The bolts are held back by the delay less the window, worked in double precision: a delay of 0.3
// with a window of 0.1 holds them back as a delay of 0.2 with none does.
TEST_F(SlashHitsAndLightningBolts, TheBoltsBaseDelayIsTheDelayLessTheWindowInDoublePrecision) {
  std::vector<double> starts[2];
  const double delays[2][2] = {{0.3, 0.1}, {0.2, 0.0}};
  for (int k = 0; k < 2; ++k) {
    sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(3, 5, 7, 11);
    SpawnLightningBolts(kHit, 1.0f, delays[k][0], delays[k][1]);
    for (const CLightningRun* b : Registered<CLightningRun>()) starts[k].push_back(b->time);
    ClearAllEffects();
  }
  ASSERT_EQ(starts[0].size(), 30u);
  ASSERT_EQ(starts[1].size(), 30u);
  for (std::size_t i = 0; i < 30; ++i) {
    EXPECT_NEAR(starts[0][i], starts[1][i], 1e-12) << i;
    EXPECT_LE(starts[0][i], -0.2 + 1e-12) << i;
  }
}

TEST_F(SlashHitsAndLightningBolts, AnAngleThatIsNotANumberCountsZeroWithALogLine) {
  texture_test::LogRecorder log;
  SpawnHitImpact(kHit, false, 1.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f, 0.0f, false, 4, 0.0);
  EXPECT_TRUE(log.Contains("a slash angle"));
  const std::vector<CBillboard*> streaks = Streaks();
  ASSERT_EQ(streaks.size(), 3u);
  EXPECT_FLOAT_EQ(streaks[0]->base.angle, 0.0f);
}

}  // namespace
