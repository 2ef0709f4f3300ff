// The simple heal, the enchant sparks and enchantment, the star and charging flashes: when the heal's
// sparkles come and how its owner stops it, the sparks' colour rotation, the flashes' pieces, delays,
// colours and cues.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <set>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/simple_heal_and_flashes.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_sound.h"

namespace {

// Checks short-lived effects by stepping them by hand and reading back the billboards they leave
// on layer 5. Pieces are told apart by their exact base colour, alpha included, so each count
// depends on the colours the effects assign. The heal and the enchantment come back unregistered
// and belong to the test, which gives them an update of 0 and then advances their time itself. The
// flashes and the burst are started through Play, and their pieces are examined as first made,
// with delays showing as negative ages.
const D3DXVECTOR3 kHealPoint(1, 0, 4);

class SimpleHealAndFlashes : public effect_fixture::CatalogueEnv {
 protected:
  // Play hands back the base type, so the cast confirms the id made a heal. If it made something
  // else, that object is deleted here and the caller gets an empty pointer, which is why each test
  // asserts the result before using it. Otherwise the returned pointer owns the heal.
  static std::unique_ptr<efEffect::CSimpleHeal> Heal(float scale = 1.0f) {
    CEffect* made = Play(281, kHealPoint, scale);
    auto* heal = dynamic_cast<efEffect::CSimpleHeal*>(made);
    EXPECT_NE(heal, nullptr);
    if (!heal) delete made;
    return std::unique_ptr<efEffect::CSimpleHeal>(heal);
  }
  // Time must advance before Update, because the effect compares its own time with its thresholds
  // and dt only says how much of it is new.
  static bool Step(CEffect& e, double dt) {
    e.time += dt;
    return e.Update(dt);
  }
  // The sparkles' crosses made so far (full alpha, the heal's blue); the falling crosses have alpha 0.
  static std::size_t Sparkles() { return Count(0xFF5050F0u); }
  static std::size_t Crosses() { return Count(0x005050F0u); }
  static std::size_t Count(D3DCOLOR colour) {
    std::size_t n = 0;
    for (const CBillboard* b : Held(5))
      if (b->base.colour == colour) ++n;
    return n;
  }
};

TEST_F(SimpleHealAndFlashes, TheSimpleHealMakesTwoSparklesAtATenthAndTwoAtTwoTenthsAndEndsAtFourTenths) {
  auto heal = Heal();
  ASSERT_TRUE(heal);
  EXPECT_FALSE(heal->flags & CEffect::kRegistered);  // its owner registers it
  EXPECT_TRUE(heal->Update(0.0));
  // With steps of 0.05 s, entry 1 is time 0.10 and entry 3 is time 0.20, so the count rises by two
  // at each of those and then stays at four.
  const std::size_t sparkles_after[7] = {0, 2, 2, 4, 4, 4, 4};
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_TRUE(Step(*heal, 0.05));
    EXPECT_EQ(Sparkles(), sparkles_after[i]) << heal->time;
  }
  EXPECT_EQ(heal->sparkle_waves_done, 2);
  // A falling cross every 0.01 s (the summed steps fall a hair short of 0.35 s).
  EXPECT_NEAR(static_cast<double>(Crosses()), 35.0, 1.0);
  // Steps that sum exactly: running at 0.375 s, ended at 0.5 s.
  auto exact = Heal();
  ASSERT_TRUE(exact);
  exact->Update(0.0);
  // 0.125 is exact in binary, so the three steps reach 0.375 without rounding and the fourth lands
  // on 0.5, clearly past the end at 0.4.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Step(*exact, 0.125));
  EXPECT_FALSE(Step(*exact, 0.125));
  // The first heal's crosses are still held, so this looks at those of both heals.
  for (const CBillboard* b : Held(5))
    if (b->base.colour == 0x005050F0u) {
      EXPECT_TRUE(b->depth_test);
      // It flickers up to between half and all of 200.
      EXPECT_EQ(b->tracks[kTrackAlpha].callback, &tween_float);
      EXPECT_GE(b->tracks[kTrackAlpha].a[0], 100.0f / 255.0f - 1e-3f);
      EXPECT_LE(b->tracks[kTrackAlpha].a[0], 200.0f / 255.0f);
    }
}

TEST_F(SimpleHealAndFlashes, ALongFirstStepMakesBothSparkleWavesAtOnce) {
  auto heal = Heal();
  ASSERT_TRUE(heal);
  heal->Update(0.0);
  // One step to 0.25 passes both 0.1 and 0.2, so the two waves of two are caught up together, and
  // the crosses owed are 0.25 / 0.01 = 25.
  EXPECT_TRUE(Step(*heal, 0.25));
  EXPECT_EQ(Sparkles(), 4u);
  EXPECT_EQ(Crosses(), 25u);
}

