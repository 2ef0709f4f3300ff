// The cure column, the fire spirals and the slash swirls: the two-phase size track and the float that
// holds from a fraction of the life; a swirl without a widening leaves its third layer out, the flat
// swirls lie on the floor; the cure column's 200 rings, 1,500 crosses and two cure sparkles; 661 is
// 428's spiral at twice the speed (its burst at 1.0 s, not 2.0 s), and 662 adds three rings of fires;
// requests that are not finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/cure_and_revival.h"
#include "effect/catalogue/cure_column_magic_circle_fire_spiral_tiger_rain_and_slash_factories.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/molotov_fire_and_moving_fire.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kSpellCentre(2, 0, 3);

class CureColumnFireSpiralAndSlashFactories : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
};

TEST_F(CureColumnFireSpiralAndSlashFactories, TheTwoPhaseSizeAndTheHeldFloatFollowTheirFractionOfTheLife) {
  const float base[2] = {1.0f, 1.0f}, to[2] = {2.0f, 2.0f}, phases[2] = {0.2f, 2.0f};
  struct row_t {
    double t;
    float size;
  };
  // Life 1: doubles by 0.2, then holds at 2 (c = 2); with c = 4 it would grow again.
  for (const row_t& r : {row_t{0.0, 1.0f}, {0.1, 1.5f}, {0.2, 2.0f}, {0.6, 2.0f}, {1.0, 2.0f}}) {
    float out[2] = {0, 0};
    EXPECT_TRUE(tween_vec2_two_phase(out, base, r.t, 1.0, ease_linear, to, phases));
    EXPECT_NEAR(out[0], r.size, 1e-5f) << r.t;
    EXPECT_NEAR(out[1], r.size, 1e-5f) << r.t;
  }
  const float regrow[2] = {0.2f, 4.0f};
  float out[2] = {0, 0};
  tween_vec2_two_phase(out, base, 0.6, 1.0, ease_linear, to, regrow);
  EXPECT_NEAR(out[0], 3.0f, 1e-5f);
  const float from = 0.0f, angle = -4.0f, until = 0.2f;
  for (const row_t& r : {row_t{0.0, 0.0f}, {0.3, -2.0f}, {0.6, -4.0f}, {3.0, -4.0f}}) {
    float a = 1.0f;
    EXPECT_TRUE(tween_float_until(&a, &from, r.t, 3.0, ease_linear, &angle, &until));
    EXPECT_NEAR(a, r.size, 1e-5f) << r.t;
  }
}

TEST_F(CureColumnFireSpiralAndSlashFactories, ASwirlWithoutAWideningLeavesItsThirdLayerOutAndFlatOnesLieDown) {
  SpawnSlashSwirl(kSpellCentre, 0xC8C85032u, 1.0f, 4, 0.0f);
  EXPECT_EQ(Held(5).size(), 8u);
  EXPECT_EQ(HeldOfColour(0x50FFFFFFu), 0u);
  EXPECT_EQ(HeldOfColour(0x50C85032u), 4u);  // the after-swirls at 0.4 of the alpha
  ClearAllEffects();
  SpawnSlashSwirl(kSpellCentre, 0xC8C85032u, 1.0f, 4, -1.0f);
  EXPECT_EQ(Held(5).size(), 8u);
  ClearAllEffects();
  SpawnSlashSwirl(kSpellCentre, 0xC8C86432u, 1.0f, 5, 3.2f);
  EXPECT_EQ(Held(5).size(), 15u);
  double latest = 0.0;
  for (const CBillboard* b : Held(5)) {
    latest = std::min(latest, b->age);
    EXPECT_FALSE(b->depth_test);
    if (b->base.colour == 0x50FFFFFFu) {
      EXPECT_FLOAT_EQ(b->tracks[kTrackSize].a[0], 2.0f * 3.2f);
    }
  }
  EXPECT_NEAR(latest, -(0.05 * 4 + 0.12), 1e-9);
  ClearAllEffects();
  SpawnSlashSwirlFlat(kSpellCentre, 1.0f, 3.2f);
  EXPECT_EQ(HeldOf<CPrimitive>(5), 9u);
  for (const CBillboard* b : Held(5)) EXPECT_TRUE(dynamic_cast<const CPrimitive*>(b)->orient);
  EXPECT_EQ(HeldOfColour(0xC8C85032u), 3u);
  EXPECT_EQ(HeldOfColour(0x50C85032u), 3u);
  EXPECT_EQ(HeldOfColour(0x50FFFFFFu), 3u);
}

