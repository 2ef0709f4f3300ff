// The element lines, the triple flash, the resonance and the electric burst: a line's strikes by count
// (one cluster and no line cue for 621, seven with their sizes, delays and cues for 623), the spacing
// of at least 4, 619 as the line it stands for, a builder index outside 0 to 6, the seven pulses of
// the resonance also in one long frame with its ring's alpha 0x7D, and bad requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/element_lines_resonance_and_burst_factories.h"
#include "effect/catalogue/molotov_fire_and_moving_fire.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_model.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kLinePoint(1, 0, -3);

class ElementLines : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  // The ice clusters' centre crystals (the only upright ones), their x offsets from the point and
  // delays.
  static std::vector<std::pair<float, double>> ClusterCentres() {
    std::vector<std::pair<float, double>> out;
    for (const CEffectModel* c : Registered<CEffectModel>())
      if (c->axis == D3DXVECTOR3(0, 1, 0)) out.emplace_back(c->base.position.x - kLinePoint.x, -c->time);
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(ElementLines, OneIceStrikeHasNoLineCueAndSevenRunOutWithTheirSizesDelaysAndCues) {
  Play(621, kLinePoint, 2.0f);
  EXPECT_EQ(Registered<CEffectModel>().size(), 9u);
  for (const char* cue : {"ef806", "ef803", "ef382"}) EXPECT_TRUE(IsSoundCueFree(cue)) << cue;
  ClearAllEffects();
  clear_sound_cue_map();
  Play(623, kLinePoint, 2.0f);
  EXPECT_EQ(Registered<CEffectModel>().size(), 63u);
  const std::vector<std::pair<float, double>> centres = ClusterCentres();
  ASSERT_EQ(centres.size(), 7u);
  const float x[7] = {-12, -8, -4, 0, 4, 8, 12};  // a scale below 4 keeps them 4 apart
  const double d[7] = {0.54, 0.36, 0.18, 0.0, 0.18, 0.36, 0.54};
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_FLOAT_EQ(centres[i].first, x[i]) << i;
    EXPECT_NEAR(centres[i].second, d[i], 1e-12) << i;
  }
  // The furthest pair has 0.7 of the scale: crystal height 24 · 0.6 · (0.2 · 1.4 + 0.1).
  const std::vector<CEffectModel*> all = Registered<CEffectModel>();
  const auto far = std::count_if(all.begin(), all.end(), [](const CEffectModel* c) {
    return std::fabs(c->tracks[kModelScale].a[1] - 24.0f * 0.6f * 0.38f) < 1e-4f;
  });
  EXPECT_EQ(far, 18);
  for (const char* cue : {"ef806", "ef803", "ef382"}) EXPECT_FALSE(IsSoundCueFree(cue)) << cue;
}

TEST_F(ElementLines, AScaleOf6SpacesThem6And619IsTheLineOfTwoFires) {
  SpawnEffect594(kLinePoint, 7, 6.0f, 5, 6);  // a count above 3 acts as 3
  const std::vector<std::pair<float, double>> centres = ClusterCentres();
  ASSERT_EQ(centres.size(), 7u);
  EXPECT_FLOAT_EQ(centres.front().first, -18.0f);
  EXPECT_FLOAT_EQ(centres.back().first, 18.0f);
  ClearAllEffects();
  clear_sound_cue_map();
  Play(619, kLinePoint, 2.0f);
  const std::vector<efEffect::CFire*> fires = Registered<efEffect::CFire>();
  ASSERT_EQ(fires.size(), 5u);
  for (const efEffect::CFire* f : fires) {
    const float b = f->smoke_size - 0.1f;  // x = 0.8 b + 0.1
    EXPECT_FLOAT_EQ(f->flame_size, f->smoke_size / 7.0f);
    EXPECT_FLOAT_EQ(f->flame_spread, 3.0f * f->smoke_size);
    EXPECT_TRUE(f->near_flag);
    EXPECT_GT(b, 0.0f);
  }
  EXPECT_FALSE(IsSoundCueFree("ef704"));
  ClearAllEffects();
  clear_sound_cue_map();
  Play(618, kLinePoint, 2.0f);
  EXPECT_EQ(Registered<efEffect::CFire>().size(), 1u);
  EXPECT_FALSE(IsSoundCueFree("ef063"));
  EXPECT_TRUE(IsSoundCueFree("ef704"));
}

