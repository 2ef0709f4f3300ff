// Stabs, whirls, impacts and needles drawn on the gl backend through the effect layers, with the shared
// random stream seeded and a fixed frame step: the stab of id 573 at two tenths, the rotate hit of 547
// at three tenths, the down hit and ring of hits of 588 at two tenths, and the ice needle of 190 once
// its crystals have shattered. Each picture is a golden.
#include <algorithm>
#include <cmath>

#include "render/effect_scene_render_support.h"

namespace texture_test {
namespace {

// A band of light fading toward both edges of v, streaked along u, 32 × 32, tiling in u.
Rgba StabBand(int x, int y) {
  const double across = 1.0 - std::fabs(y - 15.5) / 16.0;
  const double streak = 0.6 + 0.4 * std::cos(x * 3.14159265 / 8.0);
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * across * streak)};
}

// A bubble in each of four cells: a thin bright ring, 32 × 32.
Rgba StabBubbleCells(int x, int y) {
  const double d = std::hypot((x % 16) - 7.5, (y % 16) - 7.5) / 8.0;
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * std::max(0.0, 1.0 - std::fabs(d - 0.75) * 8.0))};
}

// Frost with slanted facet lines, tiling.
Rgba StabFrost(int x, int y) {
  const bool edge = (x + 2 * y) % 32 < 3;
  return Rgba{232, 244, 255, static_cast<std::uint8_t>(edge ? 255 : 110)};
}

// A four-pointed sparkle.
Rgba StabCross(int x, int y) {
  const double dx = std::fabs(x - 15.5) / 16.0, dy = std::fabs(y - 15.5) / 16.0;
  const double arm = std::max(0.0, 1.0 - 8.0 * std::min(dx, dy) - std::max(dx, dy));
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * arm)};
}

class EffectStabAndImpactRenderTest : public EffectSceneRenderTest {
 protected:
  void SetUp() override {
    EffectSceneRenderTest::SetUp();
    if (HasFatalFailure()) return;
    WritePictures({"ball_02", "ball_03", "explo_00", "shine_00", "hit1", "hit2", "spark_ball"}, EffectSceneGlow);
    WritePictures({"circle_04", "circle_11", "circle_30"}, EffectSceneRing);
    WritePictures({"wind_00"}, EffectSceneSwirl);
    WritePictures({"effect01", "effect06", "effect09"}, StabBand);
    WritePictures({"bubble_00"}, StabBubbleCells);
    WritePictures({"ice_00"}, StabFrost);
    WritePictures({"cross_00", "ice_01"}, StabCross);
    StartScene({13, 17, 19, 23}, D3DXVECTOR3(0, 14, -40), D3DXVECTOR3(0, 4, 0));
  }
};

TEST_F(EffectStabAndImpactRenderTest, TheStabOf573AtTwoTenths) {
  // Facing a quarter turn: the stab runs toward +x.
  Play(573, D3DXVECTOR3(-4, 4, 0), 4.0f, 0.0f, 1.5707964f);
  RunTo(0.2);
  DrawLayers();
  ExpectGolden("effect_stab_573.png");
}

TEST_F(EffectStabAndImpactRenderTest, TheRotateHitOf547AtThreeTenths) {
  Play(547, D3DXVECTOR3(0, 0, 0), 1.0f);
  RunTo(0.3);
  DrawLayers();
  ExpectGolden("effect_rotate_hit_547.png");
}

TEST_F(EffectStabAndImpactRenderTest, TheDownHitOf588AtTwoTenths) {
  Play(588, D3DXVECTOR3(0, 0, 0), 6.0f);
  RunTo(0.2);
  DrawLayers();
  ExpectGolden("effect_down_hit_588.png");
}

TEST_F(EffectStabAndImpactRenderTest, TheIceNeedlesOf190AfterTheirCrystalsHaveShattered) {
  // One needle (scale below 10): its two crystals shattered at half a second.
  Play(190, D3DXVECTOR3(0, 0, 0), 9.0f, 0.0f, 1.5707964f);
  RunTo(0.65);
  DrawLayers();
  ExpectGolden("effect_ice_needles_190.png");
}

}  // namespace
}  // namespace texture_test
