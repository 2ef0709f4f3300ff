// What the effect scenes drawn for goldens share: small pictures (a soft glow, a ring, a wind swirl)
// and a fixture over the gl backend at 128 × 128 with the effects started, the shared random stream
// seeded, a dark cleared target, a perspective view, effects played as the dispatcher's callers play
// them (a persistent effect handed back is registered), run at a fixed step, drawn layer by layer
// with the battle's blends and compared with a golden.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "core/random/xorshift.h"
#include "effect/effect_command.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "render/texture_render_support.h"
#include "support/golden.h"

namespace texture_test {

// A soft round glow, 32 × 32.
inline Rgba EffectSceneGlow(int x, int y) {
  const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
  const auto a = static_cast<std::uint8_t>(d < 1.0 ? 255.0 * (1.0 - d) : 0.0);
  return Rgba{255, 255, 255, a};
}

// A ring, bright at two thirds of the radius, 32 × 32.
inline Rgba EffectSceneRing(int x, int y) {
  const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
  const auto a = static_cast<std::uint8_t>(255.0 * std::max(0.0, 1.0 - std::fabs(d - 0.7) * 6.0));
  return Rgba{255, 255, 255, a};
}

// Two arms of wind swirling round the middle, 32 × 32.
inline Rgba EffectSceneSwirl(int x, int y) {
  const double dx = x - 15.5, dy = y - 15.5;
  const double d = std::hypot(dx, dy) / 16.0;
  const double arms = 0.5 + 0.5 * std::cos(2.0 * std::atan2(dy, dx) + 7.0 * d);
  const auto a = static_cast<std::uint8_t>(d < 1.0 ? 220.0 * arms * (1.0 - d) : 0.0);
  return Rgba{230, 245, 255, a};
}

class EffectSceneRenderTest : public GlTextureEnv {
 protected:
  static constexpr int kSceneSide = 128;

  static void SetUpTestSuite() { gl_.open(kSceneSide, kSceneSide); }

  // Writes the 32 × 32 picture under each name of the effect folder.
  void WritePictures(std::initializer_list<const char*> names, Rgba (*picture)(int, int)) {
    for (const char* name : names) WritePicture(std::string("bmp/effect/") + name + ".png", 32, 32, picture);
  }
  // Once the pictures are written: the effects started with the stream seeded by the four words,
  // the view from the eye to the point, a dark cleared target and filtered, modulated textures.
  void StartScene(const std::uint32_t (&seed)[4], const D3DXVECTOR3& eye, const D3DXVECTOR3& at) {
    StartEffects();
    sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(seed[0], seed[1], seed[2], seed[3]);
    app_->viewport = D3DVIEWPORT9{0, 0, kSceneSide, kSceneSide, 0, 1};
    View(eye, at);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF101820u, 1.0f, 0);
    dev_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    dev_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  }
  void TearDown() override {
    StopEffects();
    GlTextureEnv::TearDown();
  }

  void View(const D3DXVECTOR3& eye, const D3DXVECTOR3& at) {
    const D3DXVECTOR3 up(0, 1, 0);
    D3D_SetViewMatrix(eye, at, up);
    D3DXMatrixPerspectiveFovLH(&app_->projection, 0.8f, 1.0f, 1.0f, 200.0f);
    dev_->SetTransform(D3DTS_PROJECTION, &app_->projection);
  }
  // Updates to `seconds` at a fixed step, the first of 0 as every effect's first.
  static void RunTo(double seconds, double step = 0.05) {
    UpdateAllEffects(0.0);
    for (double t = step; t <= seconds + 1e-9; t += step) UpdateAllEffects(step);
  }
  // Plays the id with the value and the direction's first word; a persistent effect handed back is
  // registered, as the dispatcher's callers do.
  static void Play(int id, const D3DXVECTOR3& at, float scale, float value = 0.0f, float direction = 1.0f) {
    EffectCommand c;
    c.id = id;
    c.position = at;
    c.scale = scale;
    c.number = std::bit_cast<std::uint32_t>(value);
    c.direction.x = direction;
    if (CEffect* kept = CreateEffectFromCommand(c)) kept->Register(1);
  }
  // Layers 2, 3, 5 and 6 drawn with the blends the battle gives them: by alpha, premultiplied on
  // layer 6.
  void DrawLayers() {
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    for (int layer : {2, 3, 5, 6}) {
      dev_->SetRenderState(D3DRS_SRCBLEND, layer == 6 ? D3DBLEND_ONE : D3DBLEND_SRCALPHA);
      dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
      DrawEffectLayer(layer, 0xFFFFFFFFu);
    }
  }
  void ExpectGolden(const char* name) {
    golden::image_t image{kSceneSide, kSceneSide, render_test::read_back_buffer(dev_)};
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    EXPECT_TRUE(golden::matches_golden(image, std::string("render/golden/") + name, golden::tolerance_t{8, 0.01}));
  }
};

}  // namespace texture_test
