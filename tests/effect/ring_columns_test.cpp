// Ring columns: the rings and sparkles of each id, the column's height whatever the scale, the rings'
// and sparkle steps' delays, the crown's first column on the +z side, and a request that is not finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/ring_columns.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_sound.h"

namespace {

// Plays or spawns ring columns on the fixture's effect layers and reads the billboards straight
// after, without running a frame. Rings and sparkles share layer 5, so two helpers tell them apart
// by type and exact colour. The tests then check starting values, track ends and ages, where a
// negative age is a start delay still to run. Effects and sound cues outlast a single play, so a
// loop that makes something clears up at the end of each round.
const D3DXVECTOR3 kColumnBase(3, 1, -2);

class RingColumns : public effect_fixture::CatalogueEnv {
 protected:
  void TearDown() override {
    ClearAllEffects();
    clear_sound_cue_map();
    CatalogueEnv::TearDown();
  }
  // Type and colour must both match, so any other primitive on the layer stays out of the count.
  static std::vector<CBillboard*> Rings() {
    std::vector<CBillboard*> out;
    for (CBillboard* b : Held(5))
      if (dynamic_cast<CPrimitive*>(b) && b->base.colour == 0x502828C8u) out.push_back(b);
    return out;
  }
  static std::vector<CBillboard*> Sparkles() {
    std::vector<CBillboard*> out;
    for (CBillboard* b : Held(5))
      if (!dynamic_cast<CPrimitive*>(b) && b->base.colour == 0x646464C8u) out.push_back(b);
    return out;
  }
};

TEST_F(RingColumns, EachIdMakesItsRingsAndSparklesWithItsCues) {
  struct row_t {
    int id;
    std::size_t rings, sparkles;
  };
  // Only the ids with 60 rings take the cue ef107; those with 10 must leave it free.
  for (const row_t& r :
       {row_t{234, 10, 10}, {235, 10, 20}, {247, 10, 20}, {262, 10, 20}, {236, 60, 30}, {263, 60, 30}, {377, 60, 30}}) {
    EXPECT_EQ(Play(r.id, kColumnBase, 1.0f), nullptr);
    EXPECT_EQ(Rings().size(), r.rings) << r.id;
    EXPECT_EQ(Sparkles().size(), r.sparkles) << r.id;
    EXPECT_FALSE(IsSoundCueFree("ef805"));
    EXPECT_EQ(IsSoundCueFree("ef107"), r.rings == 10) << r.id;
    ClearAllEffects();
    // Without this, ef805 would still be taken from the row before and the cue check would prove
    // nothing for the next id.
    clear_sound_cue_map();
  }
}

TEST_F(RingColumns, TheColumnIsNineHighWhateverTheScaleItsRingsBuildingUpwardSixHundredthsApart) {
  for (float scale : {1.0f, 3.0f}) {
    SpawnRingColumn(kColumnBase, "s_ring0", scale, 9.0f);
    const std::vector<CBillboard*> rings = Rings();
    ASSERT_EQ(rings.size(), 10u);
    for (const CBillboard* b : rings) {
      // The ring's index is recovered from its height, so the order of the list does not matter.
      // For ring 5, 4.5 above the base, the step is 5, the age -0.3 and the angle 0.3, turning to
      // 0.7.
      const float step = (b->base.position.y - kColumnBase.y) / 0.9f;  // ring i at 0.9 i
      const int i = static_cast<int>(std::lround(step));
      EXPECT_NEAR(step, static_cast<float>(i), 1e-4f);
      EXPECT_NEAR(b->age, -0.06 * i, 1e-9);
      EXPECT_FLOAT_EQ(b->base.size.x, scale);
      EXPECT_FLOAT_EQ(b->base.angle, 0.06f * static_cast<float>(i));
      EXPECT_FLOAT_EQ(b->tracks[kTrackAngle].a[0], 0.06f * static_cast<float>(i) + 0.4f);
      EXPECT_TRUE(b->depth_test);
      EXPECT_DOUBLE_EQ(b->life, 1.4);
      const auto* flat = dynamic_cast<const CPrimitive*>(b);
      EXPECT_FALSE(flat->orient || flat->face);
    }
    ClearAllEffects();
  }
}

TEST_F(RingColumns, SparklesRiseFromAFifthOfTheHeightOutOfADiscAndTheLastStepStartsAtPointFourFive) {
  const float s = 2.0f;
  Play(235, kColumnBase, s);
  double latest = 0.0;
  for (const CBillboard* b : Sparkles()) {
    // A fifth of the height of 9 is 1.8, which the scale of 2 leaves alone; the disc's radius does
    // follow it, 1.2 * 2 = 2.4.
    EXPECT_NEAR(b->base.position.y, kColumnBase.y + 1.8f, 1e-4f);
    const float dx = b->base.position.x - kColumnBase.x, dz = b->base.position.z - kColumnBase.z;
    EXPECT_LE(std::sqrt(dx * dx + dz * dz), 1.2f * s + 1e-4f);
    const float rise = b->tracks[kTrackPosition].a[1] - b->base.position.y;
    EXPECT_GE(rise, 0.8f * 9.0f - 1e-4f);
    EXPECT_LT(rise, 1.6f * 9.0f);
    EXPECT_FLOAT_EQ(b->tracks[kTrackSize].a[0], s / 6.0f);
    EXPECT_FLOAT_EQ(b->tracks[kTrackSize].a[1], 4.0f * s / 6.0f);
    EXPECT_TRUE(b->depth_test);
    latest = std::max(latest, -b->age);
  }
  EXPECT_NEAR(latest, 0.45, 1e-9);
}

TEST_F(RingColumns, TheCrownsFirstColumnStandsOnThePlusZSideOfTheWideOne) {
  Play(236, kColumnBase, 2.0f);
  std::size_t wide = 0, first = 0;
  for (const CBillboard* b : Rings()) {
    // At scale 2 the wide rings have size 2 and the narrow ones 0.4 * 2 = 0.8. A narrow ring with
    // the base's own x belongs to the first column and must stand 0.6 * 2 = 1.2 further along z,
    // at -0.8.
    if (b->base.size.x == 2.0f) {
      ++wide;
      EXPECT_FLOAT_EQ(b->base.position.x, kColumnBase.x);
    } else if (std::fabs(b->base.position.x - kColumnBase.x) < 1e-5f) {
      ++first;
      EXPECT_FLOAT_EQ(b->base.size.x, 0.8f);
      EXPECT_NEAR(b->base.position.z, kColumnBase.z + 1.2f, 1e-5f);
    }
  }
  EXPECT_EQ(wide, 10u);
  EXPECT_EQ(first, 10u);
}

TEST_F(RingColumns, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  for (int id : {234, 235, 236}) {
    texture_test::LogRecorder log;
    Play(id, kColumnBase, std::numeric_limits<float>::infinity());
    // The colon after the number makes the whole id match, not just its first digits.
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ":"), std::string::npos) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
  }
}

}  // namespace
