// The area healing: its gathering at 60 frames a second, a long frame that gathers, bursts and pulses at
// once, the opacity its owner sets, the size factor of large areas, the light rain, refused requests
// and every id run to its end.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <limits>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/area_healing.h"
#include "effect/catalogue/cure_and_revival.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_registry.h"
#include "effect/effect_sound.h"
#include "effect/vertex_mgr.h"

namespace {

// The y of 0 matters to the checks below: it lets an offset's y read as a height above the healed
// point, and it is where the falling lights' position track must point.
const D3DXVECTOR3 kHealed(0, 0, 2);
// The tests recognise a cross by this colour alone, so a change of the effect's cross colour has
// to be repeated here or Crosses() comes back empty.
constexpr std::uint32_t kCrossColour = 0x006464C8u;

class AreaHealing : public effect_fixture::CatalogueEnv {
 protected:
  // The sixth argument is 1.2 times the radius, the same ratio the id 23 test expects of
  // burst_size: 3.6 for a radius of 3. The caller gets a raw pointer and ends the effect itself,
  // by Drive or by delete.
  static efEffect::CAreaHealing* Make(float radius = 2.0f, float height = 3.0f) {
    return new efEffect::CAreaHealing(kHealed, 1.0f, 0, 0, 0, 1.2f * radius, radius, height);
  }
  static std::vector<CBillboard*> Crosses() {
    std::vector<CBillboard*> out;
    for (CBillboard* b : Held(5))
      if (b->base.colour == kCrossColour) out.push_back(b);
    return out;
  }
};

TEST_F(AreaHealing, TheGatheringAtSixtyFramesASecondMakes140CrossesAndEndsAfterSixPulses) {
  efEffect::CAreaHealing* heal = Make();
  // The cue is already taken here, before the first Update, so construction alone has to claim it.
  EXPECT_FALSE(IsSoundCueFree("ef071"));
  EXPECT_TRUE(heal->Update(0.0));
  // 28 frames of 1/60 s are 7/15 s, or 70 ticks of 1/150 s. The time is set by hand to the frame's
  // end before each Update, which is given only the step.
  for (int frame = 1; frame <= 28; ++frame) {
    heal->time = frame / 60.0;
    ASSERT_TRUE(heal->Update(1.0 / 60.0));
  }
  // Two crosses a tick of 1/150 s, five a frame: 140, less the pair of the 70th boundary, which lies
  // on 7/15 s itself and which the tick count's division may leave to the frame after the gathering.
  const auto crosses = Crosses();
  EXPECT_GE(crosses.size(), 138u);
  EXPECT_LE(crosses.size(), 140u);
  for (const CBillboard* b : crosses) {
    EXPECT_DOUBLE_EQ(b->time_scale, 1.5);
    EXPECT_TRUE(b->depth_test);
    const D3DXVECTOR3 off = b->base.position - kHealed;
    // Horizontally a cross stays within the radius, 2 squared being 4; vertically it stays within
    // half the default height of 3.
    EXPECT_LE(off.x * off.x + off.z * off.z, 4.0f + 1e-4f);
    EXPECT_LE(off.y, 1.5f + 1e-5f);
  }
  // Six pulses of 0.05 s after the burst; a boundary the frames' sums reach just short is counted a
  // frame late.
  const double ended = Drive(heal, 1.0 / 60.0, 5.0);
  EXPECT_GE(ended, 7.0 / 15.0 + 0.3 - 1e-9);
  // The upper bound allows one late frame for each of the six pulses: 0.767 s plus 0.1 s.
  EXPECT_LE(ended, 7.0 / 15.0 + 0.3 + 6.0 / 60.0);
}

TEST_F(AreaHealing, AFrameFromPointFourToPointSixGathersBurstsAndPulsesAtOnce) {
  efEffect::CAreaHealing* heal = Make();
  // With a step of 0.2 this frame covers 0.4 to 0.6 s, so the gathering's end at 7/15 s, about
  // 0.467, falls inside it.
  heal->time = 0.6;
  EXPECT_TRUE(heal->Update(0.2));
  EXPECT_GT(Crosses().size(), 0u);
  EXPECT_FALSE(IsSoundCueFree("ef112"));
  EXPECT_TRUE(IsSoundCueFree("ef108"));
  EXPECT_EQ(heal->pulse_count, 4);
  heal->burst_size = 0.0f;
  delete heal;
  efEffect::CAreaHealing* plain = Make();
  // Clearing the size after construction still changes the cue, because Update reads it at the
  // burst: ef112 sounds for a sized burst, ef108 for one of size 0.
  plain->burst_size = 0.0f;
  plain->time = 0.6;
  plain->Update(0.2);
  EXPECT_FALSE(IsSoundCueFree("ef108"));
  delete plain;
}

TEST_F(AreaHealing, TheOpacityDimsTheCrossesOnlyAndStopsAt0And255) {
  struct row_t {
    std::uint32_t opacity;  // the word, a signed number
    int kept;
  };
  // A negative opacity hides the crosses as 0 does.
  for (const row_t& r : {row_t{0, 0}, {1000, 255}, {128, 128}, {0xFFFFFFFFu, 0}, {0x80000000u, 0}}) {
    efEffect::CAreaHealing* heal = Make();
    // The word is clamped as a signed number: 0xFFFFFFFF is -1 and gives 0, where an unsigned
    // clamp would give 255.
    heal->SetParam3(r.opacity);
    EXPECT_EQ(heal->opacity, r.kept) << r.opacity;
    heal->time = 0.1;
    heal->Update(0.1);
    for (const CBillboard* b : Crosses()) {
      const float peak = b->tracks[kTrackAlpha].a[0];
      EXPECT_LE(peak, static_cast<float>(r.kept) / 255.0f + 1e-6f);
      // A cross's own peak lies between 128 and 255 before the opacity scales it, and the product
      // is cut to a whole number. For 128 the floor is 64 (128 * 128 / 255 = 64.25), so the peak
      // lies between 64/255 and 128/255.
      EXPECT_GE(peak, std::floor(static_cast<float>(r.kept) * 128.0f / 255.0f) / 255.0f - 1e-6f);
    }
    delete heal;
    // Crosses left from this row would otherwise be measured against the next row's opacity.
    ClearAllEffects();
  }
}

TEST_F(AreaHealing, LargeAreasGrowTheirCrossesFromRadiusThreeOn) {
  // The factor is not proportional to the radius: from 3 to 9 the radius triples but the factor
  // only doubles.
  for (const auto& [radius, factor] : {std::pair{1.0f, 1.0f}, {3.0f, 1.0f}, {9.0f, 2.0f}}) {
    efEffect::CAreaHealing* heal = Make(radius);
    EXPECT_FLOAT_EQ(heal->size_factor, factor) << radius;
    delete heal;
  }
}

TEST_F(AreaHealing, Id23TakesItsHeightFromTheWordAndANonFiniteOneCountsZeroWithALine) {
  for (const auto& [word, height, logged] : {std::tuple{2.5f, 2.5f, false},
                                             {std::numeric_limits<float>::quiet_NaN(), 0.0f, true},
                                             {std::numeric_limits<float>::infinity(), 0.0f, true}}) {
    texture_test::LogRecorder log;
    // The height travels as the bits of a float in an integer word, so NaN and infinity arrive
    // intact. They cost only the height: the effect is still made and its burst keeps its size.
    Play(23, kHealed, 3.0f, std::bit_cast<std::uint32_t>(word));
    auto* heal = Only<efEffect::CAreaHealing>();
    ASSERT_TRUE(heal);
    EXPECT_FLOAT_EQ(heal->height, height);
    EXPECT_FLOAT_EQ(heal->burst_size, 3.6f);
    EXPECT_EQ(log.text().find("effect 23:") != std::string::npos, logged) << log.text();
    ClearAllEffects();
  }
}

TEST_F(AreaHealing, TheLightRainFallsFortyLightsAndSweepsFortyCrossesDownTheColumn) {
  Play(390, kHealed, 2.0f, std::bit_cast<std::uint32_t>(4.0f));
  const auto held = Held(5);
  ASSERT_EQ(held.size(), 80u);
  // The order of creation counts: the 40 lights come first, and the cross at i + 40 is checked
  // beside light i.
  for (std::size_t i = 0; i < 40; ++i) {
    const auto* light = dynamic_cast<const CPrimitive*>(held[i]);
    ASSERT_TRUE(light);
    EXPECT_TRUE(light->orient && light->face);
    EXPECT_FLOAT_EQ(light->tracks[kTrackPosition].a[1], kHealed.y);
    EXPECT_GE(light->base.position.y, 1.4f * 4.0f);
    // The ages start staggered below zero, 0.02 s apart, from 0 for the first cross to -0.78 for
    // the last.
    EXPECT_NEAR(held[i + 40]->age, -0.02 * static_cast<double>(i), 1e-9);
    EXPECT_FALSE(held[i + 40]->depth_test);
  }
}

TEST_F(AreaHealing, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int id : {20, 22, 23, 24, 89, 390, 599, 601, 676, 677, 678}) {
    texture_test::LogRecorder log;
    Play(id, kHealed, nan);
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a position"), std::string::npos) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    // The registry is checked as well, since an effect that was created but holds no billboards
    // would pass the count above.
    EXPECT_TRUE(Registered<efEffect::CAreaHealing>().empty() && Registered<efEffect::CCureBadStatus>().empty());
    ClearAllEffects();
  }
}

TEST_F(AreaHealing, EveryIdRunsToItsEndAndLeavesNothingBehind) {
  const double step = 1.0 / 30.0;
  for (int id : {20, 22, 23, 24, 89, 390, 599, 601, 676, 677, 678}) {
    EXPECT_EQ(Play(id, kHealed, 1.5f, std::bit_cast<std::uint32_t>(3.0f)), nullptr) << id;
    UpdateAllEffects(0.0);
    // 180 steps of 1/30 s give each id six seconds to finish.
    for (int frame = 0; frame < 30 * 6; ++frame) UpdateAllEffects(step);
    // This has to come before ClearAllEffects, which would remove the very leftovers it looks for.
    ExpectNothingLeft(id);
    ClearAllEffects();
  }
}

}  // namespace
