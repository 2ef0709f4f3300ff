// Strikes, ring columns, hits and bubbles drawn on the gl backend through the effect layers, with the
// shared random stream seeded and a fixed frame step: the seventh-skill strike of id 554 as its ring
// train runs out, the crown of ring columns of 236 at six tenths, the blue hit stamp of 14 at a tenth,
// the rune circles and showers of 9 at half a second and the bubble burst of 287 at two tenths. Each
// picture is a golden; none shows a piece of the catalogue still pending.
#include <algorithm>
#include <cmath>

#include "render/effect_scene_render_support.h"

namespace texture_test {
namespace {

// A band of light fading toward both edges of v, streaked along u, 32 × 32, tiling in u.
Rgba StrikeBand(int x, int y) {
  const double across = 1.0 - std::fabs(y - 15.5) / 16.0;
  const double streak = 0.6 + 0.4 * std::cos(x * 3.14159265 / 8.0);
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * across * streak)};
}

// A bubble: a thin bright rim with a spot of light, 32 × 32 (also the four cells of the animated one).
Rgba StrikeBubble(int x, int y) {
  const double d = std::hypot((x % 16) - 7.5, (y % 16) - 7.5) / 8.0;
  const double rim = std::max(0.0, 1.0 - std::fabs(d - 0.8) * 6.0);
  const double spot = std::max(0.0, 1.0 - std::hypot((x % 16) - 5.0, (y % 16) - 5.0) / 2.5);
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * std::min(1.0, rim + spot))};
}

class EffectStrikesAndHitsRenderTest : public EffectSceneRenderTest {
 protected:
  void SetUp() override {
    EffectSceneRenderTest::SetUp();
    if (HasFatalFailure()) return;
    WritePictures({"ball_02", "ball_03", "explo_00", "shine_00", "hit1", "hit2", "spark_ball", "smoke", "smoke_00",
                   "stone_01", "cross_01"},
                  EffectSceneGlow);
    WritePictures({"circle_01", "circle_04", "circle_11", "circle_18", "circle_30", "s_ring0"}, EffectSceneRing);
    WritePictures({"effect06", "effect09"}, StrikeBand);
    // The burst's bubbles are named "Bubble_add": the picture is found whatever its case.
    WritePictures({"bubble_00", "bubble_add"}, StrikeBubble);
    StartScene({29, 31, 37, 41}, D3DXVECTOR3(0, 14, -40), D3DXVECTOR3(0, 4, 0));
  }
};

TEST_F(EffectStrikesAndHitsRenderTest, TheSeventhSkillStrikeOf554AtFifteenHundredths) {
  // Facing a quarter turn: the strike runs toward +x.
  Play(554, D3DXVECTOR3(-8, 4, 0), 2.5f, 0.0f, 1.5707964f);
  RunTo(0.15);
  DrawLayers();
  ExpectGolden("effect_strike_554.png");
}

TEST_F(EffectStrikesAndHitsRenderTest, TheCrownOfRingColumnsOf236AtSixTenths) {
  Play(236, D3DXVECTOR3(0, 0, 0), 6.0f);
  RunTo(0.6);
  DrawLayers();
  ExpectGolden("effect_ring_columns_236.png");
}

TEST_F(EffectStrikesAndHitsRenderTest, TheBlueHitStampOf14AtATenth) {
  Play(14, D3DXVECTOR3(0, 5, 0), 5.0f, 0.6f);
  RunTo(0.1);
  DrawLayers();
  ExpectGolden("effect_hit_stamp_14.png");
}

TEST_F(EffectStrikesAndHitsRenderTest, TheRuneCirclesAndShowersOf9AtHalfASecond) {
  Play(9, D3DXVECTOR3(0, 0, 0), 3.0f);
  RunTo(0.5);
  DrawLayers();
  ExpectGolden("effect_rune_showers_9.png");
}

TEST_F(EffectStrikesAndHitsRenderTest, TheBubbleBurstOf287AtTwoTenths) {
  Play(287, D3DXVECTOR3(0, 5, 0), 5.0f);
  RunTo(0.2);
  DrawLayers();
  ExpectGolden("effect_bubble_burst_287.png");
}

}  // namespace
}  // namespace texture_test
