// Thunder storms and volts: the storm's strikes a frame, its centre cell never struck and its end
// after the 35th; a delayed volt's late parts and its ground marker; id 659's fixed pattern, the
// shared stream it leaves as it was, and each of its strikes shown at its own time.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue/thunder_storm_and_volts.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_sound.h"
#include "effect/lightning.h"

namespace {

const D3DXVECTOR3 kSky(10, 0, -4);

class ThunderStormAndVolts : public effect_fixture::CatalogueEnv {
 protected:
  static bool Step(CEffect& e, double dt) {
    e.time += dt;
    return e.Update(dt);
  }
};

TEST_F(ThunderStormAndVolts, AStormStrikesAboutFiveCellsAFrameNeverItsCentreCellAndEndsAfterTheThirtyFifth) {
  Play(539, kSky);
  efEffect::CThunder* storm = Only<efEffect::CThunder>();
  ASSERT_NE(storm, nullptr);
  EXPECT_TRUE(storm->Update(0.0));
  EXPECT_TRUE(Registered<CThunderBall>().empty());
  std::vector<std::size_t> per_frame;
  bool running = true;
  while (running) {
    const std::size_t before = Registered<CThunderBall>().size();
    running = Step(*storm, 0.05);
    per_frame.push_back(Registered<CThunderBall>().size() - before);
  }
  EXPECT_EQ(storm->struck, 36);
  EXPECT_NEAR(storm->time, 0.35, 0.05 + 1e-9);
  for (std::size_t i = 0; i + 1 < per_frame.size(); ++i) EXPECT_NEAR(static_cast<double>(per_frame[i]), 5.0, 1.0);
  const auto balls = Registered<CThunderBall>();
  EXPECT_EQ(balls.size(), 35u);
  for (const CThunderBall* b : balls) {
    EXPECT_FALSE(std::fabs(b->centre.x - (kSky.x + 3.0f)) < 1e-4f && std::fabs(b->centre.z - (kSky.z + 3.0f)) < 1e-4f);
    EXPECT_TRUE(b->blue);
  }
  // Three bolts a strike, none given a picture here (blue bolts load their own).
  EXPECT_EQ(Registered<CLightningVolt>().size(), 105u);
  delete storm;
}

TEST_F(ThunderStormAndVolts, ADelayedVoltStartsEverythingLateBehindAMarkerFadingInOverTheDelay) {
  EffectCommand c;
  c.id = 343;
  c.position = kSky;
  c.scale = 3.0f;
  c.number = std::bit_cast<std::uint32_t>(0.5f);
  CreateEffectFromCommand(c);
  efEffect::CThunderVolt* volt = Only<efEffect::CThunderVolt>();
  ASSERT_NE(volt, nullptr);
  EXPECT_DOUBLE_EQ(volt->area->age, -0.5);
  for (const CLightningVolt* b : Registered<CLightningVolt>()) EXPECT_DOUBLE_EQ(b->time, -0.5);
  for (const CThunderBall* b : Registered<CThunderBall>()) EXPECT_DOUBLE_EQ(b->time, -0.5);
  const CPrimitive* marker = nullptr;
  for (const CBillboard* b : Held(5)) {
    if (const auto* p = dynamic_cast<const CPrimitive*>(b); p && p->base.colour == 0xFFC86432u) {
      marker = p;
      continue;
    }
    // Nothing shows before the delay (the sparks add a little wait of their own).
    EXPECT_LE(b->age, -0.5 + 1e-12) << std::hex << b->base.colour;
  }
  ASSERT_NE(marker, nullptr);
  EXPECT_DOUBLE_EQ(marker->life, 1.5);
  EXPECT_DOUBLE_EQ(marker->age, 0.0);
  EXPECT_NEAR(marker->tracks[kTrackAlpha].a[0], 0.5 / 1.5, 1e-6);
  EXPECT_NEAR(marker->tracks[kTrackAlpha].b[0], 1.0 / 1.5, 1e-6);
  // It waits for its delay, then lives one second.
  volt->Update(0.0);
  EXPECT_TRUE(Step(*volt, 0.4));
  EXPECT_TRUE(Step(*volt, 0.4));
  EXPECT_TRUE(Step(*volt, 0.4));
  EXPECT_FALSE(Step(*volt, 0.4));
  delete volt;
  ClearAllEffects();
  // Without a delay there is no marker.
  Play(342, kSky, 3.0f);
  for (const CBillboard* b : Held(5)) EXPECT_NE(b->base.colour, 0xFFC86432u);
}

TEST_F(ThunderStormAndVolts, Id659StrikesTheSamePlacesWithTheSameWaitsAndLeavesTheStreamAsItWas) {
  std::vector<std::pair<D3DXVECTOR3, double>> first;
  for (int round = 0; round < 2; ++round) {
    const auto before = sorvane::Xorshift::shared_state();
    SpawnEffect659(kSky, 3.0f, 0.25f);
    const auto after = sorvane::Xorshift::shared_state();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    const auto volts = Registered<efEffect::CThunderVolt>();
    ASSERT_EQ(volts.size(), 16u);
    for (std::size_t i = 0; i < volts.size(); ++i) {
      const D3DXVECTOR3 off = volts[i]->position - kSky;
      EXPECT_LE(std::hypot(off.x, off.z), 15.0f + 1e-4f);
      EXPECT_LE(volts[i]->time, 0.0);
      EXPECT_GT(volts[i]->time, -1.2);
      EXPECT_DOUBLE_EQ(volts[i]->delay, 0.25);
      if (round == 0) {
        first.emplace_back(volts[i]->position, volts[i]->time);
      } else {
        EXPECT_EQ(volts[i]->position, first[i].first);
        EXPECT_DOUBLE_EQ(volts[i]->time, first[i].second);
      }
    }
    ClearAllEffects();
  }
}

// Each of the sixteen strikes shows at the delay plus its own wait: its bolts, its ball and its area
// start then, its ground marker starts with the wait, and its crackle ("ef933", "ef931") comes then;
// the volts' own cues ("ef153", "ef931") and the storm's "ef930" come at the delay.
TEST_F(ThunderStormAndVolts, Id659ShowsEachStrikeAtTheDelayPlusItsOwnWait) {
  constexpr double kDelay = 0.25;
  SpawnEffect659(kSky, 3.0f, static_cast<float>(kDelay));
  const auto volts = Registered<efEffect::CThunderVolt>();
  ASSERT_EQ(volts.size(), 16u);
  double shortest = 2.0, longest = 0.0;
  std::vector<double> strikes;
  for (const efEffect::CThunderVolt* volt : volts) {
    const double wait = -volt->time;
    shortest = std::min(shortest, wait);
    longest = std::max(longest, wait);
    const double shows = kDelay + wait;
    strikes.push_back(shows);
    int bolts = 0, balls = 0;
    for (const CLightningVolt* b : Registered<CLightningVolt>())
      if (b->end == volt->position) {
        ++bolts;
        EXPECT_DOUBLE_EQ(b->time, -shows);
      }
    for (const CThunderBall* b : Registered<CThunderBall>())
      if (b->centre == volt->position) {
        ++balls;
        EXPECT_DOUBLE_EQ(b->time, -shows);
      }
    EXPECT_EQ(bolts, 3);
    EXPECT_EQ(balls, 1);
    EXPECT_DOUBLE_EQ(volt->area->age, -kDelay);
    for (const CBillboard* b : Held(5))
      if (b->base.position == volt->position) {
        EXPECT_DOUBLE_EQ(b->age, b->life > 1.0 ? -wait : -shows);
      }
  }
  // The waits spread over the 1.2 s.
  EXPECT_LT(shortest, 0.4);
  EXPECT_GT(longest, 0.8);
  // Each cue's waits (sorted) against the times above.
  const auto cue_times = [](const char* name) {
    std::vector<double> times;
    for (const CSoundEffect* c : Registered<CSoundEffect>())
      if (c->cue == name) times.push_back(-c->time);
    std::sort(times.begin(), times.end());
    return times;
  };
  std::vector<double> at_delay(16, kDelay), crackle = strikes;
  std::sort(crackle.begin(), crackle.end());
  std::vector<double> both = at_delay;
  both.insert(both.end(), crackle.begin(), crackle.end());
  std::sort(both.begin(), both.end());
  const auto expect_times = [&](const char* name, const std::vector<double>& want) {
    const std::vector<double> got = cue_times(name);
    ASSERT_EQ(got.size(), want.size()) << name;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << name << " " << i;
  };
  expect_times("ef153", at_delay);
  expect_times("ef931", both);
  expect_times("ef933", crackle);
  expect_times("ef930", {kDelay});
}

}  // namespace
