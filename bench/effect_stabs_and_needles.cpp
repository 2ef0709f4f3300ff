// The catalogue's impacts and needles at their heaviest, on the null backend: ten rings of hit
// circles with their down hits (id 613) and ten rows of ice needles (id 190), all at scale 50, run to
// 0.55 s, as the first crystals shatter into triangles, and then timed for one frame of update and draw
// (a fixed count of runs: each builds the scene afresh, untimed). The counter gives the CPU time per
// live object (billboards, triangles and ring or crystal models), the emitters' own updates included;
// the bare case times as many plain billboards with a size track and a fade and as many plain ring
// models with a scale track and a fade, to compare with (the figure to reach: within 1.25 times).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/files/file_roots.h"
#include "core/random/xorshift.h"
#include "effect/billboard.h"
#include "effect/effect_command.h"
#include "effect/effect_model.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "effect_scene.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kFramesToShatter = 33;  // 0.55 s

// Everything made afresh with the same random stream, then run until the crystals shatter.
void fill_scene() {
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  EffectCommand c;
  c.scale = 50.0f;
  for (int i = 0; i < 20; ++i) {
    c.id = i < 10 ? 613 : 190;
    c.position = D3DXVECTOR3(static_cast<float>(i % 5) * 40.0f - 80.0f, 0.0f, static_cast<float>(i / 5) * 40.0f);
    c.direction.x = 0.3f * static_cast<float>(i);
    CreateEffectFromCommand(c);
  }
  UpdateAllEffects(0.0);
  for (int frame = 1; frame < kFramesToShatter; ++frame) UpdateAllEffects(kStep);
}

std::size_t live_models() {
  std::size_t n = 0;
  for (CEffect* e : sorvane::effect::registry().table)
    if (dynamic_cast<CEffectModel*>(e)) ++n;
  return n;
}

void draw_frame() { bench::UpdateAndDrawEffects(kStep, {2, 5, 6}); }

}  // namespace

static void BM_HitCirclesAndIceNeedlesShattering(benchmark::State& state) {
  D3DApplication app;
  if (!bench::OpenEffectView(app, D3DXVECTOR3(0, 120, -260), D3DXVECTOR3(0, 0, 40))) {
    state.SkipWithError("no null device");
    return;
  }
  sorvane::files::SetFileRoots({std::filesystem::path(SORVANE_BINARY_DIR) / "game", {}, {}});
  StartEffects();
  std::size_t live = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fill_scene();
    live = bench::LiveBillboards() + live_models();
    state.ResumeTiming();
    draw_frame();
  }
  state.counters["objects"] = static_cast<double>(live);
  state.counters["per_object"] = benchmark::Counter(
      static_cast<double>(live), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  StopEffects();
}
BENCHMARK(BM_HitCirclesAndIceNeedlesShattering)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// As many bare billboards and ring models as the scene holds when it is timed.
static void BM_BareObjectsOfTheShatter(benchmark::State& state) {
  D3DApplication app;
  if (!bench::OpenEffectView(app, D3DXVECTOR3(0, 120, -260), D3DXVECTOR3(0, 0, 40))) {
    state.SkipWithError("no null device");
    return;
  }
  sorvane::files::SetFileRoots({std::filesystem::path(SORVANE_BINARY_DIR) / "game", {}, {}});
  StartEffects();
  fill_scene();
  const std::size_t billboards = bench::LiveBillboards();
  const std::size_t models = live_models();
  ClearAllEffects();
  bench::MakeBareBillboards(billboards, 2.0f, 1.0f);
  bench::MakeBareRings(models, 16, 0.5f);
  UpdateAllEffects(0.0);
  for (auto _ : state) draw_frame();
  state.counters["objects"] = static_cast<double>(billboards + models);
  state.counters["per_object"] =
      benchmark::Counter(static_cast<double>(billboards + models),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  StopEffects();
}
BENCHMARK(BM_BareObjectsOfTheShatter)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
