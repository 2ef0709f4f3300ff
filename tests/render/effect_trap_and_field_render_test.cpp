// The trap and field effects drawn on the gl backend through the effect layers, with the shared random
// stream seeded and a fixed frame step: the web trap's marker after its flash, the ground fire on its
// first frame, the flower light at one second, the spiral rings half way in and the wind vortex. Each
// picture is a golden.
#include <cmath>

#include "render/effect_layer_scene.h"

namespace texture_test {
namespace {

using namespace effect_scene;

// Eight spokes and three threads round them.
Rgba TrapWeb(int x, int y) {
  const double dx = x - 15.5, dy = y - 15.5;
  const double d = std::hypot(dx, dy) / 16.0;
  if (d >= 1.0) return Rgba{255, 255, 255, 0};
  const double spoke = std::fabs(std::sin(4.0 * std::atan2(dy, dx))) * d * 16.0;
  const double thread = std::fabs(std::fmod(d * 3.0, 1.0) - 0.5) * 2.0;
  const bool on = spoke < 1.0 || thread > 0.85;
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(on ? 230 : 0)};
}

class EffectTrapAndFieldRenderTest : public EffectLayerScene<128> {
 protected:
  void SetUp() override {
    EffectLayerScene::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"ball_02", "ball_03", "smoke_00", "circle_02"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, SoftGlow);
    for (const char* name : {"circle_11", "circle_17", "cross_01"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, ThinRing);
    WritePicture("bmp/effect/s_spiderweb.png", 32, 32, TrapWeb);
    WritePicture("bmp/effect/wind_00.png", 32, 32, WindArms);
    StartScene(D3DXVECTOR3(0, 14, -16), D3DXVECTOR3(0, 1, 0), 0xFF605848u);
  }
  // Plays the id at the centre, runs it to `seconds` and draws its layers.
  void Show(int id, float scale, double seconds) {
    Play(id, D3DXVECTOR3(0, 0, 0), scale);
    RunTo(seconds);
    DrawLayers();
  }
};

TEST_F(EffectTrapAndFieldRenderTest, TheWebTrapMarkerAfterItsFlash) {
  Show(278, 6.0f, 1.1);
  ExpectGolden("effect_web_trap_278.png");
}

TEST_F(EffectTrapAndFieldRenderTest, TheGroundFireOnItsFirstFrame) {
  Show(282, 2.0f, 0.0);
  ExpectGolden("effect_ground_fire_282.png");
}

TEST_F(EffectTrapAndFieldRenderTest, TheFlowerLightAtOneSecond) {
  Show(402, 4.0f, 1.0);
  ExpectGolden("effect_flower_light_402.png");
}

TEST_F(EffectTrapAndFieldRenderTest, TheSpiralRingsOfId388AtSixTenths) {
  Show(388, 3.0f, 0.6);
  ExpectGolden("effect_ground_rings_388.png");
}

TEST_F(EffectTrapAndFieldRenderTest, TheWindVortexOfId35AtSixTenths) {
  Show(35, 3.0f, 0.6);
  ExpectGolden("effect_wind_vortex_35.png");
}

}  // namespace
}  // namespace texture_test
