// The thunder beam, the thunder bomb and the planet thunder spark: the spiral's points one per tick
// at the tick's own time and none past its end in that update, the bolts and balls per burst; the
// bomb's orange first two sparks of an update and its life; the planet spark's beams a fifth of a
// second apart (one a frame at most), its bombs and explosions at 1.4 s and its end at 3.2 s.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effect/billboard_kinds.h"
#include "effect/catalogue/smoke_and_explosions.h"
#include "effect/catalogue/thunder_beam_bomb_and_planet_spark.h"
#include "effect/catalogue_fixture.h"
#include "effect/lightning.h"

namespace {

const D3DXVECTOR3 kCentre(2, 1, -3);

class ThunderBeamBombAndPlanetSpark : public effect_fixture::CatalogueEnv {
 protected:
  static bool Step(CEffect& e, double dt) {
    e.time += dt;
    return e.Update(dt);
  }
  static void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
  }
};

TEST_F(ThunderBeamBombAndPlanetSpark, ALongUpdateAddsASpiralPointPerTickAndStopsAtTheSpiralsEnd) {
  auto* beam = new efEffect::CThunderBeam(kCentre, 0.0f, true, true, 0.2, 0.5f, 10.0f);
  ASSERT_TRUE(beam->trails[0] && beam->trails[1]);
  EXPECT_TRUE(Registered<CEffectBeam>().empty());  // the trails are the beam's own
  EXPECT_TRUE(beam->Update(0.0));
  EXPECT_EQ(beam->trails[0]->newest, -1);
  // Ticks at 0, 0.03, ..., 0.15: six points at a sixth of the way each.
  EXPECT_TRUE(Step(*beam, 0.2));
  ASSERT_EQ(beam->trails[0]->newest, 5);
  ASSERT_EQ(beam->trails[1]->newest, 5);
  const float theta = 3.14159265f / 2.0f - 0.9f * 3.14159265f;  // at g 0.3
  const D3DXVECTOR3 s(3.0f * std::cos(theta), 0.0f, 3.0f * std::sin(theta));
  ExpectNear(beam->trails[0]->points[0], kCentre);
  ExpectNear(beam->trails[0]->points[2], kCentre + s);
  ExpectNear(beam->trails[1]->points[2], kCentre - s);
  // Bursts at 0, 0.06 and 0.12: four bolts and five pairs of balls each, the bolts without a picture.
  const auto volts = Registered<CLightningVolt>();
  EXPECT_EQ(volts.size(), 12u);
  for (const CLightningVolt* v : volts) {
    EXPECT_EQ(v->texture, nullptr);
    EXPECT_FALSE(v->depth_test);
    EXPECT_TRUE(v->pinched_ends);
    EXPECT_DOUBLE_EQ(v->life, 0.7);
    EXPECT_GE(v->segment_count, 4);
    EXPECT_LE(v->segment_count, 7);
  }
  const auto balls = Held(5);
  EXPECT_EQ(balls.size(), 30u);
  for (const CBillboard* b : balls) EXPECT_EQ(b->base.colour, 0xFF6464C8u);
  // The next update's first tick (0.2) reaches the end: one point there, none after it.
  Step(*beam, 0.2);
  ASSERT_EQ(beam->trails[0]->newest, 6);
  // One and a half turns end straight toward −z.
  ExpectNear(beam->trails[0]->points[6], kCentre + D3DXVECTOR3(0, 0, -10));
  ExpectNear(beam->trails[1]->points[6], kCentre + D3DXVECTOR3(0, 0, 10));
  EXPECT_GT(Drive(beam, 0.05, 5.0), 0.0);
}

