// The ring-column bursts, the fire storm and the sword skills drawn on the gl backend through the
// effect layers, with the shared random stream seeded and a fixed frame step: the ring of skill hits of
// id 224 at three tenths (as its outer hits start), the fire storm of id 210 at three tenths, the
// pillar of light of id 197 at four tenths and the smoke spiral with its rotate attack of id 198 at half
// a second. Each picture is a golden.
#include <cmath>
#include <string>

#include "render/effect_layer_scene.h"

namespace texture_test {
namespace {

using namespace effect_scene;

// A band of light brightening toward one edge, as the ring columns and bands wrap it.
Rgba RisingBand(int x, int y) {
  const double across = std::max(0.0, 1.0 - std::fabs(x - 15.5) / 16.0);
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * across * (y + 1) / 32.0)};
}

// A bright line down the middle of each eighth, as a bolt's strip.
Rgba StripLine(int x, int) {
  const double d = std::fabs(x % 8 - 3.5) / 4.0;
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * std::max(0.0, 1.0 - d))};
}

// Beads of light along a strip, repeating down it, as the pillar's scrolling beam.
Rgba PillarBeads(int x, int y) {
  const double across = std::max(0.0, 1.0 - std::fabs(x - 15.5) / 16.0);
  const double bead = 0.55 + 0.45 * std::cos(y * 3.14159265 / 4.0);
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * across * bead)};
}

class EffectStrikeStormAndSwordSkillRenderTest : public EffectLayerScene<128> {
 protected:
  void SetUp() override {
    EffectLayerScene::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"ball_02", "ball_03", "ball_05", "shine_00", "smoke_00", "hit1", "spark_ball"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, SoftGlow);
    for (const char* name : {"circle_04", "circle_11"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, ThinRing);
    WritePicture("bmp/effect/wind_00.png", 32, 32, WindArms);
    for (const char* name : {"effect01", "effect06", "effect09"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, RisingBand);
    for (const char* name : {"thunder_00", "hit2"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, StripLine);
    WritePicture("bmp/effect/beam_02.png", 32, 32, PillarBeads);
    StartScene(D3DXVECTOR3(0, 8, -40), D3DXVECTOR3(0, 4, 0), 0xFF202830u);
  }
  // From the eye to the point, as the frames before the effect had drawn it; then the id played at the
  // origin, run to the time and drawn.
  void Show(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, int id, float scale, double seconds) {
    View(eye, at);
    UpdateEffectView();
    Play(id, D3DXVECTOR3(0, 0, 0), scale);
    RunTo(seconds);
    DrawLayers();
  }
};

TEST_F(EffectStrikeStormAndSwordSkillRenderTest, TheRingOfSkillHitsOfId224AtThreeTenths) {
  Show(D3DXVECTOR3(0, 14, -36), D3DXVECTOR3(0, 4, 0), 224, 6.0f, 0.3);
  ExpectGolden("effect_skill_hit_ring_224.png");
}

TEST_F(EffectStrikeStormAndSwordSkillRenderTest, TheFireStormOfId210AtThreeTenths) {
  Show(D3DXVECTOR3(0, 10, -40), D3DXVECTOR3(0, 6, 0), 210, 7.0f, 0.3);
  ExpectGolden("effect_fire_storm_210.png");
}

TEST_F(EffectStrikeStormAndSwordSkillRenderTest, ThePillarOfLightOfId197AtFourTenths) {
  Show(D3DXVECTOR3(0, 30, -90), D3DXVECTOR3(0, 25, 0), 197, 8.0f, 0.4);
  ExpectGolden("effect_sword_skill_04_197.png");
}

TEST_F(EffectStrikeStormAndSwordSkillRenderTest, TheSmokeSpiralAndRotateAttackOfId198AtHalfASecond) {
  Show(D3DXVECTOR3(0, 16, -40), D3DXVECTOR3(0, 2, 0), 198, 6.0f, 0.5);
  ExpectGolden("effect_sword_skill_05_198.png");
}

}  // namespace
}  // namespace texture_test
