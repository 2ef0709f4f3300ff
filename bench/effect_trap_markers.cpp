// The trap markers and captures live together, on the null backend: 100 kept markers (the eleven ids
// 469 to 479 in turn) run for two seconds, so that each holds its full round of shadows, rings,
// waves, sparks, crosses or domes, and 20 captures (id 586) at 0.8 s, their rings turning and both
// showers falling; then one frame of update and draw is timed (each run builds the scene afresh,
// untimed). The budget is 2 ms of CPU a frame. The pictures are the built sample game's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "app/files/file_roots.h"
#include "core/random/xorshift.h"
#include "effect/effect.h"
#include "effect/effect_command.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "effect_scene.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

CEffect* play(int id, const D3DXVECTOR3& at, float scale, int kind = 0) {
  EffectCommand c;
  c.id = id;
  c.position = at;
  c.scale = scale;
  c.kind = kind;
  return CreateEffectFromCommand(c);
}

void run(int frames) {
  for (int frame = 0; frame < frames; ++frame) UpdateAllEffects(kStep);
}

// The markers made and registered as their owners keep them, run to two seconds, then the captures
// made and run to 0.8 s.
void fill_scene(std::vector<CEffect*>* markers) {
  for (CEffect* kept : *markers) delete kept;
  markers->clear();
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  for (int i = 0; i < 100; ++i) {
    const D3DXVECTOR3 at(static_cast<float>(i % 10) * 6.0f - 27.0f, 0, static_cast<float>(i / 10) * 6.0f);
    if (CEffect* marker = play(469 + i % 11, at, 2.5f)) {
      marker->Register(1);
      markers->push_back(marker);
    }
  }
  UpdateAllEffects(0.0);
  run(72);
  for (int i = 0; i < 20; ++i)
    play(586, D3DXVECTOR3(static_cast<float>(i % 5) * 12.0f - 24.0f, 0, static_cast<float>(i / 5) * 12.0f + 3.0f), 2.0f,
         i % 8);
  run(48);
}

void draw_frame() { bench::UpdateAndDrawEffects(kStep, {2, 5, 6}); }

}  // namespace

static void BM_TrapMarkersAndCaptures(benchmark::State& state) {
  D3DApplication app;
  if (!bench::OpenEffectView(app, D3DXVECTOR3(0, 40, -50), D3DXVECTOR3(0, 0, 25))) {
    state.SkipWithError("no null device");
    return;
  }
  sorvane::files::SetFileRoots({std::filesystem::path(SORVANE_BINARY_DIR) / "game", {}, {}});
  StartEffects();
  std::vector<CEffect*> markers;
  std::size_t live = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fill_scene(&markers);
    live = bench::LiveBillboards();
    state.ResumeTiming();
    draw_frame();
  }
  state.counters["billboards"] = static_cast<double>(live);
  for (CEffect* kept : markers) delete kept;
  StopEffects();
}
BENCHMARK(BM_TrapMarkersAndCaptures)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
