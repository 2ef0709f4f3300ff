// The persistent markers and the default smoke: the trap circle primed before its first update and
// paused by level 0, a level word past 255 held to 255, the twinkle's crosses of a one-second step,
// the barrier made in its steady state (its emission stopped by level 0 and resumed at the next 0.3 s
// mark), the orb-ring columns that emit at any level, the setters, and the smoke marker of ids 106,
// 108, 109 and of every id outside 1 to 695 (one line for all of those).
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <regex>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_18.h"
#include "effect/catalogue/persistent_markers_and_default_effect.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_dispatcher.h"
#include "effect/effect_runtime.h"

namespace {

// Each test asks for a marker through Play or builds it directly, then moves it by hand with Step
// and counts the billboards in the Held lists before and after. Emission follows marks on the
// marker's own clock, so a count changes only when a step passes a mark. Most steps are binary
// fractions such as 0.125 and 0.25, whose sums are exact, which keeps the expected counts firm.
// Markers that Play hands back are deleted by the test, while the smoke markers are found and
// cleared through the registry.
const D3DXVECTOR3 kMarkerCell(-3, 0, 4);

class PersistentMarkers : public effect_fixture::CatalogueEnv {
 protected:
  void SetUp() override {
    CatalogueEnv::SetUp();
    // The notice for ids outside the table is shared state that outlives a test, so it is reset
    // before and after each one. Otherwise the test that expects exactly one line would depend on
    // what ran earlier.
    sorvane::effect::reset_unknown_effect_id_notice();
  }
  void TearDown() override {
    ClearAllEffects();
    sorvane::effect::reset_unknown_effect_id_notice();
    CatalogueEnv::TearDown();
  }
  static int Lines(const std::string& text, const std::string& pattern) {
    const std::regex re(pattern);
    // This counts matches that don't overlap, not lines, so a pattern should match at most once in
    // a log line.
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
  }
};

TEST_F(PersistentMarkers, ANewTrapCircleShowsASecondOfItsParticlesAndLevelZeroPausesIt) {
  CEffect* kept = Play(692, kMarkerCell, 2.0f);
  auto* trap = dynamic_cast<efEffect::CCircleTrap*>(kept);
  ASSERT_NE(trap, nullptr);
  EXPECT_TRUE(trap->flags & CEffect::kRegistered);
  EXPECT_DOUBLE_EQ(trap->time, 1.0);
  EXPECT_EQ(trap->colour, 0x64FFFFFFu);
  EXPECT_EQ(Held(2).size(), 5u) << "the prime's shadows";
  EXPECT_EQ(Held(5).size(), 21u) << "ten rings, ten motes and a halo";
  EXPECT_TRUE(trap->Update(0.0));
  EXPECT_TRUE(Step(*trap, 0.125));
  // The clock goes from 1.0 to 1.125 s and passes one mark, at 1.1 s.
  EXPECT_EQ(Held(5).size(), 23u) << "a ring and a mote";
  trap->SetParam3(300);
  EXPECT_EQ(trap->level, 255);
  trap->SetParam3(0);
  // The clock keeps running while paused: 30 steps of 0.125 s take it from 1.125 to 4.875 s. Marks
  // passed at level 0 are dropped, not made up later.
  for (int i = 0; i < 30; ++i) EXPECT_TRUE(Step(*trap, 0.125));
  EXPECT_EQ(Held(5).size(), 23u);
  // SetParam takes the bits of a float. The NaN that follows must leave the 3.0 in place.
  trap->SetParam(std::bit_cast<std::uint32_t>(3.0f));
  trap->SetParam(std::bit_cast<std::uint32_t>(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FLOAT_EQ(trap->size, 3.0f);
  trap->SetParam2(0xFF102030u);
  EXPECT_EQ(trap->colour, 0xFF102030u);
  const D3DXVECTOR3 moved(1, 2, 3);
  trap->SetPosition(&moved);
  trap->SetParam3(255);
  EXPECT_TRUE(Step(*trap, 0.125));
  // The mark that falls exactly on the end of the step, at 5.0 s, counts as well as the one at 4.9
  // s.
  ASSERT_EQ(Held(5).size(), 27u) << "4.875 to 5.0 s: two rings and two motes";
  EXPECT_EQ(Held(5).back()->base.colour, 0x99102030u) << "the next mote takes the new colour, 0xFF × 0.6";
  delete kept;
}

TEST_F(PersistentMarkers, AOneSecondStepOfTheTwinkleMakesFiveBlinkingCrosses) {
  CEffect* kept = Play(691, kMarkerCell, 1.0f);
  auto* twinkle = dynamic_cast<efEffect::CTwinkle*>(kept);
  ASSERT_NE(twinkle, nullptr);
  EXPECT_TRUE(twinkle->Update(0.0));
  EXPECT_TRUE(Step(*twinkle, 1.0));
  ASSERT_EQ(Held(5).size(), 5u);
  for (const CBillboard* b : Held(5)) {
    // The base alpha byte is 0, so the opacity is looked for in the alpha track, whose amplitude
    // must lie between 180 and 254 parts of 255. The 1e-6 only absorbs float rounding.
    EXPECT_EQ(b->base.colour, 0x00505050u);
    EXPECT_EQ(b->tracks[kTrackAlpha].curve, &ease_abs_sin10);
    EXPECT_GE(b->tracks[kTrackAlpha].a[0], 180.0f / 255.0f - 1e-6f);
    EXPECT_LE(b->tracks[kTrackAlpha].a[0], 254.0f / 255.0f + 1e-6f);
  }
  twinkle->SetParam3(0);
  EXPECT_TRUE(Step(*twinkle, 1.0));
  EXPECT_EQ(Held(5).size(), 5u);
  delete kept;
}

TEST_F(PersistentMarkers, TheBarrierStartsSteadyStopsAtLevelZeroAndResumesAtTheNextMark) {
  CEffect* kept = Play(693, kMarkerCell, 1.0f);
  auto* barrier = dynamic_cast<efEffect::CMagicBarrier*>(kept);
  ASSERT_NE(barrier, nullptr);
  EXPECT_FALSE(barrier->flags & CEffect::kRegistered) << "its owner registers it";
  EXPECT_EQ(Held(5).size(), 60u);
  std::size_t alive = 0;
  // Held also counts old billboards, so the young ones are picked out by age. At 0.3 s apart, six
  // ages fit below 1.6 s: 0, 0.3, 0.6, 0.9, 1.2 and 1.5.
  for (const CBillboard* b : Held(5)) alive += b->age < 1.6 ? 1 : 0;
  EXPECT_EQ(alive, 6u);
  EXPECT_TRUE(barrier->Update(0.0));
  EXPECT_TRUE(Step(*barrier, 0.25));
  EXPECT_EQ(Held(5).size(), 60u);
  EXPECT_TRUE(Step(*barrier, 0.125));
  // The clock is now at 0.375 s, past the 0.3 s mark.
  EXPECT_EQ(Held(5).size(), 61u);
  barrier->SetParam3(0);
  EXPECT_TRUE(Step(*barrier, 0.25));
  EXPECT_EQ(Held(5).size(), 61u) << "the mark at 0.6 s passes by";
  barrier->SetParam3(20);
  EXPECT_TRUE(Step(*barrier, 0.125));
  EXPECT_EQ(Held(5).size(), 61u) << "0.625 to 0.75 s: no mark";
  EXPECT_TRUE(Step(*barrier, 0.25));
  EXPECT_EQ(Held(5).size(), 62u) << "the mark at 0.9 s";
  delete kept;
}

TEST_F(PersistentMarkers, TheEncounterColumnsEmitTheirOrbRingsAtAnyLevel) {
  SpawnOrbRingBlueDouble(kMarkerCell, 1.0f, 0.35f);
  // The size of one ring is measured, not written down, so the check below holds if the ring's
  // make-up changes. The reference ring must be cleared before the marker plays, or it would be
  // counted too.
  const std::size_t per_ring = HeldEverywhere();
  ASSERT_GT(per_ring, 0u);
  ClearAllEffects();
  CEffect* kept = Play(694, kMarkerCell, 1.0f);
  auto* encount = dynamic_cast<efEffect::CEncount*>(kept);
  ASSERT_NE(encount, nullptr);
  EXPECT_FALSE(encount->flags & CEffect::kRegistered);
  encount->SetParam3(0);
  encount->SetParam2(0x12345678u);
  EXPECT_EQ(encount->colour, 0u) << "it keeps no colour";
  EXPECT_TRUE(encount->Update(0.0));
  EXPECT_TRUE(Step(*encount, 0.25));
  // Five rings of 0.05 s, two of 0.1, one of 0.15 and one of 0.2.
  EXPECT_EQ(HeldEverywhere(), 9u * per_ring);
  delete kept;
}

TEST_F(PersistentMarkers, TheSmokeMarkerPuffsUntilClearedAndIdsOutsideTheTableShareOneLine) {
  texture_test::LogRecorder log;
  // The order matters: 0 is the first id outside the table, so the one shared line names it, and
  // 696, -1 and 5000 then add nothing.
  for (int id : {106, 108, 109, 0, 696, -1, 5000}) EXPECT_EQ(Play(id, kMarkerCell, 1.0f), nullptr) << id;
  const auto smokes = Registered<efEffect::CSmokeTest>();
  ASSERT_EQ(smokes.size(), 7u);
  for (const efEffect::CSmokeTest* smoke : smokes) {
    EXPECT_EQ(smoke->position, kMarkerCell);
    EXPECT_EQ(smoke->colour, 0x80808080u);
    EXPECT_DOUBLE_EQ(smoke->rate, 1.0);
  }
  EXPECT_EQ(Lines(log.text(), "no effect has this id"), 1) << log.text();
  EXPECT_NE(log.text().find("effect 0: no effect has this id; the smoke marker plays"), std::string::npos);
  EXPECT_EQ(Lines(log.text(), "effect 10[689]:"), 0);
  // 600 frames at 1/60 s make ten seconds.
  for (int frame = 0; frame < 600; ++frame) UpdateAllEffects(1.0 / 60.0);
  EXPECT_EQ(Registered<efEffect::CSmokeTest>().size(), 7u) << "it never ends by itself";
  ClearAllEffects();
  EXPECT_TRUE(Registered<efEffect::CSmokeTest>().empty());
}

TEST_F(PersistentMarkers, TheSmokeMarkerMakesACloudEverySixHundredthsAtItsLevel) {
  auto* smoke = new efEffect::CSmokeTest(&kMarkerCell, 1.0, 1.0f);
  EXPECT_TRUE(smoke->Update(0.0));
  EXPECT_TRUE(Step(*smoke, 0.25));
  // 0.25 / 0.06 is 4.17, so four marks have passed.
  EXPECT_EQ(Held(2).size(), 4u * 3u) << "four clouds of three puffs";
  smoke->SetParam3(0x40);
  EXPECT_TRUE(Step(*smoke, 0.125));
  // At 0.375 s six marks have passed (0.375 / 0.06 = 6.25), two of them since the level changed.
  ASSERT_EQ(Held(2).size(), 6u * 3u);
  // The level scales the colour's alpha in whole numbers: 128 × 64 / 255 gives 32.
  EXPECT_EQ(Held(2).back()->base.colour >> 24, 0x80u * 0x40u / 255u);
  smoke->SetParam3(0);
  EXPECT_TRUE(Step(*smoke, 1.0));
  EXPECT_EQ(Held(2).size(), 6u * 3u);
  delete smoke;
}

TEST_F(PersistentMarkers, ARequestThatIsNotFiniteLogsItsIdAndMakesNoMarker) {
  for (int id : {106, 691, 692, 693, 694}) {
    // A fresh recorder for each id keeps the search below from finding another id's line.
    texture_test::LogRecorder log;
    EXPECT_EQ(Play(id, kMarkerCell, std::numeric_limits<float>::infinity()), nullptr) << id;
    EXPECT_EQ(Play(id, D3DXVECTOR3(0, 0, std::numeric_limits<float>::quiet_NaN())), nullptr) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    EXPECT_TRUE(Registered<efEffect::CMarker>().empty()) << id;
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ": a position"), std::string::npos) << id;
  }
}

}  // namespace
