// What the effect benchmarks share: the null device looking at an effect scene, and the count of
// billboards the vertex managers hold.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <functional>

#include "app/files/file_roots.h"
#include "effect/effect_runtime.h"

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
