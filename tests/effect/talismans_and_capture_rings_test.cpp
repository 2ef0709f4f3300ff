// The talismans and the capture rings: three talismans taking hold at their own rests with the
// outcome's cues once, the flag read from the value word's float, the colours by kind, the falling
// talisman, the capture's rings and sparks, and a ring laying its quads until its life.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/refused_input.h"
#include "effect/catalogue/talismans_and_capture_rings.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kTalismanPoint(1, 0.5f, -2);

class TalismansAndCaptureRings : public effect_fixture::CatalogueEnv {
 protected:
  void SetUp() override {
    CatalogueEnv::SetUp();
    sorvane::effect::catalogue::reset_kind_notices();
  }
  // The cues waiting in the registry: name, volume and delay.
  static std::vector<std::tuple<std::string, int, double>> Delayed() {
    std::vector<std::tuple<std::string, int, double>> out;
    for (const CSoundEffect* s : Registered<CSoundEffect>()) out.emplace_back(s->cue, s->volume, -s->time);
    return out;
  }
  // The resting talismans (held, on layer 2, 0.7 s, not thrown: their size does not change).
  static std::vector<CBillboard*> Rested() {
    std::vector<CBillboard*> out;
    for (CBillboard* b : Held(2))
      if (!b->tracks[kTrackSize].set() && b->life == 0.7) out.push_back(b);
    return out;
  }
};

TEST_F(TalismansAndCaptureRings, ThreeTalismansTakeHoldEachAtItsOwnRestAndTheCuesPlayOnce) {
  EXPECT_EQ(Play(642, kTalismanPoint, 2.0f, std::bit_cast<std::uint32_t>(1.0f), 0, 4), nullptr);
  const std::vector<CBillboard*> rested = Rested();
  ASSERT_EQ(rested.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(rested[i]->age, -(0.7 + 0.08 * static_cast<double>(i)), 1e-12);
    EXPECT_EQ(rested[i]->base.colour, 0xFFF0F032u);
  }
  // Three throws, three rests and three glows on layer 2; two crosses each on layer 5.
  EXPECT_EQ(Held(2).size(), 9u);
  EXPECT_EQ(Held(5).size(), 6u);
  for (const CBillboard* cross : Held(5)) EXPECT_EQ(cross->base.colour, 0x80F0F032u);
  EXPECT_FALSE(IsSoundCueFree("ef037"));
  const auto cues = Delayed();
  ASSERT_EQ(cues.size(), 2u);
  EXPECT_EQ(cues[0], std::make_tuple(std::string("ef906"), 90, 0.7));
  EXPECT_EQ(cues[1], std::make_tuple(std::string("ef014"), 100, 0.7));
}

TEST_F(TalismansAndCaptureRings, TheFlagIsTheValueWordsFloatNotZero) {
  struct row_t {
    std::uint32_t word;
    bool holds;
  };
  for (const row_t& r : {row_t{0u, false},
                         {std::bit_cast<std::uint32_t>(-0.0f), false},
                         {std::bit_cast<std::uint32_t>(std::numeric_limits<float>::quiet_NaN()), true},
                         {1u, true},
                         {std::bit_cast<std::uint32_t>(0.5f), true}}) {
    Play(640, kTalismanPoint, 1.0f, r.word);
    const auto cues = Delayed();
    ASSERT_FALSE(cues.empty()) << r.word;
    EXPECT_EQ(std::get<0>(cues[0]), r.holds ? "ef906" : "se023") << r.word;
    // A talisman that fails falls 1.5 sizes over 0.8 s and turns flat.
    if (!r.holds) {
      const auto layer2 = Held(2);
      ASSERT_EQ(layer2.size(), 2u);
      EXPECT_DOUBLE_EQ(layer2[1]->life, 0.8);
      EXPECT_FLOAT_EQ(layer2[1]->tracks[kTrackPosition].a[1], kTalismanPoint.y - 1.5f);
      EXPECT_EQ(layer2[1]->tracks[kTrackPosition].curve, &ease_square);
    }
    ClearAllEffects();
  }
}

