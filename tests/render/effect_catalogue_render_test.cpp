// The catalogue's everyday effects drawn on the gl backend through the effect layers, with the shared
// random stream seeded and a fixed frame step: a screen fade adding and darkening over a picture, an
// explosion, a status burst, an orb ring and a circle hit. Each picture is a golden.
#include <bit>
#include <cmath>

#include "core/random/xorshift.h"
#include "effect/catalogue/fades_and_lights.h"
#include "effect/effect_command.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "render/texture_render_support.h"
#include "support/golden.h"

namespace texture_test {
namespace {

constexpr int kCatalogueSide = 128;

// A soft round glow.
Rgba CatalogueGlow(int x, int y) {
  const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
  const auto a = static_cast<std::uint8_t>(d < 1.0 ? 255.0 * (1.0 - d) : 0.0);
  return Rgba{255, 255, 255, a};
}

// A ring, bright at two thirds of the radius.
Rgba CatalogueRing(int x, int y) {
  const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
  const auto a = static_cast<std::uint8_t>(255.0 * std::max(0.0, 1.0 - std::fabs(d - 0.7) * 6.0));
  return Rgba{255, 255, 255, a};
}

// A warm puff, white in the middle.
Rgba CataloguePuff(int x, int y) {
  const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
  const auto a = static_cast<std::uint8_t>(d < 1.0 ? 255.0 * (1.0 - d * d) : 0.0);
  const auto g = static_cast<std::uint8_t>(255.0 - 120.0 * std::min(1.0, d));
  return Rgba{255, g, 120, a};
}

// Four cells of rings of growing size, two by two.
Rgba CatalogueBubbleCells(int x, int y) {
  const int cell = (y / 16) * 2 + x / 16;
  const double d = std::hypot(x % 16 - 7.5, y % 16 - 7.5);
  const double r = 3.0 + cell;
  const auto a = static_cast<std::uint8_t>(255.0 * std::max(0.0, 1.0 - std::fabs(d - r)));
  return Rgba{255, 255, 255, a};
}

class EffectCatalogueRenderTest : public GlTextureEnv {
 protected:
  static void SetUpTestSuite() { gl_.open(kCatalogueSide, kCatalogueSide); }

  void SetUp() override {
    GlTextureEnv::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"ball_02", "ball_03", "ball_05", "shine_00", "hit1", "hit2", "spark_ball", "smoke"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, CatalogueGlow);
    for (const char* name : {"circle_11", "circle_18", "circle_30", "s_ring0", "effect06", "effect09"})
      WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, CatalogueRing);
    WritePicture("bmp/effect/explo_00.png", 32, 32, CataloguePuff);
    WritePicture("bmp/effect/smoke_00.png", 32, 32, CataloguePuff);
    WritePicture("bmp/effect/bubble_00.png", 32, 32, CatalogueBubbleCells);
    StartEffects();
    sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(5, 6, 7, 8);
    app_->viewport = D3DVIEWPORT9{0, 0, kCatalogueSide, kCatalogueSide, 0, 1};
    const D3DXVECTOR3 eye(0, 10, -30), at(0, 2, 0), up(0, 1, 0);
    D3D_SetViewMatrix(eye, at, up);
    D3DXMatrixPerspectiveFovLH(&app_->projection, 0.8f, 1.0f, 1.0f, 80.0f);
    dev_->SetTransform(D3DTS_PROJECTION, &app_->projection);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF101820u, 1.0f, 0);
    dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    dev_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  }
  void TearDown() override {
    StopEffects();
    GlTextureEnv::TearDown();
  }

  // Updates to `seconds` at a fixed step, the first of 0 as every effect's first.
  static void RunTo(double seconds, double step = 0.05) {
    UpdateAllEffects(0.0);
    for (double t = step; t <= seconds + 1e-9; t += step) UpdateAllEffects(step);
  }
  static void Play(int id, const D3DXVECTOR3& at, float scale, float value = 0.0f) {
    EffectCommand c;
    c.id = id;
    c.position = at;
    c.scale = scale;
    c.number = std::bit_cast<std::uint32_t>(value);
    CreateEffectFromCommand(c);
  }
  // The layers drawn with the blends the battle gives them: by alpha, premultiplied on layer 6.
  void DrawLayers() {
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    for (int layer : {2, 5, 6}) {
      dev_->SetRenderState(D3DRS_SRCBLEND, layer == 6 ? D3DBLEND_ONE : D3DBLEND_SRCALPHA);
      dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
      DrawEffectLayer(layer, 0xFFFFFFFFu);
    }
  }
  golden::image_t Picture() {
    golden::image_t image{kCatalogueSide, kCatalogueSide, render_test::read_back_buffer(dev_)};
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
  }
  void ExpectGolden(const char* name) {
    EXPECT_TRUE(golden::matches_golden(Picture(), std::string("render/golden/") + name, golden::tolerance_t{8, 0.01}));
  }
};

