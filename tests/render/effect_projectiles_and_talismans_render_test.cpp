// The thrown weapons and talismans drawn on the gl backend through the effect layers, with the shared
// random stream seeded and a fixed frame step: the fireball of 654 in mid-flight, the Byako strike of
// 400 at 0.3 s with its beams on the way, the fan of burning spears 439 at 1.7 s as they begin to
// trail fire, the volley of 440 at 1.8 s striking down, the thunder talismans of 447 at 0.4 s just
// after they arrived, and the pink talismans of 446 at 0.5 s with their ring of hearts. Each picture
// is a golden.
#include <bit>
#include <cmath>
#include <string>

#include "render/effect_layer_scene.h"

namespace texture_test {
namespace {

using namespace effect_scene;

Rgba Premultiplied(Rgba c) {
  const auto scale = [&](std::uint8_t v) { return static_cast<std::uint8_t>(v * c.a / 255); };
  return Rgba{scale(c.r), scale(c.g), scale(c.b), c.a};
}
Rgba ThrowGlow(int x, int y) { return Premultiplied(SoftGlow(x, y)); }
Rgba ThrowRing(int x, int y) { return Premultiplied(ThinRing(x, y)); }
Rgba ThrowSwirl(int x, int y) { return Premultiplied(WindArms(x, y)); }

// Soft bands across v, for the beam and the bolts.
Rgba ThrowBands(int x, int y) {
  const double band = 0.5 + 0.5 * std::sin(y * 0.5 + x * 0.15);
  return Premultiplied(Rgba{255, 255, 255, static_cast<std::uint8_t>(60.0 + 195.0 * band)});
}

// Eight cells of 16 x 64 in a row, each a weapon standing up: a pale point over a darker shaft.
Rgba WeaponStrip(int x, int y) {
  const int cx = x % 16;
  const int half = y < 16 ? y / 4 : 1;
  if (std::abs(cx - 8) > half) return Rgba{0, 0, 0, 0};
  return y < 16 ? Rgba{235, 235, 250, 255} : Rgba{150, 110, 80, 255};
}

// A paper talisman: a pale rectangle with a red border and a red mark.
Rgba Talisman(int x, int y) {
  if (x < 2 || x > 13 || y < 2 || y > 29) return Rgba{0, 0, 0, 0};
  const bool mark = x == 2 || x == 13 || y == 2 || y == 29 || (x > 5 && x < 10 && y % 6 == 0);
  return mark ? Rgba{200, 32, 32, 255} : Rgba{248, 240, 216, 255};
}

// A heart.
Rgba Heart(int x, int y) {
  const double u = (x - 15.5) / 12.0, v = (15.5 - y) / 12.0;
  const double f = std::pow(u * u + v * v - 1.0, 3.0) - u * u * v * v * v;
  return f <= 0.0 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
}

class EffectProjectilesAndTalismansRenderTest : public EffectLayerScene<128> {
 protected:
  void SetUp() override {
    EffectLayerScene::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"ball_02", "ball_03", "ball_05", "shine_00", "smoke", "smoke_00", "circle_04", "par01",
                             "explo_00", "hit1", "spark_ball"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, ThrowGlow);
    for (const char* name : {"circle_02", "circle_11", "circle_30"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, ThrowRing);
    WritePicture("bmp/effect/wind_00.png", 32, 32, ThrowSwirl);
    for (const char* name : {"beam_00", "hit2", "thunder_00", "effect06"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, ThrowBands);
    for (const char* name : {"spear_n", "spear_p", "spear_f", "sword_n"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 128, 64, WeaponStrip);
    WritePicture("bmp/effect/fuda.png", 16, 32, Talisman);
    WritePicture("bmp/effect/heart_01.png", 32, 32, Heart);
  }
  // Plays the id from the position to the target with the scale, scheme and value word.
  static void Throw(int id, const D3DXVECTOR3& from, const D3DXVECTOR3& to, float scale, int scheme = 0,
                    float value = 0.0f) {
    EffectCommand c;
    c.id = id;
    c.position = from;
    c.target = to;
    c.scale = scale;
    c.kind = scheme;
    c.number = std::bit_cast<std::uint32_t>(value);
    CreateEffectFromCommand(c);
  }
};

TEST_F(EffectProjectilesAndTalismansRenderTest, TheFireballOf654InMidFlight) {
  StartScene(D3DXVECTOR3(0, 8, -22), D3DXVECTOR3(0, 1, 4), 0xFF202430u);
  Throw(654, D3DXVECTOR3(-8, 2, 0), D3DXVECTOR3(8, 0, 6), 1.5f, 1, 0.8f);
  RunTo(0.45);
  DrawLayers();
  ExpectGolden("effect_fireball_654.png");
}

TEST_F(EffectProjectilesAndTalismansRenderTest, TheByakoStrikeOf400WithItsBeamsOnTheWay) {
  StartScene(D3DXVECTOR3(0, 8, -22), D3DXVECTOR3(0, 1, 4), 0xFF202430u);
  Throw(400, D3DXVECTOR3(-8, 2, 0), D3DXVECTOR3(8, 1, 6), 1.0f, 7, 0.6f);
  RunTo(0.3);
  DrawLayers();
  ExpectGolden("effect_byako_400.png");
}

TEST_F(EffectProjectilesAndTalismansRenderTest, TheFanOfBurningSpearsOf439BeginningToTrail) {
  StartScene(D3DXVECTOR3(-12, 10, -16), D3DXVECTOR3(0, 4, 6), 0xFF202430u);
  Throw(439, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 14), 1.0f);
  RunTo(1.7);
  DrawLayers();
  ExpectGolden("effect_fire_spears_439.png");
}

TEST_F(EffectProjectilesAndTalismansRenderTest, TheVolleyOf440StrikingDown) {
  StartScene(D3DXVECTOR3(-20, 14, -20), D3DXVECTOR3(0, 3, 6), 0xFF202430u);
  Throw(440, D3DXVECTOR3(0, 0, -6), D3DXVECTOR3(0, 0, 10), 1.0f);
  RunTo(1.8);
  DrawLayers();
  ExpectGolden("effect_spear_volley_440.png");
}

TEST_F(EffectProjectilesAndTalismansRenderTest, TheThunderTalismansOf447JustAfterTheyArrived) {
  StartScene(D3DXVECTOR3(0, 10, -26), D3DXVECTOR3(0, 6, 6), 0xFF202430u);
  Throw(447, D3DXVECTOR3(0, 1, -6), D3DXVECTOR3(0, 0, 8), 4.0f);
  RunTo(0.4);
  DrawLayers();
  ExpectGolden("effect_thunder_talismans_447.png");
}

TEST_F(EffectProjectilesAndTalismansRenderTest, ThePinkTalismansOf446WithTheirHearts) {
  StartScene(D3DXVECTOR3(0, 10, -14), D3DXVECTOR3(0, 0, 0), 0xFF202430u);
  Throw(446, D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 0), 4.0f);
  RunTo(0.5);
  DrawLayers();
  ExpectGolden("effect_pink_talismans_446.png");
}

}  // namespace
}  // namespace texture_test
