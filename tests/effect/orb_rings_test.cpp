// Orb rings: ten orbs a ring (twenty for the double rings), their colours and layers by spawner,
// table and variant, and the indexes outside the table.
#include <gtest/gtest.h>

#include <bit>

#include "device/texture_test_support.h"
#include "effect/catalogue/orb_rings.h"
#include "effect/catalogue_fixture.h"

namespace {

// Spawns rings directly or by effect id and reads the orbs back per layer before any time has
// passed, so positions, colours and tracks are those the spawners wrote. Orb sizes and drifts are
// random, and the tests check the range they may fall in, not a value. Layer and colour are what
// distinguish one kind of ring from another.
const D3DXVECTOR3 kCentre(1, 2, 3);

class OrbRings : public effect_fixture::CatalogueEnv {};

TEST_F(OrbRings, ADoubleRingIsTenPairsSixTenthsAboveTheCentre) {
  SpawnOrbRingBlueDouble(kCentre, 2.0f, 0.7f);
  const auto dark = Held(2), light = Held(5);
  ASSERT_EQ(dark.size(), 10u);
  ASSERT_EQ(light.size(), 10u);
  // The two layers are walked with one index, so a dark orb and its light twin must be added in
  // the same order.
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(dark[i]->base.position, light[i]->base.position);
    EXPECT_FLOAT_EQ(dark[i]->base.position.y, 2.6f);
    const D3DXVECTOR3 d = dark[i]->base.position - kCentre;
    EXPECT_NEAR(std::hypot(d.x, d.z), 2.0f, 1e-5f);
    EXPECT_EQ(dark[i]->base.colour, 0x646464C8u);
    EXPECT_EQ(light[i]->base.colour, 0x1E6464C8u);
    // About the size, growing to 1.6 times it, living a second.
    EXPECT_GE(dark[i]->base.size.x, 0.8f * 0.7f);
    EXPECT_LT(dark[i]->base.size.x, 0.7f);
    EXPECT_FLOAT_EQ(dark[i]->tracks[kTrackSize].a[0], 1.6f * dark[i]->base.size.x);
    EXPECT_DOUBLE_EQ(dark[i]->life, 1.0);
    EXPECT_TRUE(dark[i]->depth_test);
  }
}

TEST_F(OrbRings, AnOrbSpreadsIsDrawnBackAndRises) {
  for (int i = 0; i < 20; ++i) {
    // Despite its name this call makes one orb, so the loop gathers 20 random samples. With a size
    // S of 1 and a life T of 0.5 s the speed is at most 5 / 0.5 = 10, and the upward acceleration
    // runs from 7.5 / 0.25 = 30 to 12 / 0.25 = 48.
    CBillboard* b = SpawnOrbRing(kCentre, 1.0f, 0xFFFFFFFFu, 0, 5, 0.5);
    ASSERT_NE(b, nullptr);
    // Velocity o/T with |o| ≤ 5·S, the pull −(1.3 to 1.6)·o/T², the rise S/T and 7.5–12 S/T².
    const float* v = b->tracks[kTrackPosition].a;
    const float* a = b->tracks[kTrackPosition].b;
    EXPECT_FLOAT_EQ(v[1], 2.0f);
    EXPECT_LE(std::hypot(v[0], v[2]), 10.0f * 1.0001f);
    EXPECT_GE(a[1], 30.0f);
    EXPECT_LT(a[1], 48.0f);
    // Dividing pull by velocity cancels the random offset and leaves -(1.3 to 1.6) / T, from -2.6
    // to -3.2. An offset of exactly 0 has no ratio and is skipped.
    if (v[0] != 0.0f) {
      EXPECT_LE(a[0] / v[0], -2.6f * 0.999f);
      EXPECT_GT(a[0] / v[0], -3.2f * 1.001f);
    }
  }
}

TEST_F(OrbRings, ColouredRingsFollowTheTableAndRefuseOtherIndexes) {
  SpawnOrbRingColored(kCentre, 0, 1.0f, 1.0f);
  const auto invisible = Held(5);
  ASSERT_EQ(invisible.size(), 10u);
  // Colour 0 has no alpha, yet its ten orbs are still made; it is an entry in the table, not a
  // refusal.
  for (const CBillboard* b : invisible) EXPECT_EQ(b->base.colour, 0u);
  ClearAllEffects();
  SpawnOrbRingColored(kCentre, 5, 1.0f, 1.0f);
  EXPECT_EQ(Held(2).size(), 10u);
  // The layers must be empty here for the zero count below to prove that both refused indexes made
  // nothing.
  ClearAllEffects();
  texture_test::LogRecorder log;
  SpawnOrbRingColored(kCentre, 8, 1.0f, 1.0f);
  SpawnOrbRingColored(kCentre, -1, 1.0f, 1.0f);
  EXPECT_EQ(HeldEverywhere(), 0u);
  EXPECT_NE(log.text().find("colour 8 is not one of 0 to 7"), std::string::npos);
  EXPECT_NE(log.text().find("colour -1 is not one of 0 to 7"), std::string::npos);
  // Id 572 takes the index from flag, as data gives it.
  Play(572, kCentre, 1.0f, std::bit_cast<std::uint32_t>(1.0f), 9);
  EXPECT_EQ(HeldEverywhere(), 0u);
  Play(572, kCentre, 1.0f, std::bit_cast<std::uint32_t>(1.0f), 1);
  ASSERT_EQ(Held(5).size(), 10u);
  EXPECT_EQ(Held(5)[0]->base.colour, 0xB43232C8u);
}

TEST_F(OrbRings, Effect681ColoursByVariantWithTwelveOnLayerTwo) {
  struct row_t {
    int variant;
    int layer;
    std::uint32_t colour;
  };
  for (const row_t& r : {row_t{12, 2, 0x3C000000u},
                         {0, 5, 0x32FFFFFFu},
                         {8, 5, 0x32FFFFFFu},
                         {13, 5, 0x32FFFFFFu},
                         {2, 5, 0x503232C8u},
                         {7, 5, 0x503232C8u},
                         {1, 5, 0x3CC85032u}}) {
    Play(681, kCentre, 2.0f, std::bit_cast<std::uint32_t>(0.5f), 0, r.variant);
    const auto orbs = Held(r.layer);
    ASSERT_EQ(orbs.size(), 10u) << r.variant;
    EXPECT_EQ(orbs[0]->base.colour, r.colour) << r.variant;
    // The total shows that no orb went to another layer as well.
    EXPECT_EQ(HeldEverywhere(), 10u);
    ClearAllEffects();
  }
}

TEST_F(OrbRings, ARingOfRadiusZeroStartsEveryOrbAtTheCentre) {
  SpawnOrbRingRed(kCentre, 0.0f, 1.0f);
  const auto orbs = Held(5);
  ASSERT_EQ(orbs.size(), 10u);
  for (const CBillboard* b : orbs) {
    // With no radius the orb sits exactly on the centre, without the 0.6 lift of the double ring.
    EXPECT_EQ(b->base.position, kCentre);
    EXPECT_EQ(b->base.colour, 0x3CC85032u);
  }
  // The orbs still part, because each draws its own drift.
  EXPECT_NE(orbs[0]->tracks[kTrackPosition].a[0], orbs[1]->tracks[kTrackPosition].a[0]);
}

}  // namespace
