// The healing spiral, the fire and the kept markers drawn on the gl backend through the effect layers,
// with the shared random stream seeded and a fixed frame step: the healing of id 21 at half a second
// (its burst just made), the big fire of id 530 at three tenths, the trap circle of id 692 and the
// barrier of id 693 a second after they were made. Each picture is a golden.
#include <bit>
#include <cmath>
#include <string>

#include "render/effect_layer_scene.h"

namespace texture_test {
namespace {

using namespace effect_scene;

// A band of light fading toward one edge, as the flame crowns wrap it.
Rgba CrownBand(int x, int y) {
  const double across = std::max(0.0, 1.0 - std::fabs(x - 15.5) / 16.0);
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * across * (y + 1) / 32.0)};
}

// A four-pointed cross of light.
Rgba CrossOfLight(int x, int y) {
  const double dx = std::fabs(x - 15.5), dy = std::fabs(y - 15.5);
  const double arm = std::max(0.0, 1.0 - std::min(dx, dy) / 3.0) * std::max(0.0, 1.0 - std::max(dx, dy) / 16.0);
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * arm)};
}

class EffectHealFireAndMarkersRenderTest : public EffectLayerScene<128> {
 protected:
  void SetUp() override {
    EffectLayerScene::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"ball_02", "ball_03", "circle_01", "circle_02", "smoke", "smoke_00", "mag_deff"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, SoftGlow);
    for (const char* name : {"circle_04", "circle_18", "circle_30", "s_ring0"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, ThinRing);
    for (const char* name : {"cross_00", "cross_01"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, CrossOfLight);
    WritePicture("bmp/effect/effect09.png", 32, 32, CrownBand);
    WritePicture("bmp/effect/wind_00.png", 32, 32, WindArms);
    StartScene(D3DXVECTOR3(0, 8, -16), D3DXVECTOR3(0, 2, 0), 0xFF303848u);
  }
  void Show(int id, float scale, double seconds, float value = 0.0f) {
    EffectCommand c;
    c.id = id;
    c.scale = scale;
    c.number = std::bit_cast<std::uint32_t>(value);
    if (CEffect* kept = CreateEffectFromCommand(c)) kept->Register(1);
    RunTo(seconds);
    DrawLayers();
  }
};

TEST_F(EffectHealFireAndMarkersRenderTest, TheHealingOfId21AtHalfASecond) {
  Show(21, 2.0f, 0.5, 4.0f);
  ExpectGolden("effect_healing_21.png");
}

TEST_F(EffectHealFireAndMarkersRenderTest, TheBigFireOfId530AtThreeTenths) {
  Show(530, 1.0f, 0.3);
  ExpectGolden("effect_fire_530.png");
}

TEST_F(EffectHealFireAndMarkersRenderTest, TheTrapCircleOfId692AfterASecond) {
  Show(692, 4.0f, 1.0);
  ExpectGolden("effect_trap_circle_692.png");
}

TEST_F(EffectHealFireAndMarkersRenderTest, TheBarrierOfId693AfterASecond) {
  Show(693, 3.0f, 1.0);
  ExpectGolden("effect_barrier_693.png");
}

}  // namespace
}  // namespace texture_test