TEST_F(CureColumnFireSpiralAndSlashFactories, TheCureColumnMakesItsRingsCrossesAndTwoSparklesAtOnce) {
  Play(421, kSpellCentre, 1.5f);
  EXPECT_EQ(HeldOf<CPrimitive>(2), 200u);
  const auto crosses = Held(5);
  EXPECT_EQ(crosses.size(), 1500u);
  double latest = 0.0;
  for (const CBillboard* c : crosses) {
    latest = std::min(latest, c->age);
    EXPECT_DOUBLE_EQ(c->time_scale, 1.5);
    EXPECT_GE(c->base.position.y, kSpellCentre.y);
  }
  EXPECT_NEAR(latest, -(49 * 0.007 + 29 * 0.05), 1e-9);
  const auto sparkles = Registered<efEffect::CCureBadStatus>();
  ASSERT_EQ(sparkles.size(), 2u);
  for (const efEffect::CCureBadStatus* c : sparkles) {
    EXPECT_FLOAT_EQ(c->spread, 16.0f * 1.5f);
    EXPECT_FLOAT_EQ(c->q, 0.5f * 1.5f);
    EXPECT_EQ(c->colour, 0x78FFFFFFu);
  }
  EXPECT_DOUBLE_EQ(std::min(sparkles[0]->time, sparkles[1]->time), -0.5);
}

TEST_F(CureColumnFireSpiralAndSlashFactories, Id661IsTheSpiralOf428AtTwiceTheSpeedAnd662AddsThreeRingsOfFires) {
  struct fire_t {
    D3DXVECTOR3 at;
    double time;
    int count;
  };
  auto fires = [] {
    std::vector<fire_t> out;
    for (const efEffect::CFire* f : Registered<efEffect::CFire>())
      out.push_back({f->position, f->time, f->flame_count});
    return out;
  };
  auto gathering = [] {
    double t = 0.0;
    for (const efEffect::CConcentrate* c : Registered<efEffect::CConcentrate>()) t = c->time;
    return t;
  };
  Play(428, kSpellCentre, 1.0f);
  const std::vector<fire_t> slow = fires();
  const double slow_burst = gathering();
  ClearAllEffects();
  Play(661, kSpellCentre, 1.0f);
  const std::vector<fire_t> fast = fires();
  const double fast_burst = gathering();
  ASSERT_EQ(slow.size(), 102u);
  ASSERT_EQ(fast.size(), slow.size());
  for (std::size_t i = 0; i < slow.size(); ++i) {
    EXPECT_NEAR(fast[i].at.x, slow[i].at.x, 1e-5f) << i;
    EXPECT_NEAR(fast[i].at.z, slow[i].at.z, 1e-5f) << i;
    EXPECT_NEAR(fast[i].time * 2.0, slow[i].time, 1e-9) << i;
  }
  // The last step's two fires are the burst's: at the centre, 2.0 s and 1.0 s late.
  EXPECT_NEAR(slow.back().time, -2.0, 1e-9);
  EXPECT_NEAR(fast.back().time, -1.0, 1e-9);
  EXPECT_EQ(slow.back().count, 36);
  EXPECT_NEAR(slow.back().at.x, kSpellCentre.x, 1e-5f);
  EXPECT_NEAR(slow_burst, -2.2, 1e-9);
  EXPECT_NEAR(fast_burst, -1.1, 1e-9);
  ClearAllEffects();
  Play(662, kSpellCentre, 1.0f);
  const std::vector<fire_t> with_rings = fires();
  ASSERT_EQ(with_rings.size(), 102u + 24u);
  std::size_t ring_fires = 0;
  for (const fire_t& f : with_rings)
    if (f.count == 24) {
      ++ring_fires;
      const float r = std::hypot(f.at.x - kSpellCentre.x, f.at.z - kSpellCentre.z);
      const double d = std::round(r / 6.0f) - 1.0;
      EXPECT_NEAR(r, 6.0f * static_cast<float>(d + 1.0), 1e-4f);
      EXPECT_NEAR(f.time, -(1.2 + 0.15 * (d + 1.0)), 1e-9);
    }
  EXPECT_EQ(ring_fires, 24u);
}

TEST_F(CureColumnFireSpiralAndSlashFactories, APositionOrScaleThatIsNotFiniteLogsForTheIdAndMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const int id : {421, 428, 441, 442, 443, 661, 662}) {
    texture_test::LogRecorder log;
    Play(id, D3DXVECTOR3(nan, 0, 0), 1.0f);
    Play(id, kSpellCentre, nan);
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ":"), std::string::npos) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    EXPECT_TRUE(Registered<efEffect::CFire>().empty()) << id;
  }
}

}  // namespace