TEST_F(EffectCatalogueRenderTest, AScreenFadeAddsInModeFiveAndDarkensInModeSix) {
  // Three bands of colour under the fade: the left half added to, the right half darkened.
  ASSERT_NE(MakeScreenFade(0xFF306090u, 5, 1.0, 0.3, 0.8), nullptr);
  RunTo(0.7);
  const D3DCOLOR bands[3] = {0xFFC03020u, 0xFF20A040u, 0xFF3040C0u};
  for (int i = 0; i < 3; ++i) {
    const LONG top = i * kCatalogueSide / 3;
    D3D_ColorFillRect(RECT{0, top, kCatalogueSide, top + kCatalogueSide / 3}, bands[i]);
  }
  dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  DrawEffectLayer(8, 0xFFFFFFFFu);
  const golden::image_t added = Picture();
  ClearAllEffects();
  for (int i = 0; i < 3; ++i) {
    const LONG top = i * kCatalogueSide / 3;
    D3D_ColorFillRect(RECT{0, top, kCatalogueSide, top + kCatalogueSide / 3}, bands[i]);
  }
  ASSERT_NE(MakeScreenFade(0xFF808080u, 6, 1.0, 0.3, 0.8), nullptr);
  RunTo(0.7);
  DrawEffectLayer(8, 0xFFFFFFFFu);
  golden::image_t both = Picture();
  // Left half from the added picture, right half from the darkened one.
  for (int y = 0; y < kCatalogueSide; ++y)
    for (int x = 0; x < kCatalogueSide / 2; ++x)
      for (int c = 0; c < 4; ++c) {
        const std::size_t i = (static_cast<std::size_t>(y) * kCatalogueSide + x) * 4 + c;
        both.rgba[i] = added.rgba[i];
      }
  EXPECT_TRUE(golden::matches_golden(both, "render/golden/effect_screen_fades.png", golden::tolerance_t{8, 0.01}));
}

TEST_F(EffectCatalogueRenderTest, AnExplosionOfId482AtAThirdOfASecond) {
  Play(482, D3DXVECTOR3(0, 0, 0), 1.0f);
  RunTo(0.3);
  DrawLayers();
  ExpectGolden("effect_explosion_482.png");
}

TEST_F(EffectCatalogueRenderTest, AWhiteStatusOfId495InItsBubbles) {
  Play(495, D3DXVECTOR3(0, 0, 0), 3.0f);
  RunTo(0.9);
  DrawLayers();
  ExpectGolden("effect_status_495.png");
}

TEST_F(EffectCatalogueRenderTest, ABlueDoubleOrbRingRising) {
  SpawnOrbRingBlueDouble(D3DXVECTOR3(0, 0, 0), 3.0f, 0.7f);
  SpawnOrbRingRed(D3DXVECTOR3(0, 0, 0), 5.0f, 1.2f);
  RunTo(0.4);
  DrawLayers();
  ExpectGolden("effect_orb_rings.png");
}

TEST_F(EffectCatalogueRenderTest, ACircleHitOfId297) {
  Play(297, D3DXVECTOR3(0, 2, 0), 2.0f, 2.0f);
  RunTo(0.1);
  DrawLayers();
  ExpectGolden("effect_hit_297.png");
}

}  // namespace
}  // namespace texture_test
