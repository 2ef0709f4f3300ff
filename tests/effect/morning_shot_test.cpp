// The morning shot: the pan falling alone for half a second, the landing's flashes, bursts and cues,
// the second burst and the end at 0.62 s, all in one long frame too.
#include <gtest/gtest.h>

#include <limits>

#include "effect/catalogue/morning_shot.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_sound.h"

namespace {

// Plays effect 95 and advances the shot's clock by hand, with no update of the other effects, so
// the count of held things grows only when the shot itself makes something. Update reads the
// shot's time, which therefore has to be moved forward before each call. The tests compare counts
// before and after the landing at 0.5 s and the end at 0.62 s.
const D3DXVECTOR3 kPanPoint(0, 1, 4);

class MorningShot : public effect_fixture::CatalogueEnv {
 protected:
  // The helper returns a value, so it can only use EXPECT: gtest's ASSERT macros need a void
  // function. Callers check the pointer for null themselves.
  static efEffect::CMorningShot* Shot() {
    EXPECT_EQ(Play(95, kPanPoint), nullptr);
    return Only<efEffect::CMorningShot>();
  }
};

TEST_F(MorningShot, OnlyThePanFallsForHalfASecondThenItLandsBurstsTwiceAndEndsAt062) {
  efEffect::CMorningShot* shot = Shot();
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(Held(0).size(), 1u);
  const CBillboard& pan = *Held(0)[0];
  EXPECT_FLOAT_EQ(pan.base.position.y, kPanPoint.y + 40.0f);
  EXPECT_FLOAT_EQ(pan.base.size.x, 3.0f);
  EXPECT_DOUBLE_EQ(pan.life, 0.5);
  EXPECT_TRUE(pan.depth_test);
  // The track's A value is where the fall ends: from y 41 down to the struck point at y 1.
  EXPECT_FLOAT_EQ(pan.tracks[kTrackPosition].a[1], kPanPoint.y);
  EXPECT_TRUE(shot->Update(0.0));
  // 24 steps of 0.02 s reach 0.48 s, the last tick before the landing.
  for (int i = 0; i < 24; ++i) {
    shot->time += 0.02;
    EXPECT_TRUE(shot->Update(0.02));
  }
  EXPECT_EQ(HeldEverywhere(), 1u);
  EXPECT_TRUE(IsSoundCueFree("sb005"));
  // Emptied here so that the cues checked next must come from the landing tick.
  clear_sound_cue_map();
  shot->time += 0.02;
  EXPECT_TRUE(shot->Update(0.02));
  const std::size_t landed = HeldEverywhere();
  EXPECT_GT(landed, 1u);
  for (const char* cue : {"sb005", "sb001", "sb000", "sb006", "ef909", "ef044", "ef703"})
    EXPECT_FALSE(IsSoundCueFree(cue)) << cue;
  // These five steps run up to 0.60 s and must add nothing; the sixth reaches 0.62 s, makes the
  // second burst and ends the shot.
  for (int i = 0; i < 5; ++i) {
    shot->time += 0.02;
    EXPECT_TRUE(shot->Update(0.02));
  }
  EXPECT_EQ(HeldEverywhere(), landed);
  shot->time += 0.02;
  EXPECT_FALSE(shot->Update(0.02));
  EXPECT_GT(HeldEverywhere(), landed);
  delete shot;
}

TEST_F(MorningShot, OneFramePast062MakesTheFlashesBothBurstsAndTheCuesAndEnds) {
  efEffect::CMorningShot* shot = Shot();
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(shot->Update(0.0));
  // A single jump crosses both moments, so Update has to catch up on the landing and on the second
  // burst in the same call.
  shot->time = 0.63;
  EXPECT_FALSE(shot->Update(0.63));
  // Five flashes, two bursts of 16 sparks, two flashes and 2 + 2 rings each, 12 streaks each.
  std::size_t flashes = 0;
  for (const CBillboard* b : Held(5))
    if (b->base.colour == 0x50644BC8u || b->base.colour == 0x50FFFFFFu) ++flashes;
  EXPECT_EQ(flashes, 5u);
  EXPECT_FALSE(IsSoundCueFree("ef703"));
  delete shot;
}

TEST_F(MorningShot, AStruckPointThatIsNotANumberDropsNoPan) {
  EXPECT_EQ(Play(95, D3DXVECTOR3(std::numeric_limits<float>::quiet_NaN(), 0, 0)), nullptr);
  EXPECT_TRUE(Registered<efEffect::CMorningShot>().empty());
  EXPECT_EQ(HeldEverywhere(), 0u);
}

}  // namespace
