// What the effect benchmarks share: the null device looking at an effect scene, and the count of
// billboards the vertex managers hold.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>

#include "app/files/file_roots.h"
#include "effect/billboard.h"
#include "effect/effect_model.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"

#include "effect/vertex_mgr.h"
#include "null_device.h"

namespace bench {

// The null device at 1280 × 720 with the camera at `eye` looking at `look_at` (a 0.8 rad field of
// view, depth 1 to 300). False when the device cannot be made.
inline bool OpenEffectView(D3DApplication& app, const D3DXVECTOR3& eye, const D3DXVECTOR3& look_at) {
  if (!CreateNullDevice(app)) return false;
  app.viewport = D3DVIEWPORT9{0, 0, 1280, 720, 0, 1};
  app.eye = eye;
  app.look_at = look_at;
  const D3DXVECTOR3 up(0, 1, 0);
  D3DXMatrixLookAtLH(&app.view, &app.eye, &app.look_at, &up);
  D3DXMatrixPerspectiveFovLH(&app.projection, 0.8f, 16.0f / 9.0f, 1.0f, 300.0f);
  return true;
}

// The billboards every vertex manager holds now.
inline std::size_t LiveBillboards() {
  std::size_t n = 0;
  for (CVertexMgr* m : vertex_managers())
    if (m) n += m->held();
  return n;
}

// The place of the `i`-th bare billboard on a grid of `spacing`, a hundred to a row.
inline D3DXVECTOR3 BareGridPoint(std::size_t i, float spacing) {
  return D3DXVECTOR3(static_cast<float>(i % 100) * spacing - 50.0f * spacing, 1.0f,
                     static_cast<float>(i / 100) * spacing);
}

// What a bare billboard runs: a size track growing it to `size` and a fade.
inline void GiveBareTracks(CBillboard* b, float size) {
  const float grown[2] = {size, size};
  b->SetTrack(kTrackSize, tween_vec2, ease_sqrt, grown, 2);
  const float fade[2] = {0.0f, 0.7f};
  b->SetTrack(kTrackAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
}

// `count` bare billboards on a grid of `spacing`, over layers 2, 5 and 6 in turn, each growing to
// `size` with a fade, without depth test: what the catalogue's benchmarks compare their particles with.
inline void MakeBareBillboards(std::size_t count, float spacing, float size) {
  for (std::size_t i = 0; i < count; ++i) {
    BillboardDesc desc;
    InitBillboardDesc(&desc, BareGridPoint(i, spacing), D3DXVECTOR2(0, 0), 0xC8FFFFFFu, BillboardRect{}, 0.0f);
    const int layers[3] = {2, 5, 6};
    auto* b = new CBillboard(1e9, desc, layers[i % 3]);
    GiveBareTracks(b, size);
    b->depth_test = false;
    RegisterBillboard(b);
  }
}

// `count` bare ring models of the segments and inner radius on layer 5, 20 to a row 8 apart, each
// scaled up with a fade.
inline void MakeBareRings(std::size_t count, unsigned segments, float inner_radius) {
  for (std::size_t i = 0; i < count; ++i) {
    EffectModelDesc desc;
    desc.position = D3DXVECTOR3(static_cast<float>(i % 20) * 8.0f - 80.0f, 0.0f, static_cast<float>(i / 20) * 8.0f);
    auto* ring = new CEffectModel(desc, 5, 1e9);
    if (!ring->model.BuildRing(segments, inner_radius, 1.0f)) {
      delete ring;
      continue;
    }
    const D3DXVECTOR3 to(3.0f, 1.0f, 3.0f);
    ring->SetTrack(kModelScale, tween_vec3, ease_sqrt, to, 3);
    const float fade[2] = {0.0f, 0.7f};
    ring->SetTrack(kModelAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
  }
}

// One frame of the effect runtime: every effect advanced by `step`, then the given layers drawn.
inline void UpdateAndDrawEffects(double step, std::initializer_list<int> layers) {
  UpdateAllEffects(step);
  for (int layer : layers) DrawEffectLayer(layer, 0xFFFFFFFFu);
}

// Times `frames` frames after each `scene()` (made outside the timing) on the null device looking
// from `eye` at `look_at`, reading the game folder `game`; `frame` updates and draws one frame.
// Reports the billboards live when the timing starts and the time a frame takes.
inline void TimeEffectFrames(benchmark::State& state, const std::filesystem::path& game, const D3DXVECTOR3& eye,
                             const D3DXVECTOR3& look_at, const std::function<void()>& scene,
                             const std::function<void()>& frame, int frames) {
  D3DApplication app;
  if (!OpenEffectView(app, eye, look_at)) {
    state.SkipWithError("no null device");
    return;
  }
  sorvane::files::SetFileRoots({game, {}, {}});
  StartEffects();
  double billboards = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    scene();
    billboards += static_cast<double>(LiveBillboards());
    state.ResumeTiming();
    for (int k = 0; k < frames; ++k) frame();
  }
  state.counters["billboards_at_start"] = billboards / static_cast<double>(state.iterations());
  state.counters["frame_time"] =
      benchmark::Counter(static_cast<double>(frames) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  StopEffects();
}

}  // namespace bench
