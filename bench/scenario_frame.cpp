// The CPU cost of one scenario frame on the gl backend (headless, Mesa llvmpipe) at 1280 × 720: the
// layer step and the scenario screen's drawing with 16 layers (a full-screen background, picture
// layers that move, fade and scroll, colour plates), one of them wiping in through a rule image with
// the "transition" effect, and then a full message window (its frame picture and the shadow, mask
// and word planes of its text) drawn over them, presented. Aim: under 1 ms of CPU a frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "adv/layers/layer_list.h"
#include "adv/layers/scenario_screen.h"
#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"
#include "headless_window.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// A texture of that size with a soft pattern; `ramp` puts a rising alpha across it (a rule image).
D3DTextureRef PatternTexture(int w, int h, bool ramp) {
  D3DTexture* t = nullptr;
  if (FAILED(
          CreateEmptyTexture(&t, static_cast<UINT>(w), static_cast<UINT>(h), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED)))
    return {};
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = static_cast<std::uint8_t>(x * 255 / w);
      p[1] = static_cast<std::uint8_t>(y * 255 / h);
      p[2] = 128;
      p[3] = ramp ? static_cast<std::uint8_t>((x + y) * 255 / (w + h)) : 255;
    }
  WriteTextureRGBA(t->texture, RECT{0, 0, w, h}, rgba.data(), static_cast<UINT>(w) * 4);
  t->image_width = t->used_width = w;
  t->image_height = t->used_height = h;
  return D3DTextureRef::Adopt(t);
}

// A picture layer showing the texture at (x, y), made the way a capture makes its layer.
CLayer* PictureLayer(const char* name, int priority, const D3DTextureRef& texture, float x, float y) {
  CreateColorLayer(name, 0xFFFFFFFFu, priority, texture->image_width, texture->image_height);
  CLayer* layer = FindPictureLayer(name);
  layer->SetTexture(texture);
  layer->x = layer->base_x = x;
  layer->y = layer->base_y = y;
  layer->changed |= D3DPlane::kChangedPosition;
  return layer;
}

void GiveActions(CLayer* layer, std::vector<LayerAction> actions) {
  LayerActionList list(actions.begin(), actions.end());
  SetLayerActions(layer, list, 0);
}

LayerAction Action(std::int32_t type, double seconds, std::uint32_t a, std::uint32_t b) {
  LayerAction r;
  MakeLayerAction(type, 0, seconds, r, a, b);
  return r;
}

void BuildScreen(const D3DTextureRef& wall, const D3DTextureRef& figure, const D3DTextureRef& rule) {
  PictureLayer("BG", 0, wall, 0, 0);
  for (int i = 0; i < 8; ++i) {
    const std::string name = "CHARA" + std::to_string(i);
    CLayer* c = PictureLayer(name.c_str(), 10 + i, figure, 80.0f + 140.0f * i, 200.0f);
    // Long actions so that every frame of the run interpolates: a move, a fade, a scroll.
    GiveActions(c, {Action(kActionMoveBy, -1000.0, FloatBits(300.0f), FloatBits(0.0f)),
                    Action(kActionAlpha, -1000.0, 64, 0), Action(kActionScroll, -1000.0, FloatBits(0.1f), 0)});
  }
  for (int i = 0; i < 6; ++i) {
    const std::string name = "PLATE" + std::to_string(i);
    CreateColorLayer(name.c_str(), 0x40102030u + 0x10u * static_cast<unsigned>(i), 30 + i, 200, 120);
    GiveActions(FindPictureLayer(name), {Action(kActionMoveTo, -1000.0, FloatBits(900.0f), FloatBits(500.0f))});
  }
  CLayer* dawn = PictureLayer("DAWN", 5, wall, 0, 0);
  dawn->SetAlpha(0);
  GiveActions(dawn, {Action(kActionAlpha, -1000.0, 255, 0)});
  LayerEntry* row = FindLayer("DAWN");
  row->effect = D3DEffectRef::Adopt(new D3DEffect("transition", *FindBuiltInEffect("transition")));
  row->technique = row->effect->GetTechniqueByName("universal");
  row->rule = rule;
  row->softness = 0.2f;
  dawn->rule_pending = 1;
}

// The message window as the script process draws it: the frame picture, then the text's shadow and
// mask (darkening) and its words (adding).
struct MessageWindow {
  D3DPlaneRef planes[4];
  void Build(const D3DTextureRef& frame, const D3DTextureRef& text) {
    const DWORD blends[4][2] = {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                                {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
                                {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR},
                                {D3DBLEND_ONE, D3DBLEND_ONE}};
    for (int i = 0; i < 4; ++i) {
      planes[i] = D3DPlaneRef::Adopt(new D3DPlane());
      planes[i]->SetTexture(i == 0 ? frame : text);
      planes[i]->CutStrip(0, 0, kWidth, i == 0 ? 200 : 160);
      planes[i]->x = i == 1 ? 2.0f : 0.0f;
      planes[i]->y = static_cast<float>(kHeight - 200 + (i == 1 ? 2 : 0));
      planes[i]->src_blend = blends[i][0];
      planes[i]->dest_blend = blends[i][1];
      planes[i]->changed |= D3DPlane::kChangedPosition;
    }
  }
  void Draw() {
    for (auto& p : planes) p->Draw(true);
  }
};

void BM_ScenarioFrame(benchmark::State& state) {
  platform::Window* window = bench::SharedHeadlessWindow(kWidth, kHeight);
  if (!window) {
    state.SkipWithError("no GL context");
    return;
  }
  D3DPRESENT_PARAMETERS pp = bench::BackBufferParameters(kWidth, kHeight);
  IDirect3DDevice9* device = nullptr;
  std::string error;
  D3DApplication app;
  if (FAILED(window->CreateDevice(pp, &device, &error)) || FAILED(app.AttachDevice(device))) {
    state.SkipWithError(error.c_str());
    return;
  }
  SetClientSize(kWidth, kHeight);
  {
    const D3DTextureRef wall = PatternTexture(kWidth, kHeight, false);
    const D3DTextureRef figure = PatternTexture(128, 256, false);
    const D3DTextureRef rule = PatternTexture(256, 256, true);
    const D3DTextureRef frame = PatternTexture(kWidth, 200, false);
    const D3DTextureRef text = PatternTexture(kWidth, 320, false);
    BuildScreen(wall, figure, rule);
    MessageWindow message;
    message.Build(frame, text);
    for (auto _ : state) {
      device->BeginScene();
      UpdateLayers(1.0 / 60.0);
      DrawScenarioScreen(1.0);
      message.Draw();
      device->EndScene();
      device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    state.counters["layers"] = static_cast<double>(Layers().size());
    RemoveLayers(nullptr);
  }
  app.ReleaseDevice();
}
BENCHMARK(BM_ScenarioFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
