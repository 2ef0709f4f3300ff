// A fixture for pictures of the catalogue's effects drawn on the gl backend through the effect layers:
// a square viewport of `Side` pixels, a perspective view, the effect runtime started with the shared
// random stream seeded, updates at a fixed step, the layers drawn with the battle's blends, and the
// picture compared with a golden. Soft test pictures for the textures the effects name.
#pragma once

#include <cmath>
#include <string>

#include "core/random/xorshift.h"
#include "effect/effect_command.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "render/texture_render_support.h"
#include "support/golden.h"

namespace texture_test::effect_scene {

// A soft round glow.
inline Rgba SoftGlow(int x, int y) {
  const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
  const auto a = static_cast<std::uint8_t>(d < 1.0 ? 255.0 * (1.0 - d) : 0.0);
  return Rgba{255, 255, 255, a};
}

// A thin ring near the edge.
inline Rgba ThinRing(int x, int y) {
  const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
  const auto a = static_cast<std::uint8_t>(255.0 * std::max(0.0, 1.0 - std::fabs(d - 0.8) * 8.0));
  return Rgba{255, 255, 255, a};
}

// Two arms of wind swirling round the middle.
inline Rgba WindArms(int x, int y) {
  const double dx = x - 15.5, dy = y - 15.5;
  const double d = std::hypot(dx, dy) / 16.0;
  const double arms = 0.5 + 0.5 * std::cos(2.0 * std::atan2(dy, dx) + 7.0 * d);
  const auto a = static_cast<std::uint8_t>(d < 1.0 ? 220.0 * arms * (1.0 - d) : 0.0);
  return Rgba{230, 245, 255, a};
}

template <int Side>
class EffectLayerScene : public GlTextureEnv {
 protected:
  static void SetUpTestSuite() { gl_.open(Side, Side); }

  // Call after writing the test's pictures: starts the effects and clears to the background.
  void StartScene(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, D3DCOLOR background) {
    StartEffects();
    sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(5, 6, 7, 8);
    app_->viewport = D3DVIEWPORT9{0, 0, Side, Side, 0, 1};
    View(eye, at);
    dev_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0);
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
  // Plays the id; a persistent effect handed back is registered, as the dispatcher's callers do.
  static void Play(int id, const D3DXVECTOR3& at, float scale) {
    EffectCommand c;
    c.id = id;
    c.position = at;
    c.scale = scale;
    if (CEffect* kept = CreateEffectFromCommand(c)) kept->Register(1);
  }
  // The layers drawn with the blends the battle gives them: by alpha, premultiplied on layer 6, and
  // without depth writes, as the field's blended stages draw.
  void DrawLayers() {
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev_->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    for (int layer : {2, 3, 5, 6}) {
      dev_->SetRenderState(D3DRS_SRCBLEND, layer == 6 ? D3DBLEND_ONE : D3DBLEND_SRCALPHA);
      dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
      DrawEffectLayer(layer, 0xFFFFFFFFu);
    }
  }
  void ExpectGolden(const char* name) {
    golden::image_t image{Side, Side, render_test::read_back_buffer(dev_)};
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    EXPECT_TRUE(golden::matches_golden(image, std::string("render/golden/") + name, golden::tolerance_t{8, 0.01}));
  }
};

}  // namespace texture_test::effect_scene
