// Wind and fire drawn on the gl backend through the effect layers, with the shared random stream
// seeded and a fixed frame step: a tornado half built, the big flame wall of id 143 with its rising
// auras, a fire burst just after it bursts and the fire rain of id 382 at its first blasts. Each
// picture is a golden.
#include <cmath>

#include "render/effect_scene_render_support.h"

namespace texture_test {
namespace {

// Sixteen cells of a swelling, fading ball, four a row.
Rgba FireCells(int x, int y) {
  const int cell = (y / 16) * 4 + x / 16;
  const double d = std::hypot(x % 16 - 7.5, y % 16 - 7.5) / (2.5 + 0.35 * cell);
  const auto a = static_cast<std::uint8_t>(d < 1.0 ? (255.0 - 14.0 * cell) * (1.0 - d * d) : 0.0);
  return Rgba{255, 220, 160, a};
}

class EffectWindAndFireRenderTest : public EffectSceneRenderTest {
 protected:
  void SetUp() override {
    EffectSceneRenderTest::SetUp();
    if (HasFatalFailure()) return;
    WritePictures(
        {"ball_02", "ball_03", "ball_05", "shine_00", "smoke", "smoke_00", "stone_01", "explo_00", "effect09"},
        EffectSceneGlow);
    WritePictures({"circle_01", "circle_02", "circle_10", "circle_11", "cross_01"}, EffectSceneRing);
    WritePictures({"wind_00", "wind_03"}, EffectSceneSwirl);
    WritePicture("bmp/effect/explo_16.png", 64, 64, FireCells);
    StartScene({5, 6, 7, 8}, D3DXVECTOR3(0, 10, -40), D3DXVECTOR3(0, 8, 0));
  }
};

TEST_F(EffectWindAndFireRenderTest, ATornadoHalfBuiltAtHalfASecond) {
  Play(59, D3DXVECTOR3(0, 0, 0), 1.0f);
  RunTo(0.5);
  DrawLayers();
  ExpectGolden("effect_tornado_59.png");
}

TEST_F(EffectWindAndFireRenderTest, TheBigFlameWallOfId143AtSixTenths) {
  Play(143, D3DXVECTOR3(-6, 0, 0), 2.0f, 4.0f);
  RunTo(0.6);
  DrawLayers();
  ExpectGolden("effect_flame_wall_143.png");
}

TEST_F(EffectWindAndFireRenderTest, AFireBurstJustAfterItBursts) {
  Play(122, D3DXVECTOR3(-6, 9, 0), 2.0f, 0.25f);
  RunTo(0.6);
  DrawLayers();
  ExpectGolden("effect_fire_burst_122.png");
}

TEST_F(EffectWindAndFireRenderTest, TheFireRainOfId382AtOneSecond) {
  // The rain falls under the look-at point, whatever the command's place.
  View(D3DXVECTOR3(0, 25, -80), D3DXVECTOR3(0, 6, 0));
  Play(382, D3DXVECTOR3(40, 40, 0), 10.0f);
  RunTo(1.0);
  DrawLayers();
  ExpectGolden("effect_fire_rain_382.png");
}

}  // namespace
}  // namespace texture_test
