// The billboard batcher's per-frame cost: 2,000 billboards of one texture on one layer, each with a
// size track and a fade, updated and drawn on the null backend. The counters give the CPU time per
// billboard and the draw calls per frame (2,000 quads are 8,000 vertices: eight batches of at most
// 1,024).
#include <benchmark/benchmark.h>

#include "device/texture/d3d_texture.h"
#include "effect/billboard.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "effect/effect_view.h"
#include "null_device.h"

namespace {

constexpr int kBillboards = 2000;
constexpr int kLayer = 5;

void fill_layer(D3DTexture* texture) {
  for (int i = 0; i < kBillboards; ++i) {
    BillboardDesc desc;
    const float x = static_cast<float>(i % 50) * 0.4f - 10.0f, y = static_cast<float>(i / 50) * 0.4f - 8.0f;
    InitBillboardDesc(&desc, D3DXVECTOR3(x, y, 0.0f), D3DXVECTOR2(0, 0), 0xC8FFFFFFu, BillboardRect{}, 0.0f);
    auto* b = new CBillboard(1e9, desc, kLayer);
    const float size[2] = {0.3f, 0.3f};
    b->SetTrack(kTrackSize, tween_vec2, ease_sqrt, size, 2);
    const float fade[2] = {0.0f, 0.7f};
    b->SetTrack(kTrackAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
    b->depth_test = false;
    b->SetTexture(texture);
    RegisterBillboard(b);
  }
}

}  // namespace

static void BM_BillboardLayerFrame(benchmark::State& state) {
  D3DApplication app;
  if (!bench::CreateNullDevice(app)) {
    state.SkipWithError("no null device");
    return;
  }
  app.viewport = D3DVIEWPORT9{0, 0, 1280, 720, 0, 1};
  const D3DXVECTOR3 eye(0, 0, -30), at(0, 0, 0), up(0, 1, 0);
  D3DXMatrixLookAtLH(&app.view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&app.projection, 0.8f, 16.0f / 9.0f, 1.0f, 100.0f);
  StartEffects();
  auto* texture = new D3DTexture();
  texture->Create(64, 64, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
  fill_layer(texture);
  UpdateAllEffects(0.0);
  UpdateAllEffects(1.0 / 60);
  std::uint64_t frames = 0;
  for (auto _ : state) {
    if (++frames == 1) app.device->Backend().ResetStats();
    UpdateAllEffects(1.0 / 60);
    DrawEffectLayer(kLayer, 0xFFFFFFFFu);
  }
  state.counters["draws"] = static_cast<double>(app.device->Backend().Stats().draws) / static_cast<double>(frames);
  state.counters["per_billboard"] = benchmark::Counter(
      static_cast<double>(kBillboards), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  StopEffects();
  texture->Release();
}
BENCHMARK(BM_BillboardLayerFrame)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