TEST_F(ElementLines, ABuilderOutsideTheTableLogsAndMakesNothingAndBuilderFourIsSilent) {
  texture_test::LogRecorder log;
  for (const int builder : {9, -1, 4}) {
    EXPECT_EQ(SpawnEffect594(kLinePoint, 1, 2.0f, 3, builder), nullptr);
    EXPECT_EQ(Registered<CEffect>().size(), Registered<CVertexMgr>().size()) << builder;
  }
  EXPECT_TRUE(IsSoundCueFree("ef704"));
  EXPECT_NE(log.text().find("an element line of strike kind 9 makes nothing"), std::string::npos);
  EXPECT_NE(log.text().find("an element line of strike kind -1 makes nothing"), std::string::npos);
  EXPECT_EQ(log.text().find("strike kind 4"), std::string::npos);
}

TEST_F(ElementLines, TheResonancePulsesSevenTimesAlsoInOneLongFrameAndItsRingsAlphaIs7D) {
  EXPECT_EQ(resonance_ring_colour(0xC8C83232u), 0x7DC83232u);
  EXPECT_EQ(resonance_ring_colour(0xFF000000u), 0x9F000000u);  // 159.375 rounds down
  auto* resonance = new efEffect::CResonance(kLinePoint, 2.0f);
  // Its two flat glows at once, the second 0.08 s late.
  ASSERT_EQ(Held(5).size(), 2u);
  EXPECT_DOUBLE_EQ(Held(5)[1]->age, -0.08);
  EXPECT_TRUE(resonance->Update(0.0));
  EXPECT_EQ(Registered<CEffectModel>().size(), 0u);
  resonance->time = 1.0;
  EXPECT_FALSE(resonance->Update(1.0));
  EXPECT_EQ(resonance->pulses, 7);
  const std::vector<CEffectModel*> rings = Registered<CEffectModel>();
  ASSERT_EQ(rings.size(), 7u);
  for (std::size_t c = 0; c < 7; ++c) {
    EXPECT_EQ(rings[c]->base.outer_colour, resonance_ring_colour(kResonanceColours[c])) << c;
    EXPECT_EQ(rings[c]->base.inner_colour >> 24, 0u);
  }
  EXPECT_EQ(rings[0]->base.outer_colour, 0x7DC83232u);
  // Each glow starts in its colour and aims at the next one's at 0.625 of its alpha.
  std::size_t glows = 0;
  for (const CBillboard* b : Held(5))
    if (b->base.colour == kResonanceColours[0]) {
      ++glows;
      EXPECT_NEAR(b->tracks[kTrackColour].a[3], 0.625f * 200.0f / 255.0f, 1e-6f);
      EXPECT_NEAR(b->tracks[kTrackColour].a[1], 100.0f / 255.0f, 1e-6f);
    }
  EXPECT_EQ(glows, 1u);
  delete resonance;
}

TEST_F(ElementLines, APositionOrScaleThatIsNotFiniteMakesNothingWithALine) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  texture_test::LogRecorder log;
  for (const int id : {579, 583, 584, 592, 593, 594, 618, 619, 620, 621, 623, 624, 626, 629, 630, 632}) {
    Play(id, kLinePoint, nan);
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    EXPECT_EQ(Registered<CEffect>().size(), Registered<CVertexMgr>().size()) << id;
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a position or scale that is not a finite number"),
              std::string::npos)
        << id;
  }
}

}  // namespace