TEST_F(ThunderBeamBombAndPlanetSpark, TheBombsFirstTwoSparksOfAnUpdateAreOrangeTheRestYellowAndItLivesSevenTenths) {
  auto* bomb = new efEffect::CThunderBomb(kCentre, 0, 2.0f);
  EXPECT_TRUE(bomb->Update(0.0));
  EXPECT_TRUE(Held(5).empty());
  EXPECT_TRUE(Step(*bomb, 0.0625));
  const auto sparks = Held(5);
  ASSERT_GE(sparks.size(), 12u);
  for (std::size_t i = 0; i < sparks.size(); ++i) {
    EXPECT_EQ(sparks[i]->base.colour & 0xFFFFFFu, i < 2 ? 0xC85032u : 0x969632u) << i;
    EXPECT_FALSE(sparks[i]->depth_test);
    // Sizes (1 + u)·s, halved for the even ticks.
    const float size = sparks[i]->base.size.x;
    if (i % 2 == 0) {
      EXPECT_GE(size, 1.0f);
      EXPECT_LT(size, 2.0f);
    } else {
      EXPECT_GE(size, 2.0f);
      EXPECT_LT(size, 4.0f);
    }
  }
  // Arcs every 0.02 s, outward runs on about half the ticks of 0.01 s.
  EXPECT_GE(Registered<CLightningRun>().size(), 3u);
  const double ended = Drive(bomb, 0.05, 5.0);
  EXPECT_NEAR(ended, 0.7, 0.05 + 1e-9);
}

TEST_F(ThunderBeamBombAndPlanetSpark,
       Id105PutsFourBeamsAFifthOfASecondApartThenBombsAtOnePointFourAndEndsAtThreePointTwo) {
  app_->look_at = D3DXVECTOR3(4, 2, 50);
  CEffect* made = Play(105, D3DXVECTOR3(7, 9, 5));
  auto* spark = dynamic_cast<efEffect::CPlanetThunderSpark*>(made);
  ASSERT_NE(spark, nullptr);
  EXPECT_FALSE(spark->flags & CEffect::kRegistered);  // its caller drives it
  ExpectNear(spark->centre, D3DXVECTOR3(4, 2, 4));
  EXPECT_EQ(Registered<efEffect::CThunderBeam>().size(), 1u);
  EXPECT_TRUE(spark->Update(0.0));
  std::vector<double> beams_at, bombs_at;
  std::size_t beams = 1, bombs = 0;
  bool running = true;
  while (running) {
    running = Step(*spark, 0.05);
    if (Registered<efEffect::CThunderBeam>().size() > beams) {
      beams = Registered<efEffect::CThunderBeam>().size();
      beams_at.push_back(spark->time);
    }
    if (Registered<efEffect::CThunderBomb>().size() > bombs) {
      bombs = Registered<efEffect::CThunderBomb>().size();
      bombs_at.push_back(spark->time);
    }
  }
  ASSERT_EQ(beams_at.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(beams_at[i], 0.2 * static_cast<double>(i + 1), 0.05 + 1e-9);
  EXPECT_EQ(bombs, 2u);
  ASSERT_EQ(bombs_at.size(), 1u);
  EXPECT_NEAR(bombs_at[0], 1.4, 0.05 + 1e-9);
  EXPECT_EQ(Registered<efEffect::CExplode>().size(), 2u);
  EXPECT_NEAR(spark->time, 3.2, 0.05 + 1e-9);
  std::vector<float> rects;
  spark->AddScreenRects(&rects);
  EXPECT_EQ(rects.size(), 4u);
  delete spark;
}

TEST_F(ThunderBeamBombAndPlanetSpark, AfterAStallThePlanetSparksBeamsComeOneAFrame) {
  auto* spark = new efEffect::CPlanetThunderSpark(kCentre, 0, 0.0);
  EXPECT_TRUE(spark->Update(0.0));
  const std::size_t counts[] = {2, 3, 4, 4};
  EXPECT_TRUE(Step(*spark, 1.0));  // five ticks of 0.2 s: one beam
  EXPECT_EQ(Registered<efEffect::CThunderBeam>().size(), counts[0]);
  for (int i = 1; i < 4; ++i) {
    Step(*spark, 0.25);
    EXPECT_EQ(Registered<efEffect::CThunderBeam>().size(), counts[i]) << i;
  }
  delete spark;
  // A clock started past the end ends at the first update rather than never.
  auto* late = new efEffect::CPlanetThunderSpark(kCentre, 0, 5.0);
  EXPECT_FALSE(late->Update(0.0));
  delete late;
}

}  // namespace
