// The gathering spells drawn on the gl backend through the effect layers, with the shared random
// stream seeded and a fixed frame step: the dark magic of 346 gathering at 0.8 s and just after its
// burst at 1.1 s, the galaxy thunder of 424 striking at 2.8 s, the energy ball 665 (kept and
// registered by its owner) at 1 s, the world's end of 419 at 2.3 s, just after its burst, and the
// magic circles of 415 at 1.3 s, standing still with their late glow. Each picture is a golden.
#include <cmath>
#include <string>

#include "render/effect_layer_scene.h"

namespace texture_test {
namespace {

using namespace effect_scene;

// The pictures are drawn premultiplied (their colour fades with their alpha), as the pictures of the
// adding layer 6 must be: there the colour is added whatever the alpha.
Rgba Premultiplied(Rgba c) { return Rgba{c.a, c.a, c.a, c.a}; }
Rgba GatheringGlow(int x, int y) { return Premultiplied(SoftGlow(x, y)); }
Rgba GatheringRing(int x, int y) { return Premultiplied(ThinRing(x, y)); }
Rgba GatheringSwirl(int x, int y) { return Premultiplied(WindArms(x, y)); }

// Soft bands across v, for ring bands and bolts.
Rgba GatheringBands(int x, int y) {
  const double band = 0.5 + 0.5 * std::sin(y * 0.5 + x * 0.15);
  return Premultiplied(Rgba{255, 255, 255, static_cast<std::uint8_t>(60.0 + 195.0 * band)});
}

// A rune circle: two rings with spokes between them.
Rgba GatheringRunes(int x, int y) {
  const double dx = x - 15.5, dy = y - 15.5;
  const double d = std::hypot(dx, dy) / 16.0;
  const double rings = std::max(0.0, 1.0 - std::fabs(d - 0.9) * 14.0) + std::max(0.0, 1.0 - std::fabs(d - 0.6) * 14.0);
  const double spokes = d > 0.6 && d < 0.9 && std::fabs(std::sin(4.0 * std::atan2(dy, dx))) < 0.2 ? 1.0 : 0.0;
  return Premultiplied(Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * std::min(1.0, rings + spokes))});
}

class EffectGatheringSpellsRenderTest : public EffectLayerScene<128> {
 protected:
  void SetUp() override {
    EffectLayerScene::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"ball_02", "ball_03", "ball_05", "circle_04", "spark_ball", "cross_01", "circle_01"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, GatheringGlow);
    for (const char* name : {"circle_02", "circle_11", "circle_17", "circle_19", "ring00", "s_ring0"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, GatheringRing);
    WritePicture("bmp/effect/galaxy01.png", 32, 32, GatheringSwirl);
    for (const char* name : {"magic_01", "magic_02"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, GatheringRunes);
    for (const char* name : {"effect01", "effect06", "thunder_00", "thunder_04"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, GatheringBands);
  }
};

TEST_F(EffectGatheringSpellsRenderTest, TheDarkMagicOf346Gathering) {
  StartScene(D3DXVECTOR3(0, 6, -14), D3DXVECTOR3(0, 1, 0), 0xFF202430u);
  Play(346, D3DXVECTOR3(0, 1, 0), 1.6f);
  RunTo(0.8);
  DrawLayers();
  ExpectGolden("effect_dark_magic_346_gathering.png");
}

TEST_F(EffectGatheringSpellsRenderTest, TheDarkMagicOf346JustAfterItsBurst) {
  StartScene(D3DXVECTOR3(0, 6, -14), D3DXVECTOR3(0, 1, 0), 0xFF202430u);
  Play(346, D3DXVECTOR3(0, 1, 0), 1.6f);
  RunTo(1.1);
  DrawLayers();
  ExpectGolden("effect_dark_magic_346_burst.png");
}

TEST_F(EffectGatheringSpellsRenderTest, TheGalaxyThunderOf424Striking) {
  StartScene(D3DXVECTOR3(0, 30, -62), D3DXVECTOR3(0, 5, 0), 0xFF202430u);
  Play(424, D3DXVECTOR3(0, 0, 0), 1.0f);
  RunTo(2.8);
  DrawLayers();
  ExpectGolden("effect_galaxy_thunder_424.png");
}

TEST_F(EffectGatheringSpellsRenderTest, TheEnergyBallOf665AtOneSecond) {
  StartScene(D3DXVECTOR3(0, 4, -10), D3DXVECTOR3(0, 2, 0), 0xFF202430u);
  Play(665, D3DXVECTOR3(0, 2, 0), 4.0f);
  RunTo(1.0);
  DrawLayers();
  ExpectGolden("effect_energy_ball_665.png");
}

TEST_F(EffectGatheringSpellsRenderTest, TheWorldsEndOf419JustAfterItsBurst) {
  StartScene(D3DXVECTOR3(0, 12, -40), D3DXVECTOR3(0, 3, 0), 0xFF202430u);
  Play(419, D3DXVECTOR3(0, 3, 0), 1.0f);
  RunTo(2.3);
  DrawLayers();
  ExpectGolden("effect_world_end_419.png");
}

TEST_F(EffectGatheringSpellsRenderTest, TheMagicCirclesOf415StandingWithTheirGlow) {
  StartScene(D3DXVECTOR3(0, 6, -12), D3DXVECTOR3(0, 1, 0), 0xFF202430u);
  Play(415, D3DXVECTOR3(0, 1, 0), 1.5f);
  RunTo(1.3);
  DrawLayers();
  ExpectGolden("effect_magic_circles_415.png");
}

}  // namespace
}  // namespace texture_test
