// Cure and revival: the cure's ball and disc and its layer, the revival's shell, crosses and swirls in
// one long frame, the spark count the command's word gives, and every id run to its end.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <limits>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/cure_and_revival.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/request_checks.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_registry.h"
#include "effect/effect_sound.h"
#include "effect/vertex_mgr.h"

namespace {

// Exercises cures and revivals in two ways: built directly, with the clock written by hand before
// a single Update, or started by id through Play. The tests then read what was left behind:
// billboards held per layer, registered effects, sound cues taken and log lines. Update is given
// the length of a frame whose end already stands in time, so time has to be set first. The loops
// clear all effects at the end of each pass, because the counts cover everything held and not one
// effect's share.
const D3DXVECTOR3 kCured(1, 0, 3);

class CureAndRevival : public effect_fixture::CatalogueEnv {
 protected:
  // Picks the after-images by their dynamic type, so other billboards on the same layer are not
  // counted.
  static std::size_t AfterImages(int layer) {
    std::size_t n = 0;
    for (CBillboard* b : Held(layer))
      if (dynamic_cast<CBBAfter*>(b)) ++n;
    return n;
  }
};

TEST_F(CureAndRevival, ACureOfSpreadOneIsABallAndAboveOneAThinDiscThreeTimesAsDense) {
  struct row_t {
    float spread;
    std::uint32_t colour;
    int layer;
    std::size_t particles;
  };
  // One tick of 1/42.5 s: two particles an emission.
  for (const row_t& r : {row_t{1.0f, 0xa032c832u, 5, 2}, {1.5f, 0xa032c832u, 5, 6}, {1.0f, 0xa0000000u, 2, 2}}) {
    auto* cure = new efEffect::CCureBadStatus(kCured, r.colour, r.spread, 4.0f);  // q = 1
    // The frame runs from 0 to 0.03 s. A tick is about 0.0235 s, so one falls inside and the
    // second, at about 0.047 s, does not. Spread 1 therefore shows 2 particles and spread 1.5
    // shows 2 × 3 = 6.
    cure->time = 0.03;
    EXPECT_TRUE(cure->Update(0.03));
    // Rows one and three differ only in colour, and that alone moves the particles from layer 5 to
    // layer 2.
    ASSERT_EQ(AfterImages(r.layer), r.particles) << r.spread;
    for (const CBillboard* b : Held(r.layer)) {
      // Offsets are measured from a point 2.8 above the target. The disc may reach out as far as
      // the spread and up to 4 above that point; the ball keeps the whole offset within 4.
      const D3DXVECTOR3 off = b->base.position - kCured - D3DXVECTOR3(0.0f, 2.8f, 0.0f);
      const float flat = std::sqrt(off.x * off.x + off.z * off.z);
      if (r.spread > 1.0f) {
        EXPECT_LE(flat, r.spread + 1e-4f);
        EXPECT_GE(off.y, -1e-4f);
        EXPECT_LE(off.y, 4.0f);
      } else {
        EXPECT_LE(D3DXVec3Length(&off), 4.0f + 1e-4f);
      }
      EXPECT_FALSE(b->depth_test);
      EXPECT_EQ(b->base.colour, r.colour);
    }
    // 7/17 s is about 0.412 s, or 17.5 ticks; the cure may not end sooner.
    EXPECT_EQ(Drive(cure, 1.0 / 60.0, 2.0) >= 7.0 / 17.0, true);
    ClearAllEffects();
  }
}

TEST_F(CureAndRevival, ARevivalWithoutSparksOrSparkSizeMakesNoShellNoCueAndNoCentreSparkle) {
  auto* revival = new efEffect::CRevival(kCured, 0, 0.0f, true, 1.0f);
  const std::size_t columns = Held(5).size();
  EXPECT_EQ(columns, 2u);
  revival->time = 1.21;
  revival->Update(0.02);
  EXPECT_TRUE(IsSoundCueFree("ef108"));
  EXPECT_TRUE(IsSoundCueFree("ef112"));
  EXPECT_FALSE(IsSoundCueFree("ef107"));
  // Both layers are summed, so an extra piece on either one would lift the total above 2 + 2 = 4.
  EXPECT_EQ(Held(2).size() + Held(5).size(), columns + 2u) << "only the first swirl pair";
  delete revival;
}

TEST_F(CureAndRevival, AFrameFromPointNineToOnePointTwoFiveMakesTheShellAndThreeSwirlPairsButNoCrosses) {
  auto* revival = new efEffect::CRevival(kCured, 2, 0.0f, true, 1.0f);
  revival->time = 1.25;
  EXPECT_TRUE(revival->Update(0.35));
  EXPECT_EQ(revival->pairs, 3);
  for (const CBillboard* b : Held(5)) EXPECT_NE(b->base.colour, 0xc86464c8u) << "a falling cross";
  EXPECT_FALSE(IsSoundCueFree("ef108"));
  EXPECT_FALSE(IsSoundCueFree("ef112"));
  // Three pairs are out and seven remain at 0.1 s each, so the end cannot come before 1.95 s.
  const double ended = Drive(revival, 0.1, 5.0);
  EXPECT_GE(ended, 1.25 + 0.7 - 1e-9) << "seven more pairs";
}

TEST_F(CureAndRevival, TheSparkCountOfId25IsTheWordsFloatTruncatedAndBounded) {
  struct row_t {
    float word;
    int sparks;
    bool logged;
  };
  for (const row_t& r : {row_t{30.0f, 30, false},
                         {2.9f, 2, false},
                         {std::numeric_limits<float>::quiet_NaN(), 0, true},
                         {65.0f, 65, false},
                         // Four pieces a pair of sparkles.
                         {1e12f, static_cast<int>(sorvane::effect::catalogue::kMostPiecesAtOnce / 4), true}}) {
    for (int id : {25, 317}) {
      // A recorder for each pass keeps one row's log line from counting for the next.
      texture_test::LogRecorder log;
      // The word carries the float's bits: 30.0f travels as 0x41F00000. A plain integer 30 would
      // read back as a float close to zero and truncate to 0 sparks.
      Play(id, kCured, 1.0f, std::bit_cast<std::uint32_t>(r.word));
      auto* revival = Only<efEffect::CRevival>();
      ASSERT_TRUE(revival) << id;
      EXPECT_EQ(revival->spark_count, r.sparks) << id << " " << r.word;
      EXPECT_EQ(log.text().find("effect " + std::to_string(id) + ":") != std::string::npos, r.logged) << log.text();
      ClearAllEffects();
    }
  }
  for (const auto& [id, sparks] : {std::pair{416, 3}, {417, 4}, {418, 8}}) {
    Play(id, kCured);
    auto* revival = Only<efEffect::CRevival>();
    ASSERT_TRUE(revival);
    EXPECT_EQ(revival->spark_count, sparks) << id;
    ClearAllEffects();
  }
}

TEST_F(CureAndRevival, Id28BelowScaleFourKeepsItsSparklesAtSizeOneAndFallsAsACurtainFirst) {
  Play(28, kCured, 2.0f);
  auto* cure = Only<efEffect::CCureBadStatus>();
  ASSERT_TRUE(cure);
  // In the first test a size of 4 gives q = 1, so 0.25 goes with size 1.
  EXPECT_FLOAT_EQ(cure->q, 0.25f);
  EXPECT_FLOAT_EQ(cure->spread, 2.0f);
  EXPECT_DOUBLE_EQ(cure->time, -0.6);
  const auto streaks = Held(5);
  // The cure's clock is still at -0.6, so the layer holds the curtain's streaks and none of its
  // particles.
  ASSERT_EQ(streaks.size(), 60u);
  for (const CBillboard* b : streaks) {
    const auto* column = dynamic_cast<const CPrimitive*>(b);
    ASSERT_TRUE(column);
    EXPECT_TRUE(column->orient && column->face);
    EXPECT_LT(b->tracks[kTrackPosition].a[1], b->base.position.y);  // it falls
  }
}

TEST_F(CureAndRevival, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int id : {25, 27, 28, 317, 366, 416, 617}) {
    texture_test::LogRecorder log;
    Play(id, D3DXVECTOR3(0, nan, 0));
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ":"), std::string::npos) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    // A registered effect may hold no billboard yet, so the zero count above would not reveal it.
    EXPECT_TRUE(Registered<efEffect::CRevival>().empty() && Registered<efEffect::CCureBadStatus>().empty()) << id;
    ClearAllEffects();
  }
}

TEST_F(CureAndRevival, EveryIdRunsToItsEndAndLeavesNothingBehind) {
  const double step = 1.0 / 30.0;
  for (int id : {25, 27, 28, 317, 366, 367, 368, 369, 370, 371, 416, 417, 418, 616, 617}) {
    EXPECT_EQ(Play(id, kCured, 1.5f, std::bit_cast<std::uint32_t>(3.0f)), nullptr) << id;
    UpdateAllEffects(0.0);
    // 180 frames of 1/30 s give each id 6 s to finish.
    for (int frame = 0; frame < 30 * 6; ++frame) UpdateAllEffects(step);
    ExpectNothingLeft(id);
    ClearAllEffects();
  }
}

}  // namespace
