// The combo burst and the upper family drawn on the gl backend through the effect layers, with the
// shared random stream seeded and a fixed frame step: the combo burst of id 178 at two tenths, the
// upper hit of id 131 climbing at a quarter of a second, the thunder strike of id 151 at three tenths
// and the rainbow upper of id 85 at two tenths. Each picture is a golden.
#include <bit>
#include <cmath>
#include <string>

#include "effect/catalogue/upper.h"
#include "render/effect_layer_scene.h"

namespace texture_test {
namespace {

using namespace effect_scene;

// A band of light fading toward one edge, as the flaring bands and streaks wrap it.
Rgba FadingBand(int x, int y) {
  const double across = std::max(0.0, 1.0 - std::fabs(x - 15.5) / 16.0);
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * across * (y + 1) / 32.0)};
}

// A bright line down the middle, as a bolt's or a spark's strip.
Rgba BrightLine(int x, int) {
  const double d = std::fabs(x % 8 - 3.5) / 4.0;
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * std::max(0.0, 1.0 - d))};
}

class EffectUpperFamilyRenderTest : public EffectLayerScene<128> {
 protected:
  void SetUp() override {
    EffectLayerScene::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name :
         {"ball_02", "ball_03", "circle_02", "explo_00", "shine_00", "smoke", "smoke_00", "stone_01", "hit1"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, SoftGlow);
    for (const char* name : {"circle_04", "circle_11", "circle_18", "circle_30"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, ThinRing);
    for (const char* name : {"effect06", "effect09"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, FadingBand);
    for (const char* name : {"thunder_04", "spark_ball", "hit2"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, BrightLine);
    StartScene(D3DXVECTOR3(0, 8, -16), D3DXVECTOR3(0, 2, 0), 0xFF303848u);
    reset_upper_rainbow();
  }
  void TearDown() override {
    reset_upper_rainbow();
    EffectLayerScene::TearDown();
  }
  void Show(int id, float scale, double seconds, float side = 1.0f, float length = 0.0f) {
    EffectCommand c;
    c.id = id;
    c.scale = scale;
    c.direction.x = side;
    c.number = std::bit_cast<std::uint32_t>(length);
    if (CEffect* kept = CreateEffectFromCommand(c)) kept->Register(1);
    RunTo(seconds);
    DrawLayers();
  }
};

TEST_F(EffectUpperFamilyRenderTest, TheComboBurstOfId178AtTwoTenths) {
  Show(178, 2.0f, 0.2);
  ExpectGolden("effect_combo_178.png");
}

TEST_F(EffectUpperFamilyRenderTest, TheUpperHitOfId131ClimbingAtAQuarterOfASecond) {
  Show(131, 2.0f, 0.25, -1.0f);
  ExpectGolden("effect_upper_hit_131.png");
}

TEST_F(EffectUpperFamilyRenderTest, TheThunderStrikeOfId151AtThreeTenths) {
  Show(151, 2.0f, 0.3, -1.0f, 10.0f);
  ExpectGolden("effect_strike_151.png");
}

TEST_F(EffectUpperFamilyRenderTest, TheRainbowUpperOfId85AtTwoTenths) {
  Show(85, 2.0f, 0.2);
  ExpectGolden("effect_rainbow_upper_85.png");
}

}  // namespace
}  // namespace texture_test
