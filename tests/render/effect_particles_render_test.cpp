// Billboards and effect models drawn on the gl backend through the effect layers, with the shared
// random stream seeded and a fixed frame step: a layer-2 ribbon and triangle, a premultiplied
// layer-6 glow, a cell-animated sprite and a shock ring. Each picture is a golden.
#include <cmath>

#include "core/random/xorshift.h"
#include "effect/billboard_kinds.h"
#include "effect/effect_assets.h"
#include "effect/effect_model.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "effect/particle_toolkit.h"
#include "render/texture_render_support.h"
#include "support/golden.h"

namespace texture_test {
namespace {

constexpr int kParticleSide = 128;

// A soft round glow.
Rgba ParticleGlow(int x, int y) {
  const double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
  const auto a = static_cast<std::uint8_t>(d < 1.0 ? 255.0 * (1.0 - d) : 0.0);
  return Rgba{255, 255, 255, a};
}

// The same glow premultiplied (colour scaled by alpha), as pictures of the additive layer 6 are.
Rgba ParticleGlowPremultiplied(int x, int y) {
  const Rgba p = ParticleGlow(x, y);
  return Rgba{p.a, p.a, p.a, p.a};
}

// Four cells side by side, each its own colour.
Rgba ParticleCells(int x, int) {
  static const Rgba kCell[4] = {{255, 64, 64, 255}, {64, 255, 64, 255}, {64, 64, 255, 255}, {255, 255, 64, 255}};
  return kCell[(x / 16) % 4];
}

// Stripes across the width, fading toward both edges.
Rgba ParticleBand(int x, int y) {
  const auto a = static_cast<std::uint8_t>(255.0 * std::sin(M_PI * (y + 0.5) / 16.0));
  return (x / 4) % 2 ? Rgba{255, 255, 255, a} : Rgba{120, 160, 255, a};
}

class EffectParticlesRenderTest : public GlTextureEnv {
 protected:
  static void SetUpTestSuite() { gl_.open(kParticleSide, kParticleSide); }

  void SetUp() override {
    GlTextureEnv::SetUp();
    if (HasFatalFailure()) return;
    WritePicture("bmp/effect/glow.png", 32, 32, ParticleGlow);
    WritePicture("bmp/effect/glow6.png", 32, 32, ParticleGlowPremultiplied);
    WritePicture("bmp/effect/ball_03.png", 32, 32, ParticleGlow);
    WritePicture("bmp/effect/cells.png", 64, 16, ParticleCells);
    WritePicture("bmp/effect/effect06.png", 32, 16, ParticleBand);
    StartEffects();
    sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(5, 6, 7, 8);
    app_->viewport = D3DVIEWPORT9{0, 0, kParticleSide, kParticleSide, 0, 1};
    const D3DXVECTOR3 eye(0, 3, -10), at(0, 0, 0), up(0, 1, 0);
    D3D_SetViewMatrix(eye, at, up);
    D3DXMatrixPerspectiveFovLH(&app_->projection, 0.8f, 1.0f, 1.0f, 50.0f);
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

  // Frames of a fixed step, the first of 0 as every effect's first.
  static void Frames(int count) {
    UpdateAllEffects(0.0);
    for (int i = 1; i < count; ++i) UpdateAllEffects(0.1);
  }
  // A layer drawn with the blend the screens give it: premultiplied on layer 6, else by alpha.
  void DrawLayer(int layer) {
    dev_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev_->SetRenderState(D3DRS_SRCBLEND, layer == 6 ? D3DBLEND_ONE : D3DBLEND_SRCALPHA);
    dev_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    DrawEffectLayer(layer, 0xFFFFFFFFu);
  }
  golden::image_t Picture() {
    golden::image_t image{kParticleSide, kParticleSide, render_test::read_back_buffer(dev_)};
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
  }

  static BillboardDesc Desc(const D3DXVECTOR3& at, float w, float h, D3DCOLOR colour) {
    BillboardDesc d;
    InitBillboardDesc(&d, at, D3DXVECTOR2(w, h), colour, BillboardRect{}, 0.0f);
    return d;
  }
  static void Give(CBillboard* b, const char* texture) {
    D3DTexture* t = nullptr;
    if (LoadEffectTexture(&t, texture)) {
      b->SetTexture(t);
      t->Release();
    }
  }
};

TEST_F(EffectParticlesRenderTest, LayerTwoRibbonAndTriangleWithAPremultipliedLayerSixGlow) {
  // A ribbon along a diagonal, turned toward the camera.
  auto* ribbon = new CPrimitive(5.0, Desc(D3DXVECTOR3(-1.5f, 0.5f, 0), 0.3f, 1.5f, 0xFFFFA040u), 2);
  ribbon->axis = D3DXVECTOR3(1, 1, 0);
  ribbon->face = true;
  ribbon->depth_test = false;
  Give(ribbon, "glow");
  RegisterBillboard(ribbon);
  // A triangle with a colour per corner.
  auto* triangle = new CTriangle(5.0, Desc(D3DXVECTOR3(1.5f, 0.5f, 0), 1, 1, 0xFFFFFFFFu), 2);
  triangle->corners[0] = D3DXVECTOR3(0, 1.2f, 0);
  triangle->corners[1] = D3DXVECTOR3(1, -0.8f, 0);
  triangle->corners[2] = D3DXVECTOR3(-1, -0.8f, 0);
  triangle->corner_colours[0] = 0xFFFF3030u;
  triangle->corner_colours[1] = 0xFF30FF30u;
  triangle->corner_colours[2] = 0xFF3030FFu;
  triangle->depth_test = false;
  RegisterBillboard(triangle);
  // A half-transparent white glow on layer 6: drawn premultiplied, a grey that adds.
  auto* glow = new CBillboard(5.0, Desc(D3DXVECTOR3(0, -1.5f, 0), 1.2f, 1.2f, 0x80FFFFFFu), 6);
  glow->depth_test = false;
  Give(glow, "glow6");
  RegisterBillboard(glow);
  Frames(3);
  DrawLayer(2);
  DrawLayer(6);
  EXPECT_TRUE(golden::matches_golden(Picture(), "render/golden/effect_layers_2_6.png", golden::tolerance_t{8, 0.01}));
}

TEST_F(EffectParticlesRenderTest, ASpriteStepsThroughItsCellsBesideAShockRingAndABurst) {
  FrameAnimation cells;
  cells.duration = 0.8;
  cells.count = 4;
  cells.columns = 4;
  cells.cell_width = 0.25f;
  auto* sprite = new CBBSprite(cells, Desc(D3DXVECTOR3(-2, 1, 0), 0.8f, 0.8f, 0xFFFFFFFFu), 5, 5.0);
  sprite->depth_test = false;
  Give(sprite, "cells");
  RegisterBillboard(sprite);
  SpawnShockRing(D3DXVECTOR3(1, -1, 0), 0x00FFFFFFu, 2.5f, 0xFFFFFFFFu, 1.0f, 1.0);
  SpawnShineBurst(D3DXVECTOR3(1.5f, 1.5f, 0), 0xC8C86432u, 1.0f, 0.0);
  Frames(4);  // 0.3 s: the sprite shows its second cell
  DrawLayer(5);
  EXPECT_TRUE(
      golden::matches_golden(Picture(), "render/golden/effect_sprite_ring_burst.png", golden::tolerance_t{8, 0.01}));
}

}  // namespace
}  // namespace texture_test
