// The heavy slash, the rotate attack and the pillars drawn on the gl backend through the effect
// layers, with the shared random stream seeded and a fixed frame step: the heavy hit impact of id 323
// with its bolts at 0.15 s, the double rotate attack of id 241 at half a second, the blue skill 7
// pillar of id 196 at half a second and the lightning pillar of id 611 at three tenths. Each picture
// is a golden.
#include <bit>
#include <cmath>
#include <string>

#include "render/effect_layer_scene.h"

namespace texture_test {
namespace {

using namespace effect_scene;

// A band of light fading toward one edge, as the bands and ring columns wrap it.
Rgba FadingBand(int x, int y) {
  const double across = std::max(0.0, 1.0 - std::fabs(x - 15.5) / 16.0);
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * across * (y + 1) / 32.0)};
}

// A bright line down the middle, as a bolt's, a spark's or a beam's strip.
Rgba BrightLine(int x, int) {
  const double d = std::fabs(x % 8 - 3.5) / 4.0;
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * std::max(0.0, 1.0 - d))};
}

// Beads of light along a strip, repeating down it, as a scrolling beam.
Rgba BeamBeads(int x, int y) {
  const double across = std::max(0.0, 1.0 - std::fabs(x - 15.5) / 16.0);
  const double bead = 0.55 + 0.45 * std::cos(y * 3.14159265 / 4.0);
  return Rgba{255, 255, 255, static_cast<std::uint8_t>(255.0 * across * bead)};
}

class EffectFlareRotateAndSlashRenderTest : public EffectLayerScene<128> {
 protected:
  void SetUp() override {
    EffectLayerScene::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"ball_02", "ball_03", "shine_00", "smoke_00", "hit1", "ice_01"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, SoftGlow);
    for (const char* name : {"circle_04", "circle_11", "circle_19", "circle_30"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, ThinRing);
    WritePicture("bmp/effect/wind_00.png", 32, 32, WindArms);
    for (const char* name : {"effect01", "effect06", "effect09"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, FadingBand);
    for (const char* name : {"thunder_04", "spark_ball", "hit2"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, BrightLine);
    for (const char* name : {"beam_00", "beam_02"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, BeamBeads);
    StartScene(D3DXVECTOR3(0, 8, -40), D3DXVECTOR3(0, 4, 0), 0xFF202830u);
  }
  // From the eye to the point, as the frames before the effect had drawn it; then the id played at the
  // origin with the angle word and facing, run to the time and drawn.
  void Show(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, int id, float scale, double seconds, float angle = 0.0f,
            float facing = 0.0f) {
    View(eye, at);
    UpdateEffectView();
    EffectCommand c;
    c.id = id;
    c.scale = scale;
    c.direction.x = facing;
    c.number = std::bit_cast<std::uint32_t>(angle);
    if (CEffect* kept = CreateEffectFromCommand(c)) kept->Register(1);
    RunTo(seconds);
    DrawLayers();
  }
};

TEST_F(EffectFlareRotateAndSlashRenderTest, TheHeavySlashOfId323WithItsBoltsAtFifteenHundredths) {
  Show(D3DXVECTOR3(0, 3, -24), D3DXVECTOR3(0, 0, 0), 323, 2.0f, 0.15, 45.0f, 1.0f);
  ExpectGolden("effect_hit_impact_323.png");
}

TEST_F(EffectFlareRotateAndSlashRenderTest, TheDoubleRotateAttackOfId241AtHalfASecond) {
  Show(D3DXVECTOR3(0, 16, -40), D3DXVECTOR3(0, 2, 0), 241, 6.0f, 0.5);
  ExpectGolden("effect_rotate_attack_241.png");
}

TEST_F(EffectFlareRotateAndSlashRenderTest, TheBlueSkill7PillarOfId196AtHalfASecond) {
  Show(D3DXVECTOR3(0, 30, -90), D3DXVECTOR3(0, 25, 0), 196, 8.0f, 0.5);
  ExpectGolden("effect_skill7_pillar_196.png");
}

TEST_F(EffectFlareRotateAndSlashRenderTest, TheLightningPillarOfId611AtThreeTenths) {
  Show(D3DXVECTOR3(0, 25, -140), D3DXVECTOR3(0, 20, 0), 611, 6.0f, 0.3);
  ExpectGolden("effect_lightning_pillar_611.png");
}

}  // namespace
}  // namespace texture_test
