// The status clouds: the poison cloud's switch from smoke to bubbles, the blind's ten bursts, the
// bubble cloud's fill, the ball shower's starting alpha, refused requests, and every id run to its end.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/effect_catalogue_19.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue/status_clouds.h"
#include "effect/catalogue_fixture.h"
#include "effect/effect_registry.h"
#include "effect/effect_sound.h"
#include "effect/vertex_mgr.h"

namespace {

// Clouds are either built directly, to set their time and step them by hand, or requested through
// Play and the Spawn functions. An effect's time is written as the end of the frame and Update
// gets the frame's length, so the pair describes the span from time minus length to time. What a
// step made is then counted by layer, with Sprites separating bubbles from other billboards. Drive
// instead runs an effect until it ends and reports when, which lets the tests compare frame rates.
const D3DXVECTOR3 kCloudSpot(2, 0, -1);

class StatusClouds : public effect_fixture::CatalogueEnv {
 protected:
  // Bubbles are CBBSprite billboards, so the cast tells them from smoke puffs even when both lie
  // in the same layer.
  static std::size_t Sprites(int layer) {
    std::size_t n = 0;
    for (CBillboard* b : Held(layer))
      if (dynamic_cast<CBBSprite*>(b)) ++n;
    return n;
  }
};

TEST_F(StatusClouds, APoisonFrameFromHalfASecondToPointSixTwoMakesThreeBubblesAndNoCloud) {
  auto* poison = new efEffect::CBatPoison(kCloudSpot, 0xa032c832u, 0x7832c832u, 5, 1.0f, 0.6f);
  // The frame spans 0.5 to 0.62 s and so begins before the switch at 0.6. Ticks inside it that lie
  // before 0.6 still make bubbles, because the time at the frame's end decides for the whole
  // frame.
  poison->time = 0.62;
  EXPECT_TRUE(poison->Update(0.12));
  EXPECT_EQ(Held(2).size(), 0u) << "the switch is decided by the frame's time";
  ASSERT_EQ(Sprites(5), 3u);
  for (CBillboard* b : Held(5)) {
    EXPECT_EQ(b->base.colour, 0x7832c832u);
    EXPECT_FALSE(b->depth_test);
    EXPECT_GT(b->tracks[kTrackPosition].a[1], b->base.position.y);  // it rises
  }
  delete poison;
}

TEST_F(StatusClouds, APoisonCloudSmokesBeforePointSixAndEndsAtOnePointTwoWhateverTheFrameRate) {
  auto* poison = new efEffect::CBatPoison(kCloudSpot, 0xa032c832u, 0x7832c832u, 5, 1.0f, 0.6f);
  poison->time = 0.1;
  poison->Update(0.1);
  EXPECT_EQ(Held(2).size(), 2u * 3u) << "two clouds of three puffs";
  EXPECT_EQ(Sprites(5), 0u);
  // With frames of 0.25 s the first frame end past 1.2 is 1.25, so the end may come late by less
  // than one frame. The small allowance below 1.2 covers the rounding of summed sixtieths.
  for (double dt : {1.0 / 60.0, 0.25}) {
    auto* p = new efEffect::CBatPoison(kCloudSpot, 0, 0, 2, 1.0f, 0.6f);
    const double ended = Drive(p, dt, 5.0);
    EXPECT_GE(ended, 1.2 - 1e-9) << dt;
    EXPECT_LT(ended, 1.2 + dt) << dt;
  }
  delete poison;
}

TEST_F(StatusClouds, BlindnessBurstsInItsFirstUpdateThenAtMostOnceAFrameTenTimes) {
  auto* blind = new efEffect::CBatBlind(kCloudSpot, 1.0f);
  EXPECT_TRUE(blind->Update(0.0));
  EXPECT_EQ(blind->bursts, 1);
  EXPECT_EQ(Registered<efEffect::CSmoke>().size(), 4u);
  // Five seconds cover about fifty boundaries of 0.1 s, yet the count may rise by one only. A
  // catch-up loop here would spend the remaining bursts in a single frame.
  blind->time = 5.0;
  EXPECT_TRUE(blind->Update(5.0)) << "one burst in a frame that covers many boundaries";
  EXPECT_EQ(blind->bursts, 2);
  delete blind;
  // Both frame lengths are no longer than the 0.1 s between bursts, so no boundary has to share a
  // frame. Longer frames would stretch the run, since ten bursts need ten updates.
  for (double dt : {0.1, 1.0 / 60.0}) {
    auto* b = new efEffect::CBatBlind(kCloudSpot, 1.0f);
    const double ended = Drive(b, dt, 5.0);
    EXPECT_GE(ended, 0.9 - 1e-9) << "ten bursts need nine boundaries after the first, " << dt;
    EXPECT_LT(ended, 0.9 + dt) << dt;
  }
}

TEST_F(StatusClouds, ABubbleCloudOfNoneIsTwoPuffsAndFourSmokesAndOfOneAlsoABubbleAtTheCentre) {
  SpawnBubbleCloud(kCloudSpot, 0xa0c86496u, 3.0f, 0);
  EXPECT_EQ(Sprites(5), 0u);
  EXPECT_EQ(Held(2).size(), 2u);
  const auto smokes = Registered<efEffect::CSmoke>();
  ASSERT_EQ(smokes.size(), 4u);
  for (const efEffect::CSmoke* s : smokes) EXPECT_DOUBLE_EQ(s->time, 0.4);
  // At size 3 the first smoke spreads to 1.8, which is 0.6 of the size, and the last one sits 0.75
  // up, a quarter of it.
  EXPECT_FLOAT_EQ(smokes[0]->end_radius, 1.8f);
  EXPECT_FLOAT_EQ(smokes[3]->position.y, 0.75f);
  ClearAllEffects();
  SpawnBubbleCloud(kCloudSpot, 0xa0c86496u, 3.0f, 1);
  ASSERT_EQ(Sprites(5), 1u);
  const CBillboard* b = Held(5).front();
  EXPECT_FLOAT_EQ(b->base.position.x, kCloudSpot.x);
  EXPECT_FLOAT_EQ(b->base.position.z, kCloudSpot.z);
}

TEST_F(StatusClouds, TheBallShowerStartsAtATruncatedSixTenthsOfTheAlpha) {
  struct row_t {
    std::uint32_t colour;
    std::uint32_t start_alpha;
  };
  // The alpha 0x78 is 120 and gives 72, and 255 gives 153. The row with alpha 1 shows the
  // truncation: 0.6 becomes 0, where rounding would give 1.
  for (const row_t& r : {row_t{0x7832c832u, 72u}, {0x0132c832u, 0u}, {0xff32c832u, 153u}}) {
    SpawnBallShower(kCloudSpot, r.colour, 2.0f, 0.5);
    const auto balls = Held(5);
    ASSERT_EQ(balls.size(), 30u);
    for (std::size_t i = 0; i < balls.size(); ++i) {
      EXPECT_EQ(balls[i]->base.colour >> 24, r.start_alpha);
      EXPECT_EQ(balls[i]->base.colour & 0xFFFFFFu, r.colour & 0xFFFFFFu);
      // The delay passed in comes first and each ball adds 0.01 s, so the last of the thirty waits
      // 0.79 s.
      EXPECT_NEAR(balls[i]->age, -(0.5 + 0.01 * static_cast<double>(i)), 1e-9);
      // The colour track ends at the full requested alpha as a fraction, 120 / 255 for the first
      // row, so a ball grows denser from its reduced start.
      EXPECT_FLOAT_EQ(balls[i]->tracks[kTrackColour].a[3], static_cast<float>(r.colour >> 24) / 255.0f);
    }
    ClearAllEffects();
  }
}

TEST_F(StatusClouds, TheDarkSpiralsPoisonCloudsWaitForTheSpiral) {
  Play(94, kCloudSpot, 3.0f);
  const auto clouds = Registered<efEffect::CBatPoison>();
  ASSERT_EQ(clouds.size(), 2u);
  for (const efEffect::CBatPoison* c : clouds) {
    // Starting at a negative time makes the cloud wait 0.9 s before its own clock reaches zero.
    EXPECT_DOUBLE_EQ(c->time, -0.9);
    EXPECT_FLOAT_EQ(c->size, 1.0f);
  }
  EXPECT_EQ(clouds[0]->bubble_layer, 2);
  EXPECT_EQ(clouds[1]->bubble_layer, 5);
  EXPECT_FALSE(IsSoundCueFree("ef077c"));
}

TEST_F(StatusClouds, ARequestThatIsNotFiniteLogsItsIdAndMakesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int id : {29, 30, 31, 32, 34, 37, 94, 363, 364, 365, 395, 397, 581}) {
    texture_test::LogRecorder log;
    Play(id, D3DXVECTOR3(nan, 0, 0));
    Play(id, kCloudSpot, std::numeric_limits<float>::infinity());
    EXPECT_NE(log.text().find("effect " + std::to_string(id) + ":"), std::string::npos) << id;
    EXPECT_EQ(HeldEverywhere(), 0u) << id;
    // Only the vertex managers that serve the layers may be registered here; a cloud or smoke in
    // the table would mean that the request got past the check.
    for (CEffect* e : sorvane::effect::registry().table)
      if (e) {
        EXPECT_NE(dynamic_cast<CVertexMgr*>(e), nullptr) << id;
      }
    ClearAllEffects();
  }
}

TEST_F(StatusClouds, EveryIdRunsToItsEndAndLeavesNothingBehind) {
  const double step = 1.0 / 30.0;
  for (int id : {29, 30, 31, 32, 33, 34, 37, 92, 94, 360, 361, 362, 363, 364, 365, 395, 397, 581}) {
    EXPECT_EQ(Play(id, kCloudSpot, 1.5f), nullptr) << id;
    UpdateAllEffects(0.0);
    // These 180 frames make six seconds, which has to outlast the longest id together with its
    // delayed pieces.
    for (int frame = 0; frame < 30 * 6; ++frame) UpdateAllEffects(step);
    ExpectNothingLeft(id);
    // Whatever an id did leave is dropped here, so that it is not reported again under the next
    // id.
    ClearAllEffects();
  }
}

}  // namespace
