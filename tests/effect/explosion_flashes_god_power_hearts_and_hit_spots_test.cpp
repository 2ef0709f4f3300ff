// The explosion flashes, the god-power glow, the heart and the hit spots: the rings' colour by scheme
// (any other green, with a line outside 0 to 7), the flash and its explosion held back by the delay,
// the heart growing three times, the spots of 430 half the size of 84's, the rotating hits, and
// requests that are not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/explosion_flashes_god_power_hearts_and_hit_spots.h"
#include "effect/catalogue/explosions_and_impact_bursts.h"
#include "effect/catalogue/fire_storm_and_god_power.h"
#include "effect/catalogue/refused_input.h"
#include "effect/catalogue/rotate_hit.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_sound.h"

namespace {

// Spawns explosion flashes, hearts and hit spots, mostly by id, then picks the resulting pieces
// out of layer 5 by colour and life and checks their sizes, delays and counts. Explosions,
// rotating hits and god-power columns are looked up among the registered objects instead. Colours
// and sizes are compared with fixed values, so a change to an effect's table shows up here.
// Earlier pieces stay until they are cleared, so a test clears before it counts the next effect.
const D3DXVECTOR3 kSpotPoint(5, 0, 1);

class ExplosionFlashesHeartsAndHitSpots : public effect_fixture::CatalogueEnv {
 protected:
  void SetUp() override {
    CatalogueEnv::SetUp();
    sorvane::effect::catalogue::reset_kind_notices();
    sorvane::effect::reset_unknown_effect_id_notice();
  }
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  // The sizes the spots' rings grow to (half the spot colour's alpha, life 0.3): a "circle_11" of 1.5
  // and a "circle_30" of 2.8 times the spot's size each.
  static std::vector<float> SpotRings() {
    std::vector<float> out;
    // The alpha 0x64 is 100, half of 200. Life is tested as well as colour, so other pieces in
    // this tint are not taken for rings.
    for (const CBillboard* b : Held(5))
      if (b->base.colour == 0x645A5AE6u && b->life == 0.3) out.push_back(b->tracks[kTrackSize].a[0]);
    return out;
  }
};

TEST_F(ExplosionFlashesHeartsAndHitSpots, TheRingsTakeTheSchemesColourAndAnyOtherIsGreen) {
  EXPECT_EQ(explosion_ring_colour(1), 0x64C86432u);
  EXPECT_EQ(explosion_ring_colour(4), 0x64969632u);
  EXPECT_EQ(explosion_ring_colour(5), 0x64C86496u);
  EXPECT_EQ(explosion_ring_colour(7), 0x646464C8u);
  texture_test::LogRecorder log;
  // Schemes 2, 3 and 6 fall back to green without a word because they lie inside 0 to 7; 9 and −4
  // lie outside it, and the line for 9 is checked below.
  for (const int scheme : {0, 2, 3, 6, 9, -4}) EXPECT_EQ(explosion_ring_colour(scheme), 0x6464FA14u) << scheme;
  EXPECT_NE(log.text().find("kind 9 is outside 0 to 7"), std::string::npos);
  EXPECT_EQ(log.text().find("kind 2 "), std::string::npos);
  SpawnExplosionFlash(kSpotPoint, 9, 2.0f, 0.4);
  std::size_t rings = 0;
  for (const CBillboard* b : Held(5))
    if (b->base.colour == 0x6464FA14u) {
      ++rings;
      EXPECT_NE(dynamic_cast<const CPrimitive*>(b), nullptr);
      EXPECT_FLOAT_EQ(b->tracks[kTrackSize].a[0], 6.0f);
      // The 0.4 s delay is stored as a negative age. A ring may wait longer than that but must not
      // start sooner.
      EXPECT_LE(b->age, -0.4 + 1e-9);
    }
  EXPECT_EQ(rings, 2u);
  EXPECT_EQ(HeldOfColour(0x64FFFFFFu), 1u);
  efEffect::CExplosion* boom = Only<efEffect::CExplosion>();
  ASSERT_NE(boom, nullptr);
  // The explosion receives the scheme as given, 9, and not the one whose colour the rings fell
  // back to.
  EXPECT_EQ(boom->scheme, 9);
  EXPECT_FLOAT_EQ(boom->size, 2.0f);
  EXPECT_DOUBLE_EQ(boom->time, -0.4);
  EXPECT_TRUE(boom->cue);
  ClearAllEffects();
  Play(77, kSpotPoint, 3.0f);
  ASSERT_NE(Only<efEffect::CExplosion>(), nullptr);
  // Id 77 takes no scheme from the caller here and uses 1, so its two rings have the colour
  // checked first in this test.
  EXPECT_EQ(Only<efEffect::CExplosion>()->scheme, 1);
  EXPECT_EQ(HeldOfColour(0x64C86432u), 2u);
}

TEST_F(ExplosionFlashesHeartsAndHitSpots, TheHeartGrowsToThreeTimesItsSizeWithinItsLife) {
  Play(80, kSpotPoint, 2.0f);
  std::size_t hearts = 0;
  for (CBillboard* b : Held(5))
    if (b->base.colour == 0xC8C86496u && b->life == 0.4) {
      ++hearts;
      const float h = b->base.size.x;
      EXPECT_GE(h, 0.8f);
      EXPECT_LT(h, 1.2f);
      EXPECT_LE(std::fabs(b->base.angle), 0.2f);
      // Setting the age just short of the 0.4 s life and updating by zero evaluates the size at
      // the end of its growth without letting the heart expire. A heart that starts at 1.0 must
      // then measure 3.0 both ways.
      b->age = 0.4 - 1e-9;
      b->Update(0.0);
      EXPECT_NEAR(b->current.size.x, 3.0f * h, 1e-5f);
      EXPECT_NEAR(b->current.size.y, 3.0f * h, 1e-5f);
    }
  EXPECT_EQ(hearts, 1u);
}

TEST_F(ExplosionFlashesHeartsAndHitSpots, The430SpotsAreHalfThe84sAndBothTurnABlueRotatingHit) {
  Play(84, kSpotPoint, 2.0f);
  std::vector<float> rings = SpotRings();
  // Two rings a spot make this eight spots. Sizes of 1.5 and 2.8 mean a spot size of 1.
  ASSERT_EQ(rings.size(), 16u);
  // 1.5 is exact in binary and can be compared directly; 2.8 is not and needs the tolerance.
  for (const float r : rings) EXPECT_TRUE(r == 1.5f || std::fabs(r - 2.8f) < 1e-5f) << r;
  ASSERT_NE(Only<efEffect::CRotateHit>(), nullptr);
  EXPECT_EQ(Only<efEffect::CRotateHit>()->colour, 0xC86464C8u);
  EXPECT_FLOAT_EQ(Only<efEffect::CRotateHit>()->size, 2.0f);
  EXPECT_FALSE(IsSoundCueFree("ef014"));
  ClearAllEffects();
  Play(430, kSpotPoint, 2.0f);
  rings = SpotRings();
  // Ten rings are five spots, and 0.75 and 1.4 are 1.5 and 2.8 times a spot size of 0.5, at the
  // same scale of 2.
  ASSERT_EQ(rings.size(), 10u);
  for (const float r : rings) EXPECT_TRUE(r == 0.75f || std::fabs(r - 1.4f) < 1e-5f) << r;
  ASSERT_NE(Only<efEffect::CRotateHit>(), nullptr);
  ClearAllEffects();
  Play(431, kSpotPoint, 2.0f);
  // A single spot with its two rings, and no rotating hit, unlike 84, 430 and 432.
  EXPECT_EQ(SpotRings().size(), 2u);
  EXPECT_EQ(Registered<efEffect::CRotateHit>().size(), 0u);
  ClearAllEffects();
  Play(432, kSpotPoint, 3.0f);
  ASSERT_NE(Only<efEffect::CRotateHit>(), nullptr);
  EXPECT_FLOAT_EQ(Only<efEffect::CRotateHit>()->size, 3.0f);
}

TEST_F(ExplosionFlashesHeartsAndHitSpots, The67GlowFadesInUnderItsGodPowerColumn) {
  texture_test::LogRecorder log;
  Play(67, kSpotPoint, 2.0f);
  ASSERT_EQ(HeldOfColour(0xFF6464C8u), 1u);
  // The first piece held in layer 5 is taken to be the glow; the count above only shows that one
  // such piece exists.
  const CBillboard* glow = Held(5).front();
  EXPECT_NE(dynamic_cast<const CPrimitive*>(glow), nullptr);
  EXPECT_FLOAT_EQ(glow->base.size.x, 1.2f);
  EXPECT_TRUE(glow->depth_test);
  EXPECT_FLOAT_EQ(glow->tracks[kTrackAlpha].a[0], 0.8f);
  // The column is the god power's, with nothing left to wait for.
  EXPECT_EQ(Registered<efEffect::CGodPower>().size(), 1u);
  EXPECT_EQ(log.text().find("effect 67:"), std::string::npos) << log.text();
}

TEST_F(ExplosionFlashesHeartsAndHitSpots, APositionOrScaleThatIsNotFiniteMakesNothingWithALine) {
  texture_test::LogRecorder log;
  for (const int id : {77, 67, 80, 431, 84, 430, 432, 566}) {
    // One call spoils the position with infinity, the next the scale with NaN, so both arguments
    // and both kinds of value are tried.
    Play(id, D3DXVECTOR3(0, 0, std::numeric_limits<float>::infinity()), 1.0f);
    Play(id, kSpotPoint, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    EXPECT_EQ(Registered<efEffect::CRotateHit>().size(), 0u) << id;
    EXPECT_EQ(Registered<efEffect::CExplosion>().size(), 0u) << id;
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a position or scale that is not a finite number"),
              std::string::npos)
        << id;
    ClearAllEffects();
  }
}

}  // namespace
