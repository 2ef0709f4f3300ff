// Ice drawn on the gl backend through the effect layers, with the shared random stream seeded and a
// fixed frame step: a row of ice needles as its crystals stand and again as they have shattered, two
// blizzards of id 663 at a second, a glaciation of id 146 at four tenths and the ice lance of id 535
// half way. Each picture is a golden.
#include <algorithm>
#include <cmath>

#include "render/effect_scene_render_support.h"

namespace texture_test {
namespace {

// A four-pointed sparkle.
Rgba IceCross(int x, int y) {
  const double dx = std::fabs(x - 15.5) / 16.0, dy = std::fabs(y - 15.5) / 16.0;
  const double arm = std::max(0.0, 1.0 - 8.0 * std::min(dx, dy) - std::max(dx, dy));
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * arm)};
}

// Frost: pale ice with bright slanted facet lines, tiling.
Rgba IceFrost(int x, int y) {
  const int a = (x + 2 * y) % 32;
  const bool edge = a < 3 || (3 * x + 64 - y) % 32 < 2;
  return Rgba{232, 244, 255, static_cast<std::uint8_t>(edge ? 255 : 110)};
}

// A streak: bright along the middle of its length.
Rgba IceStreak(int x, int y) {
  const double across = std::fabs(x - 3.5) / 4.0;
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * std::max(0.0, 1.0 - across) * (y / 31.0))};
}

class EffectIceRenderTest : public EffectSceneRenderTest {
 protected:
  void SetUp() override {
    EffectSceneRenderTest::SetUp();
    if (HasFatalFailure()) return;
    WritePictures({"ball_02", "ball_03"}, EffectSceneGlow);
    WritePictures({"circle_01", "circle_11"}, EffectSceneRing);
    WritePictures({"cross_00", "cross_01", "ice_01"}, IceCross);
    WritePictures({"wind_00"}, EffectSceneSwirl);
    WritePictures({"ice_00"}, IceFrost);
    WritePictures({"spark_ball"}, IceStreak);
    StartScene({9, 8, 7, 6}, D3DXVECTOR3(0, 14, -40), D3DXVECTOR3(0, 6, 0));
  }
};

TEST_F(EffectIceRenderTest, ARowOfIceNeedlesStandingAtHalfASecond) {
  Play(99, D3DXVECTOR3(-8, 0, 0), 2.0f, 3.0f, 1.0f);
  RunTo(0.5);
  DrawLayers();
  ExpectGolden("effect_ice_needles_99.png");
}

TEST_F(EffectIceRenderTest, TheSameRowAfterItsCrystalsHaveShattered) {
  Play(99, D3DXVECTOR3(-8, 0, 0), 2.0f, 3.0f, 1.0f);
  RunTo(1.3);
  DrawLayers();
  ExpectGolden("effect_ice_needles_99_shattered.png");
}

TEST_F(EffectIceRenderTest, TwoBlizzardsOfId663AtOneSecond) {
  Play(663, D3DXVECTOR3(0, 4, 0), 1.0f);
  RunTo(1.0);
  DrawLayers();
  ExpectGolden("effect_blizzard_663.png");
}

TEST_F(EffectIceRenderTest, AGlaciationOfId146AtFourTenths) {
  Play(146, D3DXVECTOR3(0, 0, 1), 0.7f);
  RunTo(0.4);
  DrawLayers();
  ExpectGolden("effect_glaciation_146.png");
}

TEST_F(EffectIceRenderTest, TheIceLanceOfId535HalfWay) {
  // Heading a quarter turn: the rows run toward +x.
  Play(535, D3DXVECTOR3(-18, 0, 0), 1.0f, 0.0f, 1.5707964f);
  RunTo(0.5);
  DrawLayers();
  ExpectGolden("effect_ice_lance_535.png");
}

}  // namespace
}  // namespace texture_test
