// Projectiles, bombs and explosions drawn on the gl backend through the effect layers, with the shared
// random stream seeded and a fixed frame step: the sample's arrow flying as the glowing arrow of id 68
// half way, the fire explosion of id 264 at four tenths, the fire hit of id 286 at 0.15 s, the lime bomb
// of id 211 at two seconds (its magic circle, a chant light, long gone) and an ice crystal of life 1.0 at
// three tenths. Each picture is a golden.
#include <bit>
#include <cmath>
#include <string>

#include "effect/catalogue/lime_bomb_and_ice_crystal.h"
#include "render/effect_layer_scene.h"
#include "render/sample_arrow.h"

namespace texture_test {
namespace {

using namespace effect_scene;

// Soft horizontal bands that scroll up a dome or round a ring.
Rgba FlameBands(int x, int y) {
  const double band = 0.5 + 0.5 * std::sin(y * 0.6 + x * 0.2);
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(80.0 + 175.0 * band)};
}

class EffectProjectilesAndExplosionsRenderTest : public EffectLayerScene<128> {
 protected:
  void SetUp() override {
    EffectLayerScene::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name :
         {"ball_02", "ball_03", "ball_05", "smoke", "smoke_00", "explo_00", "hit1", "hit2", "stone_01", "cross_00"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, SoftGlow);
    for (const char* name : {"circle_04", "circle_11", "circle_18", "circle_30", "s_ring0"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, ThinRing);
    for (const char* name : {"wind_00", "wind_03"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, WindArms);
    for (const char* name : {"effect06", "effect09", "beam_00", "ice_00"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, FlameBands);
    StartScene(D3DXVECTOR3(0, 12, -22), D3DXVECTOR3(0, 3, 0), 0xFF202430u);
  }
  void Show(int id, float scale, double seconds) {
    Play(id, D3DXVECTOR3(0, 0, 0), scale);
    RunTo(seconds);
    DrawLayers();
  }
};

TEST_F(EffectProjectilesAndExplosionsRenderTest, TheGlowingArrowOfId68HalfWay) {
  WriteFile("mesh/obj/arrow01.x", SampleArrowX());
  for (const auto& [name, colour] : kSampleArrowPictures)
    WritePicture(std::string("mesh/obj/arrow01_") + name + ".png", 4, 4, [c = colour](int, int) { return c; });
  EffectCommand c;
  c.id = 68;
  c.position = D3DXVECTOR3(-10, 1, 3);
  c.target = D3DXVECTOR3(10, 1, -3);
  c.scale = 1.0f;
  c.number = std::bit_cast<std::uint32_t>(0.8f);
  CreateEffectFromCommand(c);
  RunTo(0.4);
  DrawLayers();
  ExpectGolden("effect_arrow_68.png");
}

TEST_F(EffectProjectilesAndExplosionsRenderTest, TheFireExplosionOfId264AtFourTenths) {
  Show(264, 6.0f, 0.4);
  ExpectGolden("effect_explosion_264.png");
}

TEST_F(EffectProjectilesAndExplosionsRenderTest, TheFireHitOfId286AtFifteenHundredths) {
  Show(286, 4.0f, 0.15);
  ExpectGolden("effect_fire_hit_286.png");
}

TEST_F(EffectProjectilesAndExplosionsRenderTest, TheLimeBombOfId211AtTwoSeconds) {
  View(D3DXVECTOR3(0, 45, -60), D3DXVECTOR3(0, 4, 0));
  Show(211, 1.0f, 2.0);
  ExpectGolden("effect_lime_bomb_211.png");
}

TEST_F(EffectProjectilesAndExplosionsRenderTest, AnIceCrystalOfLife1AtThreeTenths) {
  D3DXVECTOR3 lean(0.4f, 1.0f, 0.0f);
  D3DXVec3Normalize(&lean, &lean);
  new efEffect::CCrushIce(D3DXVECTOR3(0, 0, 0), lean, true, 1.0, 2.0f);
  RunTo(0.3);
  DrawLayers();
  ExpectGolden("effect_ice_crystal.png");
}

}  // namespace
}  // namespace texture_test