TEST_F(SimpleHealAndFlashes, SetParam3ZeroEndsTheHealAtItsNextUpdateAndAnyOtherValueLetsItRun) {
  auto heal = Heal();
  ASSERT_TRUE(heal);
  heal->Update(0.0);
  heal->SetParam3(5);
  EXPECT_TRUE(Step(*heal, 0.05));
  heal->SetParam3(0);
  // Taken after the stop is requested but before the update that acts on it, so any piece made by
  // that last update would show as a difference.
  const std::size_t before = HeldEverywhere();
  EXPECT_FALSE(Step(*heal, 0.05));
  EXPECT_EQ(HeldEverywhere(), before);  // nothing made by the update that ends it
}

TEST_F(SimpleHealAndFlashes, AMovedHealDropsItsNewCrossesAroundTheNewPlace) {
  auto heal = Heal();
  ASSERT_TRUE(heal);
  const D3DXVECTOR3 away(100, 0, 100);
  // Moved before the first update, so no cross belongs to the old place. That lies 99 away in x
  // and 96 in z, far outside the tolerance of 6.
  heal->SetPosition(&away);
  heal->SetPosition(nullptr);  // no position: it stays
  heal->Update(0.0);
  Step(*heal, 0.05);
  for (const CBillboard* b : Held(5)) {
    EXPECT_NEAR(b->base.position.x, 100.0f, 6.0f);
    EXPECT_NEAR(b->base.position.z, 100.0f, 6.0f);
  }
}

TEST_F(SimpleHealAndFlashes, SparksWithoutAColourTakeTheSevenColoursInTurnKeepingTheirAlpha) {
  std::vector<D3DCOLOR> colours;
  // A colour whose RGB is zero asks for the rotation. Eight sparks are one more than the seven
  // colours, so the last must wrap round to the first. The rotation may start at any index, so no
  // particular first colour is expected.
  for (int i = 0; i < 8; ++i) SpawnEnchantSpark(&kHealPoint, 0x64000000u, 1.0f, 1.0f);
  for (const CBillboard* b : Held(5)) colours.push_back(b->base.colour);
  ASSERT_EQ(colours.size(), 8u);
  std::set<D3DCOLOR> distinct(colours.begin(), colours.begin() + 7);
  EXPECT_EQ(distinct.size(), 7u);
  EXPECT_EQ(colours[7], colours[0]);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(colours[i] >> 24, 0x64u);
    EXPECT_TRUE(std::find(std::begin(kEnchantSparkColours), std::end(kEnchantSparkColours), colours[i] & 0xFFFFFFu) !=
                std::end(kEnchantSparkColours));
  }
  // A coloured spark keeps its colour and leaves the rotation where it was.
  const int index = enchant_spark_rotation();
  SpawnEnchantSpark(&kHealPoint, 0x80102030u, 1.0f, 1.0f);
  EXPECT_EQ(enchant_spark_rotation(), index);
  // The newest billboard is taken to be last in the held list.
  EXPECT_EQ(Held(5).back()->base.colour, 0x80102030u);
  // Each is a streak along its flight, facing the camera, upward and outward.
  for (const CBillboard* b : Held(5)) {
    const auto* spark = dynamic_cast<const CPrimitive*>(b);
    ASSERT_NE(spark, nullptr);
    EXPECT_TRUE(spark->orient && spark->face);
    EXPECT_GT(spark->axis.y, 0.0f);
    EXPECT_DOUBLE_EQ(spark->life, 0.4);
  }
}

TEST_F(SimpleHealAndFlashes, TheEnchantmentSparksEveryTwentiethOfASecondAndNeverEndsByItself) {
  efEffect::CEffectEnchant enchant(&kHealPoint, 0x64C86432u, 1.0f);
  EXPECT_FALSE(enchant.flags & CEffect::kRegistered);
  EXPECT_TRUE(enchant.Update(0.0));
  // Twenty steps of 0.05 s cover one second at one spark a step. The colour has a nonzero RGB, so
  // the sparks keep it and can be counted by it.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(Step(enchant, 0.05));
  EXPECT_EQ(Count(0x64C86432u), 20u);
}

TEST_F(SimpleHealAndFlashes, TheCircle18QuadLiesFlatAndGrows) {
  CPrimitive* quad = SpawnCircle18Quad(0x80FFFFFFu, 5, 0.6, &kHealPoint, 1.0f, 3.0f);
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->axis, D3DXVECTOR3(0, 1, 0));
  EXPECT_FALSE(quad->orient || quad->face);
  EXPECT_TRUE(quad->depth_test);
  EXPECT_FLOAT_EQ(quad->tracks[kTrackSize].a[0], 3.0f);
  // Without a position nothing is made, so callers must be ready for a null result.
  EXPECT_EQ(SpawnCircle18Quad(0x80FFFFFFu, 5, 0.6, nullptr, 1.0f, 3.0f), nullptr);
}

