// The flower light: what it emits over a second at a steady frame rate and in one long frame, hiding
// and ending it, and the scale and opacity its owner passes every frame.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <map>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/flower_light.h"
#include "effect/catalogue_fixture.h"

namespace {

// Runs the flower light by hand: each test makes it through effect id 402, calls Update once at
// time 0, then moves the light's clock itself before each further Update. What was emitted is read
// from the billboards held on layer 5 and told apart by base colour. The light stays with the
// test, which deletes it or clears all effects before making another.
const D3DXVECTOR3 kLightSpot(-1, 0, 1);

class FlowerLight : public effect_fixture::CatalogueEnv {
 protected:
  static efEffect::CFlowerLight* Light(float scale = 1.0f) {
    CEffect* made = Play(402, kLightSpot, scale);
    auto* light = dynamic_cast<efEffect::CFlowerLight*>(made);
    EXPECT_NE(light, nullptr);
    return light;
  }
  // The particles held on layer 5 by colour.
  static std::map<std::uint32_t, int> ByColour() {
    // A colour that nothing carries reads as 0 through the map's operator[], so a test can look up
    // a kind not yet emitted.
    std::map<std::uint32_t, int> n;
    for (const CBillboard* b : Held(5)) ++n[b->base.colour];
    return n;
  }
  // The four kinds share the RGB 969632 and differ only in alpha, so a lookup needs the whole
  // 32-bit value.
  static constexpr std::uint32_t kGlow = 0x28969632u, kRing = 0x3C969632u, kStreak = 0x78969632u, kMote = 0x5D969632u;
};

TEST_F(FlowerLight, ASecondAtSixtyFramesEmitsTwentyGlowsTenStreaksTenMotesAndOneRingPair) {
  efEffect::CFlowerLight* light = Light();
  ASSERT_TRUE(light);
  EXPECT_TRUE(light->flags & CEffect::kRegistered);
  EXPECT_EQ(light->layer, 16);
  EXPECT_TRUE(light->Update(0.0));
  for (int i = 1; i <= 60; ++i) {
    light->time += 1.0 / 60.0;  // as the registry advances it
    ASSERT_TRUE(light->Update(1.0 / 60.0));
    // Frame 53 is at 53/60 = 0.883 s and frame 54 at 0.9 s, so the pair must appear exactly
    // between these two checks.
    if (i == 53) {
      EXPECT_EQ(ByColour()[kRing], 0) << "the first ring pair comes at 0.9 s";
    }
    if (i == 54) {
      EXPECT_EQ(ByColour()[kRing], 2);
    }
  }
  auto n = ByColour();
  // Twenty in one second is a glow each 0.05 s on average; streaks and motes come at half that
  // rate.
  EXPECT_EQ(n[kGlow], 20);
  EXPECT_EQ(n[kRing], 2);
  EXPECT_EQ(n[kStreak], 10);
  EXPECT_EQ(n[kMote], 10);
  delete light;
}

TEST_F(FlowerLight, OneLongFrameEmitsItsTicksAllAtTheCurrentPosition) {
  efEffect::CFlowerLight* light = Light();
  ASSERT_TRUE(light);
  light->Update(0.0);
  const D3DXVECTOR3 moved(4, 0, 4);
  light->SetPosition(&moved);
  light->time = 1.0;
  light->Update(1.0);
  auto n = ByColour();
  EXPECT_EQ(n[kGlow], 20);
  EXPECT_EQ(n[kRing], 2);
  EXPECT_EQ(n[kStreak], 10);
  EXPECT_EQ(n[kMote], 10);
  for (const CBillboard* b : Held(5)) {
    const D3DXVECTOR3 off = b->base.position - moved;
    // At scale 1 particles start within 1 unit horizontally. The light's first spot is about 5.8
    // units away, so one left there would fail.
    EXPECT_LE(off.x * off.x + off.z * off.z, 1.0f + 1e-5f);
    if (b->base.colour == kStreak) {
      const auto* streak = dynamic_cast<const CPrimitive*>(b);
      ASSERT_TRUE(streak);
      EXPECT_TRUE(streak->orient && streak->face);
      EXPECT_GT(streak->tracks[kTrackPosition].a[1], 0.9f);  // it rises
    }
  }
  delete light;
}

TEST_F(FlowerLight, HiddenItEmitsNothingAndEndedWhileHiddenItStillEnds) {
  efEffect::CFlowerLight* light = Light();
  ASSERT_TRUE(light);
  light->Update(0.0);
  light->SetFlag(false, 0);
  light->time = 2.0;
  EXPECT_TRUE(light->Update(2.0));
  EXPECT_TRUE(Held(5).empty());
  light->SetFlag(true, 0);
  light->time = 2.1;
  EXPECT_TRUE(light->Update(0.1));
  // 0.1 s at 0.05 s a glow gives 2; catching up from time 0 would give 42.
  EXPECT_EQ(ByColour()[kGlow], 2);  // no backlog of the hidden time
  light->SetFlag(false, 0);
  // Opacity 0 is the request to end, and it must take effect even while hidden emission is
  // skipped.
  light->SetParam3(0);
  EXPECT_FALSE(light->Update(0.1));
  delete light;
}

TEST_F(FlowerLight, TheOpacityNeverDimsItAndTheScaleScalesLaterParticles) {
  efEffect::CFlowerLight* light = Light();
  ASSERT_TRUE(light);
  light->Update(0.0);
  for (std::uint32_t opacity : {1u, 128u, 255u}) {
    light->SetParam3(opacity);
    light->time += 0.1;
    EXPECT_TRUE(light->Update(0.1)) << opacity;
  }
  for (const CBillboard* b : Held(5))
    if (b->base.colour == kGlow) {
      EXPECT_FLOAT_EQ(b->base.size.x, 0.9f);
    }

  // Clears the 0.9 glows too, since the last loop expects 1.8 of every glow held.
  ClearAllEffects();
  light = Light();
  ASSERT_TRUE(light);
  light->Update(0.0);
  // The scale travels as the bits of a float in a 32-bit integer.
  light->SetParam(std::bit_cast<std::uint32_t>(2.0f));
  texture_test::LogRecorder log;
  light->SetParam(std::bit_cast<std::uint32_t>(std::numeric_limits<float>::quiet_NaN()));
  light->SetParam(std::bit_cast<std::uint32_t>(std::numeric_limits<float>::infinity()));
  EXPECT_FLOAT_EQ(light->scale, 2.0f);
  std::size_t lines = 0;
  for (std::size_t at = log.text().find("effect 402:"); at != std::string::npos;
       at = log.text().find("effect 402:", at + 1))
    ++lines;
  // Two refused values, NaN then infinity, share one log line and leave the scale at 2.
  EXPECT_EQ(lines, 1u);
  light->time = 0.1;
  light->Update(0.1);
  for (const CBillboard* b : Held(5))
    if (b->base.colour == kGlow) {
      // 0.9 × 2.
      EXPECT_FLOAT_EQ(b->base.size.x, 1.8f);
    }
  delete light;
}

}  // namespace
