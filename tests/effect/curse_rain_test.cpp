// The curse rain: a drop for every 1/350 s boundary of a long frame and the end with the 700th even
// inside a frame's batch; a drop's streak, and what its landing leaves at 0.75 s (ripples, black
// droplets of alpha 70 to 130, rings); a ripple's spin speed drawn before its sense; the 89 cues queued
// at the start; a request that is not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/curse_rain.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"
#include "effect/toolkit_support.h"

namespace {

const D3DXVECTOR3 kRainCentre(3, 1, -2);

class CurseRain : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  // The falling streaks held on layer 2 (ribbons along their fall line).
  static std::size_t Streaks() {
    std::size_t n = 0;
    for (CBillboard* b : Held(2))
      if (auto* q = dynamic_cast<CPrimitive*>(b); q && q->face) ++n;
    return n;
  }
};

TEST_F(CurseRain, ALongFrameMakesADropPerBoundaryAndTheSevenHundredthEndsTheRainMidBatch) {
  auto* rain = new efEffect::CCurseRain(kRainCentre, 1.0f);
  EXPECT_TRUE(Step(*rain, 0.0));
  EXPECT_EQ(Streaks(), 0u);
  // 0.1 s crosses 35 boundaries of 1/350 s.
  EXPECT_TRUE(Step(*rain, 0.1));
  EXPECT_EQ(rain->drops, 35);
  EXPECT_EQ(Streaks(), 35u);
  for (CBillboard* b : Held(2))
    if (auto* q = dynamic_cast<CPrimitive*>(b); q && q->face) {
      const D3DXVECTOR3 ground(q->tracks[kTrackPosition].a[0], q->tracks[kTrackPosition].a[1],
                               q->tracks[kTrackPosition].a[2]);
      EXPECT_FLOAT_EQ(ground.y, kRainCentre.y);
      EXPECT_LE(std::hypot(ground.x - kRainCentre.x, ground.z - kRainCentre.z), 22.0f + 1e-4f);
    }
  // Five drops short of the end, a frame of ten boundaries makes five and ends the rain.
  rain->drops = efEffect::CCurseRain::kDrops - 5;
  EXPECT_FALSE(Step(*rain, 10.0 / 350.0 + 1e-9));
  EXPECT_EQ(rain->drops, efEffect::CCurseRain::kDrops);
  EXPECT_EQ(Streaks(), 40u);
  delete rain;
}

TEST_F(CurseRain, ADropFallsOntoItsPointAndLeavesRipplesBlackDropletsAndRingsWhenItLands) {
  const D3DXVECTOR3 g(1, 0, 1);
  const float s = 10.0f;
  SpawnCurseRainDrop(g, 30.0f, s, 1.4f * 3.14159265f, 0.75, 0.0);
  std::size_t streaks = 0, ripples = 0, droplets = 0;
  for (CBillboard* b : Held(2)) {
    if (auto* q = dynamic_cast<CPrimitive*>(b)) {
      if (q->face) {
        ++streaks;
        // From 30 back along (cos 1.4π, sin 1.4π, 0): up and toward +x.
        EXPECT_NEAR(b->base.position.x, g.x + 9.270f, 1e-3f);
        EXPECT_NEAR(b->base.position.y, g.y + 28.532f, 1e-3f);
        EXPECT_EQ(b->base.colour, 0xC8000000u);
        EXPECT_DOUBLE_EQ(b->life, 0.75);
        EXPECT_DOUBLE_EQ(b->age, 0.0);
        EXPECT_FALSE(b->depth_test);
      } else {
        ++ripples;
        EXPECT_TRUE(q->orient);
        EXPECT_EQ(b->base.colour, 0x32000000u);
        EXPECT_DOUBLE_EQ(b->age, -0.75);
        EXPECT_GE(b->base.size.x, 0.1f * s - 1e-5f);
        EXPECT_LT(b->base.size.x, 0.15f * s);
      }
      continue;
    }
    ++droplets;
    EXPECT_DOUBLE_EQ(b->age, -0.75);
    EXPECT_TRUE(b->depth_test);
    EXPECT_EQ(b->base.colour & 0xFFFFFFu, 0u);
    EXPECT_GE(b->base.colour >> 24, 70u);
    EXPECT_LE(b->base.colour >> 24, 130u);
  }
  EXPECT_EQ(streaks, 1u);
  EXPECT_EQ(ripples, 6u);
  EXPECT_EQ(droplets, 4u);
  const auto rings = Registered<CEffectModel>();
  ASSERT_EQ(rings.size(), 4u);
  for (CEffectModel* r : rings) {
    EXPECT_DOUBLE_EQ(r->time, -0.75);
    EXPECT_EQ(r->layer, 2);
  }
}

TEST_F(CurseRain, ARippleDrawsItsSizeAngleAndSpinSpeedBeforeTheBitOfItsSense) {
  using sorvane::effect::toolkit::u;
  const auto seeded = sorvane::Xorshift::shared_state();
  SpawnCurseRainDrop(D3DXVECTOR3(1, 0, 1), 30.0f, 10.0f, 1.4f * 3.14159265f, 0.75, 0.0);
  std::vector<CBillboard*> ripples;
  for (CBillboard* b : Held(2))
    if (auto* q = dynamic_cast<CPrimitive*>(b); q && !q->face) ripples.push_back(b);
  ASSERT_EQ(ripples.size(), 6u);
  // Replayed from the same seed: the streak's width and length, then each ripple in turn.
  sorvane::Xorshift::shared_state() = seeded;
  u();
  u();
  for (CBillboard* ripple : ripples) {
    const float size = (0.1f + 0.05f * u()) * 10.0f;
    const float angle = sorvane::effect::toolkit::random_angle();
    const float speed = 0.5f + 0.5f * u();
    sorvane::Xorshift::shared_next();  // the sense
    EXPECT_FLOAT_EQ(ripple->base.size.x, size);
    EXPECT_FLOAT_EQ(ripple->base.angle, angle);
    EXPECT_FLOAT_EQ(std::fabs(ripple->tracks[kTrackAngle].a[0]), speed);
  }
}

TEST_F(CurseRain, TheWholeSoundIsQueuedAtTheStartWhateverTheDrops) {
  Play(422, kRainCentre, 1.0f);
  ASSERT_NE(Only<efEffect::CCurseRain>(), nullptr);
  // Two cues now ("ef940", "ef077"); 87 wait: "ef077" twice, "ef807z" five times, 80 drop sounds.
  const auto waiting = Registered<CSoundEffect>();
  EXPECT_EQ(waiting.size(), 87u);
  int drop_sounds = 0;
  for (CSoundEffect* c : waiting) {
    if (c->cue != "ef703" && c->cue != "ef704") continue;
    ++drop_sounds;
    EXPECT_LE(c->time, -0.75);
    EXPECT_GT(c->time, -2.75);
  }
  EXPECT_EQ(drop_sounds, 80);
}

TEST_F(CurseRain, APositionOrScaleThatIsNotFiniteLogsForTheIdAndMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto& [at, scale] :
       {std::pair{D3DXVECTOR3(nan, 0, 0), 1.0f}, std::pair{kRainCentre, std::numeric_limits<float>::infinity()}}) {
    texture_test::LogRecorder log;
    Play(422, at, scale);
    EXPECT_NE(log.text().find("effect 422:"), std::string::npos);
    EXPECT_EQ(Only<efEffect::CCurseRain>(), nullptr);
    EXPECT_TRUE(Registered<CSoundEffect>().empty());
  }
}

}  // namespace