TEST_F(TalismansAndCaptureRings, KindsOutsideTheTablesTakeWhiteOrGreyAndLogOncePerId) {
  texture_test::LogRecorder log;
  EXPECT_EQ(talisman_colour(0), 0xFFFFFFFFu);
  EXPECT_EQ(talisman_colour(2), 0xFF5A5AFFu);
  EXPECT_EQ(capture_colour(7), 0x6E64A0DCu);
  for (int round = 0; round < 2; ++round) {
    Play(586, kTalismanPoint, 1.0f, 0, 0, 8);
    Play(640, kTalismanPoint, 1.0f, 0, 0, -3);
  }
  const auto rings = Registered<efEffect::CHokaku>();
  ASSERT_GE(rings.size(), 2u);
  EXPECT_EQ(rings[1]->colour, 0x64787878u);
  EXPECT_EQ(rings[0]->colour, 0x32787878u);
  const std::string& text = log.text();
  for (const char* id : {"effect 586: kind 8", "effect 640: kind -3"}) {
    const std::size_t first = text.find(id);
    ASSERT_NE(first, std::string::npos) << id;
    EXPECT_EQ(text.find(id, first + 1), std::string::npos) << id;
  }
}

TEST_F(TalismansAndCaptureRings, TheCaptureTurnsAFainterLargerRingOneWayAndTheOtherTheOtherUnderTwoShowers) {
  EXPECT_EQ(Play(586, kTalismanPoint, 2.0f, 0, 0, 2), nullptr);
  const auto rings = Registered<efEffect::CHokaku>();
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_EQ(rings[0]->colour, 0x413C3CFAu);
  EXPECT_FLOAT_EQ(rings[0]->spin, -1.0f);
  EXPECT_FLOAT_EQ(rings[0]->size, 2.6f);
  EXPECT_EQ(rings[1]->colour, 0x823C3CFAu);
  EXPECT_FLOAT_EQ(rings[1]->spin, 1.0f);
  EXPECT_FLOAT_EQ(rings[1]->size, 2.0f);
  // Two showers of 60 glints and 60 streaks, 0.01 s apart, the second half a second later.
  const auto sparks = Held(5);
  ASSERT_EQ(sparks.size(), 240u);
  EXPECT_NEAR(sparks[239]->age, -(0.5 + 0.59), 1e-12);
  std::size_t streaks = 0;
  for (const CBillboard* b : sparks) {
    EXPECT_EQ(b->base.colour, 0x4E3C3CFAu);
    if (const auto* p = dynamic_cast<const CPrimitive*>(b)) {
      ++streaks;
      // Each streak ends on the ring of radius 0.9 to 1 size.
      const float* end = p->tracks[kTrackPosition].a;
      const float r = std::hypot(end[0] - kTalismanPoint.x, end[2] - kTalismanPoint.z);
      EXPECT_GE(r, 0.9f * 2.0f - 1e-4f);
      EXPECT_LE(r, 2.0f + 1e-4f);
      EXPECT_TRUE(p->orient && p->face);
    }
  }
  EXPECT_EQ(streaks, 120u);
  EXPECT_FALSE(IsSoundCueFree("ef805"));
  EXPECT_FALSE(IsSoundCueFree("ef70z2"));
}

TEST_F(TalismansAndCaptureRings, ARingLaysNothingOnItsFirstUpdateAndEndsAtItsLifeAfterTenQuads) {
  auto* ring = new efEffect::CHokaku(kTalismanPoint, 0x64FFFFFFu, 1.0f, 1.0, 1.5f);
  EXPECT_EQ(Drive(ring, 1.0 / 32.0, 5.0), 1.0);
  EXPECT_NEAR(static_cast<double>(Held(5).size()), 10.0, 1.0);
  for (const CBillboard* quad : Held(5)) {
    EXPECT_FLOAT_EQ(quad->tracks[kTrackAngle].a[0], quad->base.angle + 0.2f);
    EXPECT_NEAR(quad->base.position.y, kTalismanPoint.y + 0.3f, 1e-6);
  }
  // One step over several tenths lays them all at one angle.
  auto* fast = new efEffect::CHokaku(kTalismanPoint, 0x64FFFFFFu, -2.0f, 1.0, 1.5f);
  const std::size_t before = Held(5).size();
  fast->Update(0.0);
  fast->time = 0.35;
  EXPECT_TRUE(fast->Update(0.35));
  const auto after = Held(5);
  ASSERT_EQ(after.size(), before + 3);
  for (std::size_t i = before; i < after.size(); ++i) EXPECT_FLOAT_EQ(after[i]->base.angle, -0.7f);
  delete fast;
}

}  // namespace
