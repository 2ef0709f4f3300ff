// The twinkle bomb's bursts of motes and its end, the upper hits' chains of bombs by their chain
// parameter, smoke only where the blow rises, and the full hits of 587 and 637 climbing straight up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue/twinkle_bomb_and_upper_hits.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_sound.h"

namespace {

// Drives the bombs and hits frame by frame and reads what they leave in the registry and on layer
// 5. A hit that Play returns is stepped and deleted by the test; for 587 and 637 Play returns
// null, so the hit is fetched from the registry and run with Drive. Frame lengths matter, because
// bursts and chained bombs come at ticks in time: most frames are a hair over 0.05 s so that
// rounding cannot push a tick into the next frame.
const D3DXVECTOR3 kTwinkleStruck(1, 0, 2);

using TwinkleBombAndUpperHits = effect_fixture::CatalogueEnv;

TEST_F(TwinkleBombAndUpperHits, ATwinkleBombOfLifePointFourBurstsTwentyMotesPassingPoint24Point30AndPoint36) {
  auto* bomb = new efEffect::CTwinkleBom(&kTwinkleStruck, 0x80C84146u, 1.0f, 0.4, 1.0f);
  // The step of 0 makes the flash discs before any time passes, so the count taken below starts at
  // 2 and later growth is motes alone.
  EXPECT_TRUE(Step(*bomb, 0.0));
  EXPECT_EQ(Held(5).size(), 2u) << "the flash discs";
  std::vector<double> bursts;
  bool running = true;
  std::size_t before = Held(5).size();
  while (running) {
    running = Step(*bomb, 1.0 / 60.0);
    const std::size_t now = Held(5).size();
    if (now != before) {
      EXPECT_EQ(now - before, 20u) << bomb->time;
      bursts.push_back(bomb->time);
    }
    before = now;
  }
  // The ticks lie at 4, 5 and 6 times 0.15f × 0.4 (0.24, 0.30 and 0.36, each a hair above in single
  // precision): each burst comes in the frame that passes its tick.
  ASSERT_EQ(bursts.size(), 3u);
  // At 60 frames a second the first tick is passed at 15/60 = 0.25. The second lies just above
  // 0.30, so 18/60 misses it and the burst comes at 19/60; the third comes at 22/60.
  for (int i = 0; i < 3; ++i) {
    const double tick = (4 + i) * static_cast<double>(0.15f) * 0.4;
    EXPECT_GE(bursts[i], tick) << i;
    EXPECT_LT(bursts[i] - 1.0 / 60.0, tick) << i;
  }
  // The bomb stops at about 0.367 s, short of its life of 0.4: the third burst ends it, not the
  // life running out.
  EXPECT_DOUBLE_EQ(bomb->time, bursts[2]) << "the last burst comes in its final update";
  for (const CBillboard* mote : Held(5)) EXPECT_FALSE(mote->depth_test);
  // Each mote lives six tenths of the bomb's life, that fraction too a single-precision constant.
  std::size_t motes = 0;
  std::size_t of_six_tenths = 0;
  // The flash discs live the full 0.4 and are skipped by that. The motes' life is compared
  // exactly, which holds only if the expected value is formed the same way, from 0.6f widened to
  // double.
  for (const CBillboard* b : Held(5))
    if (b->life != 0.4) {
      ++motes;
      if (b->life == static_cast<double>(0.6f) * 0.4) ++of_six_tenths;
    }
  EXPECT_EQ(motes, 60u);
  EXPECT_EQ(of_six_tenths, motes);
  delete bomb;
}

TEST_F(TwinkleBombAndUpperHits, AnUpperHitInFramesOfPointZeroFiveChainsBombsAtTZeroToPointEightAndEndsAtOne) {
  CEffect* made = Play(131, kTwinkleStruck, 1.0f, 0, 0, 0, 1.0f);
  auto* hit = dynamic_cast<efEffect::CUpperHitEx*>(made);
  ASSERT_TRUE(hit);
  EXPECT_TRUE(Step(*hit, 0.0));
  EXPECT_TRUE(Registered<efEffect::CTwinkleBom>().empty()) << "no bomb in the first update";
  // Frames a hair past 0.05, so that each passes its tick whatever the sums round to.
  int frames = 0;
  while (Step(*hit, 0.05 + 1e-9)) ASSERT_LT(++frames, 10);
  // Six frames of 0.05 s reach the end; the tolerance covers the six extra nanoseconds.
  EXPECT_NEAR(hit->time, 0.3, 1e-7);
  std::vector<float> chain;
  // Size and side are both 1 here, so dividing the sideways offset by 0.55 recovers the t at which
  // a bomb was placed.
  for (const efEffect::CTwinkleBom* bomb : Registered<efEffect::CTwinkleBom>())
    chain.push_back((bomb->position.x - kTwinkleStruck.x) / 0.55f);  // x = size × side × 0.55 × t
  std::sort(chain.begin(), chain.end());
  ASSERT_EQ(chain.size(), 6u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(chain[i], 0.2f * static_cast<float>(i), 1e-5f) << i;
  // The sixth bomb belongs to the end of the chain, where the last frame may overrun slightly, so
  // t is bounded from below only.
  EXPECT_GE(chain[5], 1.0f - 1e-5f);
  const efEffect::CTwinkleBom* last = Registered<efEffect::CTwinkleBom>().back();
  EXPECT_NEAR(last->size, 0.35f, 1e-4f) << "shrunk from 0.75 to 0.35 of the size";
  EXPECT_NEAR(last->position.y - kTwinkleStruck.y, 1.5f, 1e-4f) << "rising with the root of t";
  delete hit;
}

TEST_F(TwinkleBombAndUpperHits, OnlyARisingHitRaisesSmokeAndTheWarmOrCoolFlagColoursItsBombs) {
  struct row_t {
    int id;
    bool smoke;
    std::uint32_t bomb;
  };
  for (const row_t& r : {row_t{131, true, 0x80C84146u}, {133, false, 0x80C84146u}, {156, false, 0x80964B96u}}) {
    CEffect* hit = Play(r.id, kTwinkleStruck, 1.0f, 0, 0, 0, -1.0f);
    ASSERT_TRUE(hit) << r.id;
    EXPECT_EQ(Registered<efEffect::CSmoke>().size(), r.smoke ? 1u : 0u) << r.id;
    if (r.smoke) {
      EXPECT_DOUBLE_EQ(Registered<efEffect::CSmoke>().front()->time, 0.2);
    }
    EXPECT_EQ(HeldOf<CBillboard>(5), 25u) << "the flash ring and 24 debris motes";
    EXPECT_FALSE(IsSoundCueFree("ef933"));
    hit->Update(0.0);
    // Update does not advance the clock itself, so the time is set by hand before the call. This
    // single frame of 0.1 s must make up for two bombs at once.
    hit->time = 0.1;
    hit->Update(0.1);
    ASSERT_EQ(Registered<efEffect::CTwinkleBom>().size(), 2u) << "t = 0 and 0.1";
    const efEffect::CTwinkleBom* bomb = Registered<efEffect::CTwinkleBom>().back();
    EXPECT_EQ(bomb->colour, r.bomb) << r.id;
    EXPECT_LT(bomb->position.x, kTwinkleStruck.x) << "side −1 sends the chain along −x";
    // The comparison works both ways: 131 must lift its second bomb above the struck point, and
    // 133 and 156 must not.
    EXPECT_EQ(bomb->position.y > kTwinkleStruck.y, r.id == 131) << r.id;
    delete hit;
    ClearAllEffects();
  }
}

TEST_F(TwinkleBombAndUpperHits, TheFullHitsOf587And637ClimbStraightUpBehindTheirRingsAndMarks) {
  for (const auto& [id, bomb_colour] : {std::pair{587, 0x80C84146u}, {637, 0x804641C8u}}) {
    EXPECT_EQ(Play(id, kTwinkleStruck, 2.0f, 0, 0, 0, 1.0f), nullptr);
    auto* hit = Only<efEffect::CUpperHitEx2>();
    ASSERT_TRUE(hit) << id;
    EXPECT_EQ(hit->cool, id == 637);
    ASSERT_EQ(Registered<efEffect::CSmoke>().size(), 1u) << "always smoke";
    EXPECT_NEAR(Registered<efEffect::CSmoke>().front()->position.y, 2.0f / 3.0f, 1e-5f);
    for (const char* cue : {"ef073", "ef060", "ef061", "ef803", "ef064", "ef077"}) EXPECT_FALSE(IsSoundCueFree(cue));
    std::size_t late_rings = 0;
    // A negative age is a start delay, so the threshold of -0.07 picks out the ring held back by
    // 0.08 s.
    for (const CBillboard* b : Held(5))
      if (b->age < -0.07) ++late_rings;
    EXPECT_EQ(late_rings, 1u) << "the second ring starts 0.08 s late";
    const double ended = Drive(hit, 0.05 + 1e-9, 2.0);  // each frame passes its tick
    EXPECT_NEAR(ended, 0.3, 1e-7);
    for (const efEffect::CTwinkleBom* bomb : Registered<efEffect::CTwinkleBom>()) {
      EXPECT_FLOAT_EQ(bomb->position.x, kTwinkleStruck.x);
      EXPECT_EQ(bomb->colour, bomb_colour);
      // At scale 2 the bounds 3.0 and 1.4 are 1.5 and 0.7 of the size, twice the 0.75 and 0.35 of
      // hit 131.
      EXPECT_LE(bomb->size, 3.0f + 1e-5f);
      EXPECT_GE(bomb->size, 1.4f - 1e-5f);
    }
    ClearAllEffects();
  }
}

TEST_F(TwinkleBombAndUpperHits, TheSmokeOfTheStraightHitsRisesByTheSizeDividedByThree) {
  // 5 / 3 and 5 × (1 / 3) round to neighbouring floats.
  for (int id : {587, 637}) {
    Play(id, kTwinkleStruck, 5.0f);
    ASSERT_EQ(Registered<efEffect::CSmoke>().size(), 1u) << id;
    // Compared exactly, to tell a division from a multiplication by a rounded third. The struck
    // point's y is 0, so adding it cannot round the difference away.
    EXPECT_EQ(Registered<efEffect::CSmoke>().front()->position.y, kTwinkleStruck.y + 5.0f / 3.0f) << id;
    ClearAllEffects();
  }
}

TEST_F(TwinkleBombAndUpperHits, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int id : {131, 133, 156, 587, 637}) {
    texture_test::LogRecorder log;
    EXPECT_EQ(Play(id, D3DXVECTOR3(nan, 0, 0)), nullptr);
    // The facing is tried only on the three hits that take a side; 587 and 637 climb straight up.
    if (id < 587) {
      EXPECT_EQ(Play(id, kTwinkleStruck, 1.0f, 0, 0, 0, nan), nullptr) << "the facing";
    }
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ":"), std::string::npos) << id;
    ClearAllEffects();
  }
}

}  // namespace
