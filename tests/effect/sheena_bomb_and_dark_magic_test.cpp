// Sheena's bomb and the dark magic: one long frame over both of the bomb's moments, the ember
// emitter's first frame and a long one, the seven crystals (the last standing up in the centre, all
// ending at 1.3 times the bomb's life), the dark magic's burst with no holes, sixteen on a disc facing
// the camera and the grand one, every id run to its end leaving nothing behind, and requests that are
// not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "device/d3d/d3d_application.h"
#include "effect/catalogue/black_hole_and_gathering.h"
#include "effect/catalogue/lime_bomb_and_ice_crystal.h"
#include "effect/catalogue/sheena_bomb_and_dark_magic.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_registry.h"
#include "effect/effect_view.h"

namespace {

const D3DXVECTOR3 kSheenaPoint(3, 0, -2);

class SheenaBombAndDarkMagic : public effect_fixture::CameraKeptEnv {
 protected:
  static void RunFor(double seconds, double step) {
    UpdateAllEffects(0.0);
    for (double t = step; t <= seconds + 1e-9; t += step) UpdateAllEffects(step);
  }
};

TEST_F(SheenaBombAndDarkMagic, OneFrameOverBothMomentsMakesTheRingThenTheEmbersAndCrystalsOnce) {
  EXPECT_EQ(Play(212, kSheenaPoint), nullptr);
  efEffect::CSheenaBomb* bomb = Only<efEffect::CSheenaBomb>();
  ASSERT_NE(bomb, nullptr);
  EXPECT_FLOAT_EQ(bomb->size, 17.0f);
  EXPECT_DOUBLE_EQ(bomb->life, 3.0);
  // Three rings 6s out, sliding in for the bomb's life.
  EXPECT_EQ(HeldOfColour(0x8C141450u), 3u);
  for (const CBillboard* ring : Held(5))
    if (ring->base.colour == 0x8C141450u) {
      const D3DXVECTOR3 d = ring->base.position - kSheenaPoint;
      EXPECT_NEAR(std::hypot(d.x, d.z), 102.0f, 1e-3f);
      EXPECT_DOUBLE_EQ(ring->life, 3.0);
      EXPECT_EQ(ring->tracks[kTrackPosition].curve, ease_sqrt_fifth);
    }
  bomb->Update(0.0);
  bomb->time = 0.95;
  EXPECT_FALSE(bomb->Update(0.5));
  EXPECT_EQ(HeldOfColour(0x64141450u), 1u);
  EXPECT_EQ(Registered<efEffect::CSheenaBombFire>().size(), 32u);
  const auto crystals = Registered<efEffect::CCrushIce>();
  ASSERT_EQ(crystals.size(), 7u);
  for (std::size_t i = 0; i < crystals.size(); ++i) {
    // Each starts late by its delay and lives the rest of the bomb's life: all end 1.3T after the bomb
    // began, the bomb's 0.3T plus T.
    EXPECT_NEAR(crystals[i]->life - crystals[i]->time, 3.0, 1e-9) << i;
    EXPECT_EQ(crystals[i]->finale, i == 6) << i;
  }
  const efEffect::CCrushIce* last = crystals[6];
  EXPECT_FLOAT_EQ(last->size, 10.2f);
  EXPECT_NEAR(last->direction.y, 1.0f, 1e-6f);
  EXPECT_NEAR(std::hypot(last->direction.x, last->direction.z), 0.0f, 1e-6f);
  EXPECT_NEAR(std::hypot(last->position.x - kSheenaPoint.x, last->position.z - kSheenaPoint.z), 0.0f, 1e-6f);
  EXPECT_DOUBLE_EQ(last->time, -0.82 * 3.0);
  // The first leans in from π/3 toward the centre.
  EXPECT_LT(crystals[0]->direction.x, 0.0f);
  EXPECT_GT(crystals[0]->direction.y, 0.8f);
  delete bomb;
}

TEST_F(SheenaBombAndDarkMagic, AnEmitterThrowsOneEmberPerTwentiethCoveredAndNoneAfterItsLife) {
  auto* fire = new efEffect::CSheenaBombFire(kSheenaPoint, 0xC83232C8u, 1.0, 1.7f);
  EXPECT_TRUE(fire->Update(0.0));
  EXPECT_EQ(HeldEverywhere(), 0u);
  EXPECT_TRUE(Step(*fire, 0.5));
  EXPECT_EQ(HeldOfColour(0xC83232C8u), 10u);
  fire->time = 0.9;
  EXPECT_FALSE(Step(*fire, 0.3));  // 0.9 .. 1.2: six boundaries, the frame that passes its life
  EXPECT_EQ(HeldOfColour(0xC83232C8u), 16u);
  EXPECT_FALSE(Step(*fire, 0.3));
  EXPECT_EQ(HeldOfColour(0xC83232C8u), 16u);
  delete fire;
}

TEST_F(SheenaBombAndDarkMagic, TheBurstMakesItsFlashAndHolesByVariant) {
  struct row_t {
    int id;
    std::size_t holes;
    bool grand;
  };
  // The disc faces the application's camera as it is now, not the view's copy of the last drawn frame.
  const D3DXVECTOR3 camera(0.0f, -0.6f, 0.8f);
  D3DApplication::Instance()->view_direction = camera;
  effect_view().direction = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
  for (const row_t& r : {row_t{345, 0, false}, {346, 16, false}, {459, 16, false}, {347, 20, true}}) {
    Play(r.id, kSheenaPoint, 2.0f);
    efEffect::CDarkMagic* magic = Only<efEffect::CDarkMagic>();
    ASSERT_NE(magic, nullptr) << r.id;
    EXPECT_EQ(magic->holeCount, static_cast<int>(r.holes)) << r.id;
    EXPECT_EQ(magic->grand, r.grand) << r.id;
    EXPECT_FLOAT_EQ(magic->size, 5.0f) << r.id;
    // Four glows and sixty inflowing particles, half on each of layers 5 and 6.
    EXPECT_EQ(Held(5).size(), 32u) << r.id;
    EXPECT_EQ(Held(6).size(), 32u) << r.id;
    magic->Update(0.0);
    magic->time = 0.9;
    EXPECT_TRUE(magic->Update(0.05));
    EXPECT_TRUE(Registered<efEffect::CBlackHole>().empty());
    magic->time = 1.02;
    EXPECT_FALSE(magic->Update(0.05));
    EXPECT_EQ(HeldOfColour(0xA0643296u), 1u) << r.id;
    EXPECT_EQ(HeldOfColour(0xA0F0F0F0u, 6), r.grand ? 1u : 0u) << r.id;
    const auto holes = Registered<efEffect::CBlackHole>();
    ASSERT_EQ(holes.size(), r.holes + 1) << r.id;
    std::size_t small = 0;
    for (const efEffect::CBlackHole* h : holes) {
      if (h->size == 5.0f && h->life == 2.0 && h->time == 0.0) continue;  // the large one, at once
      const D3DXVECTOR3 d = h->position - kSheenaPoint;
      EXPECT_NEAR(D3DXVec3Dot(&d, &camera), 0.0f, 1e-4f) << r.id;
      EXPECT_LE(D3DXVec3Length(&d), 5.0f + 1e-4f) << r.id;
      EXPECT_GE(h->size, 1.5f);
      EXPECT_LT(h->size, 2.0f);
      EXPECT_NEAR(h->time, -0.05 * static_cast<double>(small), 1e-12) << r.id;
      ++small;
    }
    EXPECT_EQ(small, r.holes) << r.id;
    delete magic;
    ClearAllEffects();
  }
}

TEST_F(SheenaBombAndDarkMagic, EachIdRunsToItsEndAndLeavesNothingBehind) {
  sorvane::effect::reset_unknown_effect_id_notice();
  texture_test::LogRecorder log;
  for (int id : {212, 345, 346, 347, 459}) {
    Play(id, kSheenaPoint, 1.5f);
    RunFor(8.0, 1.0 / 30.0);
    ExpectNothingLeft(id);
    EXPECT_EQ(log.text().find("effect " + std::to_string(id) + ":"), std::string::npos) << log.text();
    ClearAllEffects();
  }
}

TEST_F(SheenaBombAndDarkMagic, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int id : {212, 345, 346, 347, 459}) {
    texture_test::LogRecorder log;
    Play(id, D3DXVECTOR3(0, nan, 0));
    if (id != 212) Play(id, kSheenaPoint, std::numeric_limits<float>::infinity());
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a position or scale"), std::string::npos) << id;
    EXPECT_TRUE(Registered<efEffect::CSheenaBomb>().empty()) << id;
    EXPECT_TRUE(Registered<efEffect::CDarkMagic>().empty()) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
  }
}

}  // namespace
