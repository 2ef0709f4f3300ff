// Trail beams: the point window, texture coordinates along the trail, widths by age, heads drawn at the
// newest point, and the end of a beam.
#include <gtest/gtest.h>

#include <cmath>

#include "effect/draw_recorder.h"
#include "effect/effect_beam.h"

namespace {

// The recorded draws let these tests read the trail's vertices back in pixels, where one unit is
// 32 pixels. Most tests set ages or time by hand, so that widths and fades do not depend on
// earlier updates.
class BeamEnv : public effect_fixture::RecordingEffectEnv {};

TEST_F(BeamEnv, TheHundredAndThirtiethPointDropsTheOldest) {
  auto* beam = new CEffectBeam(0xFFFFFFFFu, false, 1.0, 1.0f, 0.0f);
  // The window holds 129 points, indexes 0 to 128. The 130th shifts the others down by one, so x =
  // 0 is lost and x = 1 becomes the first. newest is an index, not a count, and is −1 while the
  // beam is empty.
  for (int i = 0; i < 130; ++i) beam->AddPoint({static_cast<float>(i), 0, 0});
  EXPECT_EQ(beam->newest, 128);
  EXPECT_EQ(beam->points[0].x, 1.0f);
  EXPECT_EQ(beam->points[128].x, 129.0f);
  // v keeps growing by 1/(2·width) per unit.
  EXPECT_FLOAT_EQ(beam->texture_v[128] - beam->texture_v[127], 0.5f);
  delete beam;
}

TEST_F(BeamEnv, TwoPointsThreeApartWithWidthOneAndAHalfGiveVZeroAndOne) {
  auto* beam = new CEffectBeam(0xFFFFFFFFu, false, 1.0, 1.5f, 0.0f);
  beam->SetHeadPoint({9, 9, 9});  // nothing while empty
  EXPECT_EQ(beam->newest, -1);
  beam->AddPoint({0, 0, 0});
  beam->AddPoint({0, 3, 0});
  EXPECT_FLOAT_EQ(beam->texture_v[0], 0.0f);
  // v is the distance over twice the width: 3 / (2 × 1.5) = 1.
  EXPECT_FLOAT_EQ(beam->texture_v[1], 1.0f);
  // Moves the newest point instead of adding one, and its v follows: 6 / 3 = 2.
  beam->SetHeadPoint({0, 6, 0});
  EXPECT_FLOAT_EQ(beam->texture_v[1], 2.0f);
  delete beam;
}

TEST_F(BeamEnv, APointAtHalfItsLifeIsHalfAsWideAndAtItsLifeZeroWide) {
  auto* beam = new CEffectBeam(0xFF808080u, false, 1.0, 0.05f, 0.0f);
  beam->AddPoint({-0.5f, 0, 0.5f});
  beam->AddPoint({0, 0, 0.5f});
  beam->AddPoint({0.5f, 0, 0.5f});
  beam->ages = {};
  beam->ages[0] = 1.0;
  beam->ages[1] = 0.5;
  ASSERT_TRUE(beam->Draw());
  ASSERT_EQ(draws.size(), 1u);
  // Each point gives two vertices, 2i and 2i + 1, one on either side of the trail. The trail runs
  // along x, so its width lies in y.
  auto half_width = [&](std::size_t i) {
    return std::fabs(draws[0].vertex<ScreenVertex>(2 * i).y - draws[0].vertex<ScreenVertex>(2 * i + 1).y) / 2.0f;
  };
  EXPECT_FLOAT_EQ(half_width(0), 0.0f);
  EXPECT_NEAR(half_width(1), 0.8f, 1e-4f);  // 0.05 × 32 pixels × ½
  EXPECT_NEAR(half_width(2), 1.6f, 1e-4f);
  EXPECT_EQ(draws[0].vertex<ScreenVertex>(0).diffuse, 0xFF808080u);
  delete beam;
}

TEST_F(BeamEnv, FadeModeKeepsTheWidthAndFadesTheAlpha) {
  auto* beam = new CEffectBeam(0xC8808080u, true, 1.0, 0.05f, 0.0f);
  beam->AddPoint({-0.5f, 0, 0.5f});
  beam->AddPoint({0.5f, 0, 0.5f});
  beam->time = 2.0;  // past the point life: 1 − a/L
  beam->ages[0] = 0.9;
  beam->ages[1] = 0.25;
  ASSERT_TRUE(beam->Draw());
  ASSERT_EQ(draws.size(), 1u);
  // Vertex 0 belongs to the first point: 1 − 0.9 = 0.1, doubled to 0.2, times the alpha 200 is 40.
  // Vertex 2 is the second point's.
  EXPECT_EQ(draws[0].vertex<ScreenVertex>(0).diffuse >> 24, 40u);   // 200 × 2·0.1
  EXPECT_EQ(draws[0].vertex<ScreenVertex>(2).diffuse >> 24, 200u);  // 2·0.75 capped at 1
  EXPECT_NEAR(std::fabs(draws[0].vertex<ScreenVertex>(0).y - draws[0].vertex<ScreenVertex>(1).y), 3.2f, 1e-4f);
  delete beam;
}

TEST_F(BeamEnv, OnePointDrawsOnlyTheHeadsAtTheNewestPointAgainSmallerInModulate4x) {
  auto* beam = new CEffectBeam(0xFFFFFFFFu, false, 1.0, 0.05f, 0.0f);
  BillboardDesc d;
  // Placed far from the beam's point on purpose, so that the drawn position shows whether the head
  // was moved to the newest point.
  InitBillboardDesc(&d, {5, 5, 5}, {0.1f, 0.1f}, 0xFFFFFFFFu, BillboardRect{}, 0.0f);
  beam->heads.push_back(new CBillboard(1.0, d, 5));
  beam->AddPoint({0, 0, 0.5f});
  ASSERT_TRUE(beam->Draw());
  // A single point makes no strip, so both draws are the head's.
  ASSERT_EQ(draws.size(), 2u);
  const auto first = draws[0].vertex<ScreenVertex>(0), second = draws[1].vertex<ScreenVertex>(0);
  EXPECT_NEAR(first.x, 32.0f - 3.2f, 1e-3f);  // at the newest point, half-extent 0.1 × 32
  // The second pass is three quarters as large, 3.2 × 0.75 = 2.4 pixels. The head's size and the
  // device's colour operation are back at their former values afterwards.
  EXPECT_NEAR(second.x, 32.0f - 2.4f, 1e-3f);
  EXPECT_FLOAT_EQ(beam->heads[0]->current.size.x, 0.1f);
  EXPECT_NE(draws[0].colour_op, static_cast<DWORD>(D3DTOP_MODULATE4X));
  EXPECT_EQ(draws[1].colour_op, static_cast<DWORD>(D3DTOP_MODULATE4X));
  DWORD op = 0;
  device()->GetTextureStageState(0, D3DTSS_COLOROP, &op);
  EXPECT_EQ(op, draws[0].colour_op);
  delete beam;
}

TEST_F(BeamEnv, ABeamEndsWhenEveryPointExpiredAndNoHeadIsLeft) {
  auto* beam = new CEffectBeam(0xFFFFFFFFu, false, 0.5, 0.05f, 1.0f);
  beam->AddPoint({0, 0, 0});
  beam->AddPoint({1, 0, 0});
  EXPECT_TRUE(beam->Update(0.3));
  EXPECT_FLOAT_EQ(beam->texture_v[0], 0.3f);  // the texture scrolls with age
  // Both points are now 0.6 s old with a life of 0.5 s, yet the beam still runs; only the
  // following update reports the end.
  EXPECT_TRUE(beam->Update(0.3));
  EXPECT_FALSE(beam->all_expired);
  EXPECT_FALSE(beam->Update(0.3));
  EXPECT_TRUE(beam->all_expired);
  // A head still alive keeps it.
  BillboardDesc d;
  InitBillboardDesc(&d, {0, 0, 0}, {0.1f, 0.1f}, 0xFFFFFFFFu, BillboardRect{}, 0.0f);
  beam->heads.push_back(new CBillboard(1.0, d, 5));
  // The points are all expired, so the head alone decides: at 0.5 of its 1.0 s it keeps the beam,
  // at 1.5 it is removed and the beam ends.
  beam->time = 0.5;
  EXPECT_TRUE(beam->Update(0.1));
  beam->time = 1.5;
  EXPECT_FALSE(beam->Update(0.1));
  EXPECT_TRUE(beam->heads.empty());
  delete beam;
}

}  // namespace
