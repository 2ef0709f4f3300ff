// The concentrate bursts: the weak and the strong burst (flashes, sparks and streaks), the streak lying
// for 387 and standing for 614, the default scale of 7, 456 and 457 bursting at 7 whatever the scale
// with their glows and rotating hit 0.2 s later, 491's blue streaks flying away opposite to their
// orientation, and requests that are not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/concentrate_bursts.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/rotate_hit.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kChargePoint(-2, 1.5f, 4);

class ConcentrateBursts : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  // The burst's light streaks (alpha 120 weak, 90 strong).
  static std::vector<CBillboard*> LightStreaks() {
    std::vector<CBillboard*> out;
    for (CBillboard* b : Held(5))
      if ((b->base.colour & 0xFFFFFFu) == 0xC85032u && b->life == 0.2) out.push_back(b);
    return out;
  }
  // The concentrations' lengths, in table order.
  static std::vector<float> Concentrations() {
    std::vector<float> out;
    for (const efEffect::CConcentrate* c : Registered<efEffect::CConcentrate>()) out.push_back(c->length);
    return out;
  }
};

TEST_F(ConcentrateBursts, AStrongBurstDoublesFlashesAndStreaksAtLowerAlphaWith64Sparks) {
  for (const bool strong : {false, true}) {
    SpawnConcentrateBurst(kChargePoint, strong, 2.0f, false);
    EXPECT_EQ(HeldOfColour(0xC8C85032u), strong ? 64u : 32u);
    EXPECT_EQ(HeldOfColour(strong ? 0x4BC86496u : 0x64C86496u), strong ? 6u : 3u);
    const std::vector<CBillboard*> streaks = LightStreaks();
    ASSERT_EQ(streaks.size(), strong ? 6u : 3u);
    for (const CBillboard* s : streaks) {
      EXPECT_EQ(s->base.colour >> 24, strong ? 90u : 120u);
      EXPECT_FLOAT_EQ(s->tracks[kTrackSize].a[0], strong ? 20.0f : 15.0f);
      EXPECT_FLOAT_EQ(s->base.angle, -0.1f);
      EXPECT_LE(s->age, -0.04 + 1e-9);
    }
    EXPECT_EQ(Concentrations(), std::vector<float>{14.0f});
    EXPECT_FALSE(IsSoundCueFree("sb022"));
    ClearAllEffects();
    clear_sound_cue_map();
  }
}

TEST_F(ConcentrateBursts, The614StreakGrowsInHeightAnd387InWidthAfterTheirCharge) {
  for (const int id : {387, 614}) {
    Play(id, kChargePoint, 2.0f);
    const std::vector<CBillboard*> streaks = LightStreaks();
    ASSERT_EQ(streaks.size(), 6u) << id;  // strong
    for (const CBillboard* s : streaks) {
      const bool standing = id == 614;
      EXPECT_FLOAT_EQ(s->tracks[kTrackSize].a[standing ? 1 : 0], 20.0f) << id;
      EXPECT_FLOAT_EQ(s->tracks[kTrackSize].a[standing ? 0 : 1], 0.0f) << id;
      EXPECT_FLOAT_EQ(standing ? s->base.size.x : s->base.size.y, 1.0f) << id;
    }
    // The charge: white concentration of 9k, then the burst's of 7k; 32 hit streaks.
    EXPECT_EQ(Concentrations(), (std::vector<float>{18.0f, 14.0f})) << id;
    EXPECT_EQ(HeldOfColour(0xF0502814u), 32u) << id;
    ClearAllEffects();
  }
}

TEST_F(ConcentrateBursts, AScaleOf0Is7And456And457BurstAt7WhateverTheScale) {
  for (const int id : {87, 387, 614}) {
    Play(id, kChargePoint, 0.0f);
    ASSERT_FALSE(Concentrations().empty()) << id;
    EXPECT_FLOAT_EQ(Concentrations().back(), 49.0f) << id;
    ClearAllEffects();
  }
  Play(457, kChargePoint, 2.0f);
  EXPECT_EQ(Concentrations(), (std::vector<float>{63.0f, 49.0f}));
  // The glows are sized by the scale: 25 of them, 0.4·2 wide, from 0.2 s on.
  std::size_t glows = 0;
  for (const CBillboard* b : Held(5))
    if (b->base.pivot.y == 1.0f && b->base.colour == 0x64C86432u) {
      ++glows;
      EXPECT_FLOAT_EQ(b->base.size.x, 1.6f);
    }
  EXPECT_EQ(glows, 25u);
  efEffect::CRotateHit* whirl = Only<efEffect::CRotateHit>();
  ASSERT_NE(whirl, nullptr);
  EXPECT_FLOAT_EQ(whirl->size, 2.4f);
  EXPECT_DOUBLE_EQ(whirl->time, -0.2);
  ClearAllEffects();
  Play(456, kChargePoint, 2.0f);
  EXPECT_EQ(Concentrations(), std::vector<float>{49.0f});
  EXPECT_EQ(HeldOfColour(0xC8C85032u), 32u);  // weak
}

TEST_F(ConcentrateBursts, The491StreaksFlyAwayOppositeToTheirOrientationUpTo18Lengths) {
  SpawnEffect491(kChargePoint, 2.0f, 0.3f);
  std::size_t streaks = 0;
  for (const CBillboard* b : Held(5)) {
    const auto* p = dynamic_cast<const CPrimitive*>(b);
    if (!p || b->base.colour != 0xF03232C8u) continue;
    ++streaks;
    EXPECT_TRUE(p->orient && p->face);
    const D3DXVECTOR3 to(b->tracks[kTrackPosition].a[0], b->tracks[kTrackPosition].a[1],
                         b->tracks[kTrackPosition].a[2]);
    const D3DXVECTOR3 away = to - kChargePoint;
    EXPECT_LT(D3DXVec3Dot(&away, &p->axis), 0.0f);
    // L is at most 2.1k, the flight at most 1.8 L.
    EXPECT_LE(D3DXVec3Length(&away), 1.8f * 2.1f * 2.0f + 1e-4f);
    EXPECT_NEAR(away.z, 0.0f, 1e-5f);
    EXPECT_LE(b->age, -0.3 + 1e-9);
    EXPECT_GE(b->age, -0.34 - 1e-9);
  }
  EXPECT_EQ(streaks, 16u);
  for (const efEffect::CConcentrate* c : Registered<efEffect::CConcentrate>()) EXPECT_NEAR(c->time, -0.3, 1e-6);
}

TEST_F(ConcentrateBursts, APositionOrScaleThatIsNotFiniteMakesNothingWithALine) {
  texture_test::LogRecorder log;
  for (const int id : {87, 387, 614, 491, 564, 456, 457}) {
    Play(id, D3DXVECTOR3(std::numeric_limits<float>::quiet_NaN(), 0, 0), 1.0f);
    Play(id, kChargePoint, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    EXPECT_TRUE(Concentrations().empty()) << id;
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a position or scale that is not a finite number"),
              std::string::npos)
        << id;
    ClearAllEffects();
  }
}

}  // namespace
