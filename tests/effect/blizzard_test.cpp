// The blizzard: its streaks and flakes per frame at two frame rates, the blizzards, circles and cues
// of the placing ids, and id 100's blizzard that ends with its life and fades its circle.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/blizzard.h"
#include "effect/catalogue/effect_catalogue_17.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_sound.h"

namespace {

const D3DXVECTOR3 kBlizzardPoint(0, 1, 3);

// Tells the particles apart by how they are set up, since streaks, flakes and circles all lie on
// layer 5 as billboards.
class Blizzard : public effect_fixture::CatalogueEnv {
 protected:
  struct counts_t {
    std::size_t streaks = 0, flakes = 0, circles = 0;
  };
  // The particles held on layer 5 by kind: the flakes swing out and back, the circles are bluish.
  static counts_t Count() {
    counts_t n;
    for (CBillboard* b : Held(5)) {
      // The colour has to be tested first: a circle that does not have the flakes' curve would
      // otherwise be counted as a streak.
      if (b->base.colour == 0x786464C8u)
        ++n.circles;
      else if (b->tracks[kTrackPosition].curve == ease_sin_half)
        ++n.flakes;
      else
        ++n.streaks;
    }
    return n;
  }
};

TEST_F(Blizzard, StreaksAndFlakesFollowTheHundredthsOfASecondAndTheFirstUpdateMakesNone) {
  struct row_t {
    double dt;
    int frames;
    double streaks, flakes;  // a frame, on average
  };
  // Both rows cover one second and come to the same totals, 400 streaks and 100 flakes, or four
  // and one for each hundredth of a second. At 60 frames that is 6.67 streaks a frame, at 20
  // frames 20. A count tied to frames would differ between the rows.
  for (const row_t& r : {row_t{1.0 / 60.0, 60, 400.0 / 60.0, 100.0 / 60.0}, {0.05, 20, 20.0, 5.0}}) {
    auto* blizzard = new efEffect::CBlizzard(kBlizzardPoint, true, true, 3.0, 0.0, 8.0f, 12.0f);
    EXPECT_EQ(blizzard->layer, 16);
    EXPECT_TRUE(blizzard->Update(0.0));
    EXPECT_EQ(Held(5).size(), 0u);
    for (int f = 0; f < r.frames; ++f) Step(*blizzard, r.dt);
    const counts_t n = Count();
    // A frame of 1/60 s is not a whole number of hundredths, so single frames vary and only the
    // average is compared. 0.07 a frame allows about four particles over 60 frames.
    EXPECT_NEAR(static_cast<double>(n.streaks) / r.frames, r.streaks, 0.07) << r.dt;
    EXPECT_NEAR(static_cast<double>(n.flakes) / r.frames, r.flakes, 0.07) << r.dt;
    EXPECT_EQ(n.circles, 0u);
    ClearAllEffects();
  }
}

TEST_F(Blizzard, TheTwoAndFourBlizzardsOfTheirIdsWithCirclesAndCuesOrWithoutBoth) {
  struct row_t {
    int id;
    std::size_t blizzards, circles;
    bool cues, gust;
  };
  for (const row_t& r :
       {row_t{663, 2, 2, true, false}, {679, 2, 0, false, false}, {664, 4, 4, true, true}, {680, 4, 0, false, false}}) {
    // Cues taken by the row before would otherwise look like cues of this one, above all in the
    // two rows that must play none.
    clear_sound_cue_map();
    EXPECT_EQ(Play(r.id, kBlizzardPoint, 0.5f), nullptr);
    const auto blizzards = Registered<efEffect::CBlizzard>();
    ASSERT_EQ(blizzards.size(), r.blizzards) << r.id;
    // Scale 0.5 halves the full size of 8 to 4 and the spread of 12 to 6. The last blizzard is
    // wider by 1.3: 7.8 where there are two, 10.725 where there are four.
    EXPECT_FLOAT_EQ(blizzards[0]->size, 4.0f);
    EXPECT_FLOAT_EQ(blizzards[0]->spread, 6.0f);
    EXPECT_FLOAT_EQ(blizzards.back()->spread, (r.blizzards == 4 ? 8.25f : 6.0f) * 1.3f);
    for (const efEffect::CBlizzard* b : blizzards) {
      // Unlike the blizzard of id 100, these carry no screen area, and their life is a fixed 3
      // seconds.
      EXPECT_EQ(b->area, nullptr);
      EXPECT_DOUBLE_EQ(b->life, 3.0);
    }
    const counts_t n = Count();
    EXPECT_EQ(n.circles, r.circles) << r.id;
    if (r.circles > 0) {
      // The first circle grows to 8·s.
      const CBillboard* circle = Held(5).front();
      EXPECT_EQ(circle->base.colour, 0x786464C8u);
      EXPECT_FLOAT_EQ(circle->tracks[kTrackSize].a[0], 4.0f);
      EXPECT_FALSE(circle->depth_test);
    }
    // A cue that has been played is no longer free, so the expectation is the row's flag turned
    // round.
    EXPECT_EQ(IsSoundCueFree("ef117c"), !r.cues) << r.id;
    EXPECT_EQ(IsSoundCueFree("ef075"), !r.gust) << r.id;
    ClearAllEffects();
  }
}

TEST_F(Blizzard, Id100EndsWithItsLifeAfterItsFirstUpdateAndItsCircleFadesTheLastHalfSecond) {
  EffectCommand c;
  c.id = 100;
  c.position = kBlizzardPoint;
  c.scale = 2.0f;
  // The life of 2.5 seconds goes in as the bits of a float, since the field holds a whole number.
  c.number = std::bit_cast<std::uint32_t>(2.5f);
  CEffect* made = CreateEffectFromCommand(c);
  auto* blizzard = dynamic_cast<efEffect::CBlizzard*>(made);
  ASSERT_NE(blizzard, nullptr);
  // Not registered, so no update pass runs it: the test steps it and deletes it at the end.
  EXPECT_FALSE(blizzard->flags & CEffect::kRegistered);
  EXPECT_EQ(blizzard->layer, 5);
  // The blizzard stands one unit lower in z than the point asked for, (0, 1, 2) for (0, 1, 3).
  EXPECT_EQ(blizzard->position, kBlizzardPoint - D3DXVECTOR3(0, 0, 1));
  ASSERT_NE(blizzard->area, nullptr);
  const auto held = Held(5);
  ASSERT_EQ(held.size(), 1u);
  const CBillboard* circle = held.front();
  EXPECT_DOUBLE_EQ(circle->life, 2.5);
  // An attack end of 0 means no fade-in, so the circle shows at full strength from the start.
  EXPECT_FLOAT_EQ(circle->tracks[kTrackAlpha].a[0], 0.0f);
  EXPECT_FLOAT_EQ(circle->tracks[kTrackAlpha].b[0], 0.8f);  // 0.8 of 2.5 s: the last half second
  blizzard->Update(0.0);
  std::vector<float> rects;
  blizzard->AddScreenRects(&rects);
  // Four floats make up one rectangle, that of the blizzard's own screen area.
  EXPECT_EQ(rects.size(), 4u);
  // 0.125 is exact in binary, so twenty steps reach 2.5 without rounding. The loop ends on the
  // step where the time equals the life, which the exact comparison below relies on.
  while (Step(*blizzard, 0.125)) {
  }
  EXPECT_DOUBLE_EQ(blizzard->time, 2.5);
  delete blizzard;
}

}  // namespace
