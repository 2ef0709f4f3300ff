// The status clouds and cures drawn on the gl backend through the effect layers, with the shared random
// stream seeded and a fixed frame step: the poison cloud of id 29 as its bubbles rise, the cure of id
// 366 in flight, the revival of id 418 as its shell opens and the area healing of id 23 as it
// pulses and the petals of id 393 settled on the floor. Each picture is a golden.
#include <algorithm>
#include <cmath>
#include <string>

#include "render/effect_layer_scene.h"

namespace texture_test {
namespace {

using namespace effect_scene;

// Four bubbles, one in each cell of a two by two grid.
Rgba BubbleCells(int x, int y) { return ThinRing((x % 16) * 2, (y % 16) * 2); }

// A thin cross of light.
Rgba LightCross(int x, int y) {
  const double dx = std::fabs(x - 15.5), dy = std::fabs(y - 15.5);
  const double arm = std::max(0.0, 1.0 - std::min(dx, dy) / 3.0) * std::max(0.0, 1.0 - std::max(dx, dy) / 16.0);
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * arm)};
}

// Vertical streaks of light fading toward the top.
Rgba LightStreaks(int x, int y) {
  const double streak = 0.6 + 0.4 * std::cos(x * 0.6);
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * streak * (y + 1) / 32.0)};
}

// A pink petal.
Rgba Petal(int x, int y) {
  const double dx = (x - 15.5) / 10.0, dy = (y - 15.5) / 15.0;
  const bool inside = dx * dx + dy * dy < 1.0;
  return Rgba{255, 200, 220, static_cast<std::uint8_t>(inside ? 240 : 0)};
}

class EffectStatusAndCureRenderTest : public EffectLayerScene<128> {
 protected:
  void SetUp() override {
    EffectLayerScene::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"ball_02", "ball_03", "smoke", "smoke_00"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, SoftGlow);
    WritePicture("bmp/effect/bubble_00.png", 32, 32, BubbleCells);
    for (const char* name : {"cross_00", "cross_01"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, LightCross);
    WritePicture("bmp/effect/circle_01.png", 32, 32, ThinRing);
    WritePicture("bmp/effect/effect01.png", 32, 32, LightStreaks);
    WritePicture("bmp/effect/wind_00.png", 32, 32, WindArms);
    WritePicture("bmp/effect/leaf00.png", 32, 32, Petal);
    StartScene(D3DXVECTOR3(0, 10, -14), D3DXVECTOR3(0, 2, 0), 0xFF504840u);
  }
  void Show(int id, float scale, double seconds) {
    Play(id, D3DXVECTOR3(0, 0, 0), scale);
    RunTo(seconds);
    DrawLayers();
  }
};

TEST_F(EffectStatusAndCureRenderTest, ThePoisonCloudOfId29AtEightTenths) {
  Show(29, 3.0f, 0.8);
  ExpectGolden("effect_poison_29.png");
}

TEST_F(EffectStatusAndCureRenderTest, TheCureOfId366AtTwoTenths) {
  Show(366, 3.0f, 0.2);
  ExpectGolden("effect_cure_366.png");
}

TEST_F(EffectStatusAndCureRenderTest, TheRevivalOfId418AtOnePointThree) {
  Show(418, 1.0f, 1.3);
  ExpectGolden("effect_revival_418.png");
}

TEST_F(EffectStatusAndCureRenderTest, TheAreaHealingOfId23AtHalfASecond) {
  EffectCommand c;
  c.id = 23;
  c.scale = 3.0f;
  c.number = 0x40400000u;  // a column 3 high
  CreateEffectFromCommand(c);
  RunTo(0.5);
  DrawLayers();
  ExpectGolden("effect_area_healing_23.png");
}

TEST_F(EffectStatusAndCureRenderTest, ThePetalsOfId393AtTwoSeconds) {
  EffectCommand c;
  c.id = 393;
  c.scale = 3.0f;
  c.number = 0x40400000u;  // a column 3 high
  CreateEffectFromCommand(c);
  RunTo(2.0);
  DrawLayers();
  ExpectGolden("effect_petals_393.png");
}

}  // namespace
}  // namespace texture_test