TEST_F(SimpleHealAndFlashes, TheStarFlashPopsFivePiecesTheRingLateAndPlaysItsCue) {
  Play(558, kHealPoint, 2.0f);
  const auto pieces = Held(5);
  ASSERT_EQ(pieces.size(), 5u);
  const D3DCOLOR colours[5] = {0xC8FF4646u, 0xC8FF4646u, 0xC8FF4646u, 0x42FF4646u, 0x64FFFFFFu};
  const float peaks[5][2] = {{2.4f, 2.4f}, {0.6f, 2.0f}, {0.6f, 2.0f}, {0.6f, 0.6f}, {1.8f, 1.8f}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(pieces[i]->base.colour, colours[i]) << i;
    EXPECT_FALSE(pieces[i]->depth_test) << i;
    EXPECT_EQ(pieces[i]->tracks[kTrackSize].curve, &ease_sqrt_015_fall) << i;
    EXPECT_FLOAT_EQ(pieces[i]->tracks[kTrackSize].a[0], peaks[i][0]) << i;
    EXPECT_FLOAT_EQ(pieces[i]->tracks[kTrackSize].a[1], peaks[i][1]) << i;
    // The fifth piece waits 0.05 s and then lives 0.9 s, so it is over at 0.95 s, before the
    // others end at 1.0 s.
    EXPECT_DOUBLE_EQ(pieces[i]->age, i == 4 ? -0.05 : 0.0) << i;
    EXPECT_DOUBLE_EQ(pieces[i]->life, i == 4 ? 0.9 : 1.0) << i;
  }
  EXPECT_FALSE(IsSoundCueFree("ef906"));
}

TEST_F(SimpleHealAndFlashes, TheStarFlashSizePopsOutHoldsAndShrinksBack) {
  // The rise follows a square root over the first 0.15: at 0.0375 it is sqrt(0.0375 / 0.15) = 0.5.
  // The fall runs from 0.6 to 1.0 and is halfway down at 0.8.
  const double xs[] = {0.0, 0.0375, 0.15, 0.4, 0.6, 0.8, 1.0};
  const float ys[] = {0.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.5f, 0.0f};
  for (std::size_t i = 0; i < std::size(xs); ++i) EXPECT_NEAR(ease_sqrt_015_fall(xs[i]), ys[i], 1e-5) << xs[i];
}

TEST_F(SimpleHealAndFlashes, TheChargingFlashTakesItsKindsColourAndWhiteForAnyOtherKind) {
  struct row_t {
    int kind;
    D3DCOLOR colour;
  };
  for (const row_t& r : {row_t{0, 0xC8FFFFFFu}, {3, 0x5064FA14u}, {6, 0x64C86432u}, {7, 0xC8FFFFFFu}}) {
    Play(407, kHealPoint, 1.0f, 0, 0, r.kind);
    const auto flashes = Held(5);
    ASSERT_EQ(flashes.size(), 6u) << r.kind;
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(flashes[i]->base.colour, r.colour) << r.kind;
      // Integer division groups the six flashes in pairs, giving ages 0, 0, -0.06, -0.06, -0.12
      // and -0.12.
      EXPECT_NEAR(flashes[i]->age, -0.06 * static_cast<double>(i / 2), 1e-12) << r.kind;
    }
    const auto streaks = Registered<efEffect::CConcentrate>();
    ASSERT_EQ(streaks.size(), 3u) << r.kind;
    // Only the third streak takes the kind's colour; the first two stay white whatever the kind.
    const D3DCOLOR streak_colours[3] = {0x78FFFFFFu, 0x78FFFFFFu, r.colour};
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(streaks[i]->colour, streak_colours[i]);
      EXPECT_FLOAT_EQ(streaks[i]->length, 63.0f);
      EXPECT_FLOAT_EQ(streaks[i]->width, 0.2f);
      EXPECT_DOUBLE_EQ(streaks[i]->duration, 0.15);
      EXPECT_DOUBLE_EQ(streaks[i]->interval, 0.005);
    }
    EXPECT_FALSE(IsSoundCueFree("ef906"));
    EXPECT_FALSE(IsSoundCueFree("ef802"));
    ClearAllEffects();
    // Cues recorded for one kind would otherwise still be marked for the next and satisfy its
    // checks without being played again.
    clear_sound_cue_map();
  }
}

TEST_F(SimpleHealAndFlashes, TheEnchantBurstMakesTwoSparksAndSixOrbRingsRoundThePoint) {
  // The integer parameter carries the bits of a float, so 1.5f is passed by bit_cast; a plain
  // conversion would turn it into the integer 1.
  Play(669, kHealPoint, 2.0f, std::bit_cast<std::uint32_t>(1.5f));
  std::size_t sparks = 0;
  for (const CBillboard* b : Held(5))
    if (dynamic_cast<const CPrimitive*>(b) && (b->base.colour == 0x64C86432u || b->base.colour == 0x64969632u))
      ++sparks;
  EXPECT_EQ(sparks, 2u);
  EXPECT_EQ(Count(0x5AC86432u), 3u);
  EXPECT_EQ(Count(0x3C969632u), 3u);
}

}  // namespace
