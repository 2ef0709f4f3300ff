// Heavy hits and charged strikes drawn on the gl backend through the effect layers, with the shared
// random stream seeded and a fixed frame step: the fatal hit of id 330 and the blue hit spot of 431 at
// a tenth of a second, the charged burst of 457 (before its glows and rotating hit) and the standing
// streak of 614 at 0.15 s, the Reppa burst of 615 at 0.2 s and the explosion flash of 77 at 0.3 s.
// Each picture is a golden.
#include <cmath>
#include <string>

#include "render/effect_layer_scene.h"

namespace texture_test {
namespace {

using namespace effect_scene;

// Soft horizontal bands that scroll up a dome or round a ring.
Rgba ScrollingBands(int x, int y) {
  const double band = 0.5 + 0.5 * std::sin(y * 0.6 + x * 0.2);
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(80.0 + 175.0 * band)};
}

// The soft glow premultiplied (colour scaled by alpha), as pictures drawn on the additive layer 6 are:
// the fatal hit's white flash there is "ball_03", which its streaks on layer 5 share.
Rgba PremultipliedGlow(int x, int y) {
  const Rgba glow = SoftGlow(x, y);
  return Rgba{glow.a, glow.a, glow.a, glow.a};
}

class EffectHitsAndChargesRenderTest : public EffectLayerScene<128> {
 protected:
  void SetUp() override {
    EffectLayerScene::SetUp();
    if (HasFatalFailure()) return;
    WritePicture("bmp/effect/ball_03.png", 32, 32, PremultipliedGlow);
    for (const char* name : {"ball_02", "ball_05", "hit1", "hit2", "heart_01", "shine_00", "spark_ball"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, SoftGlow);
    for (const char* name : {"circle_02", "circle_04", "circle_11", "circle_18", "circle_30"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, ThinRing);
    WritePicture("bmp/effect/wind_00.png", 32, 32, WindArms);
    for (const char* name : {"effect06", "effect09"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, ScrollingBands);
    StartScene(D3DXVECTOR3(0, 10, -24), D3DXVECTOR3(0, 2, 0), 0xFF202430u);
  }
  void Show(int id, float scale, double seconds) {
    Play(id, D3DXVECTOR3(0, 2, 0), scale);
    RunTo(seconds);
    DrawLayers();
  }
};

TEST_F(EffectHitsAndChargesRenderTest, TheFatalHitOfId330AtATenth) {
  Show(330, 4.0f, 0.1);
  ExpectGolden("effect_fatal_hit_330.png");
}

TEST_F(EffectHitsAndChargesRenderTest, TheBlueHitSpotOfId431AtATenth) {
  Show(431, 8.0f, 0.1);
  ExpectGolden("effect_hit_spot_431.png");
}

TEST_F(EffectHitsAndChargesRenderTest, TheChargedBurstOfId457AtFifteenHundredths) {
  Show(457, 2.0f, 0.15);
  ExpectGolden("effect_charged_burst_457.png");
}

TEST_F(EffectHitsAndChargesRenderTest, TheStandingStreakOfId614AtFifteenHundredths) {
  Show(614, 1.5f, 0.15);
  ExpectGolden("effect_standing_burst_614.png");
}

TEST_F(EffectHitsAndChargesRenderTest, TheReppaBurstOfId615AtTwoTenths) {
  Show(615, 4.0f, 0.2);
  ExpectGolden("effect_reppa_615.png");
}

TEST_F(EffectHitsAndChargesRenderTest, TheExplosionFlashOfId77AtThreeTenths) {
  Show(77, 5.0f, 0.3);
  ExpectGolden("effect_explosion_flash_77.png");
}

}  // namespace
}  // namespace texture_test
