// Field strikes drawn on the gl backend through the effect layers, with the shared random stream
// seeded and a fixed frame step: the ice cluster of id 48 at 0.4 s and after its shatter, the thunder
// field of 413 at 0.3 s, the smoke screen of 4 at 1.2 s, the ice line of 623 at 0.6 s, and the
// resonance of 583 and the whirlwind of 466 at 0.4 s. Each picture is a golden.
#include <cmath>
#include <string>

#include "render/effect_layer_scene.h"

namespace texture_test {
namespace {

using namespace effect_scene;

// Frost: pale streaks across a translucent blue-white.
Rgba FrostStreaks(int x, int y) {
  const double streak = 0.5 + 0.5 * std::sin(x * 0.9 + y * 0.35);
  return Rgba{static_cast<std::uint8_t>(170 + 80 * streak), static_cast<std::uint8_t>(200 + 50 * streak), 255,
              static_cast<std::uint8_t>(120 + 120 * streak)};
}

// A cloudy puff: opaque grey in the middle, thinning to nothing at the edge.
Rgba GreyPuff(int x, int y) {
  const double dx = (x - 15.5) / 16.0, dy = (y - 15.5) / 16.0;
  const double d = std::sqrt(dx * dx + dy * dy);
  const double a = d >= 1.0 ? 0.0 : (1.0 - d) * (0.8 + 0.2 * std::sin(x * 1.3) * std::cos(y * 1.1));
  return Rgba{220, 220, 220, static_cast<std::uint8_t>(255.0 * a)};
}

// Four cells a row of rough shards, each a bright diamond.
Rgba Shards(int x, int y) {
  const int cx = x % 8, cy = y % 8;
  const int d = std::abs(cx - 4) + std::abs(cy - 4);
  return Rgba{230, 255, 200, static_cast<std::uint8_t>(d <= 3 ? 255 - 50 * d : 0)};
}

class EffectFieldStrikesRenderTest : public EffectLayerScene<128> {
 protected:
  void SetUp() override {
    EffectLayerScene::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"ball_02", "ball_03", "hit1", "fire_00", "thunder_04", "spark_ball"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, SoftGlow);
    for (const char* name : {"circle_02", "circle_11", "circle_18", "effect01"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, ThinRing);
    WritePicture("bmp/effect/wind_00.png", 32, 32, WindArms);
    WritePicture("bmp/effect/ice_00.png", 32, 32, FrostStreaks);
    WritePicture("bmp/effect/smoke_00.png", 32, 32, GreyPuff);
    WritePicture("bmp/effect/kyper0.png", 32, 32, Shards);
    StartScene(D3DXVECTOR3(0, 16, -40), D3DXVECTOR3(0, 4, 0), 0xFF202430u);
  }
  void Show(int id, float scale, double seconds, const D3DXVECTOR3& at = D3DXVECTOR3(0, 0, 0)) {
    Play(id, at, scale);
    RunTo(seconds);
    DrawLayers();
  }
};

TEST_F(EffectFieldStrikesRenderTest, TheIceClusterOfId48AtFourTenths) {
  Show(48, 1.0f, 0.4);
  ExpectGolden("effect_ice_cluster_48.png");
}

TEST_F(EffectFieldStrikesRenderTest, TheIceClusterOfId48AfterItsShatter) {
  Show(48, 1.0f, 0.9);
  ExpectGolden("effect_ice_cluster_48_shattered.png");
}

TEST_F(EffectFieldStrikesRenderTest, TheThunderFieldOfId413AtThreeTenths) {
  Show(413, 1.0f, 0.3);
  ExpectGolden("effect_thunder_field_413.png");
}

TEST_F(EffectFieldStrikesRenderTest, TheSmokeScreenOfId4AtOnePointTwo) {
  // Far off, so that the screen of puffs (60 across) does not fill the whole picture.
  Show(4, 1.0f, 1.2, D3DXVECTOR3(0, -10, 90));
  ExpectGolden("effect_smoke_screen_4.png");
}

TEST_F(EffectFieldStrikesRenderTest, TheIceLineOfId623AtSixTenths) {
  Show(623, 2.0f, 0.6);
  ExpectGolden("effect_ice_line_623.png");
}

TEST_F(EffectFieldStrikesRenderTest, TheResonanceOfId583AtFourTenths) {
  Show(583, 3.0f, 0.4);
  ExpectGolden("effect_resonance_583.png");
}

TEST_F(EffectFieldStrikesRenderTest, TheWhirlwindOfId466AtFourTenths) {
  Show(466, 3.0f, 0.4);
  ExpectGolden("effect_whirlwind_466.png");
}

}  // namespace
}  // namespace texture_test
