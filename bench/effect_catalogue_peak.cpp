// The catalogue's heaviest everyday effects at their peak, on the null backend: 20 status bursts
// (id 503, five statuses and a smoke ring each), 100 explosions (id 482) and 200 orb rings, run to
// 0.8 s and then timed for one frame of update and draw (a fixed count of runs: each builds the
// scene afresh, untimed). The counter gives the CPU time per live billboard, the emitters' own
// updates included; the bare case times as many plain billboards with a size track and a fade, to
// compare with.
#include <benchmark/benchmark.h>

#include <bit>

#include "core/random/xorshift.h"
#include "effect/billboard.h"
#include "effect/effect_command.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "effect_scene.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kFramesToPeak = 48;  // 0.8 s

void play(int id, const D3DXVECTOR3& at, float scale, float value = 0.0f) {
  EffectCommand c;
  c.id = id;
  c.position = at;
  c.scale = scale;
  c.number = std::bit_cast<std::uint32_t>(value);
  CreateEffectFromCommand(c);
}

// Everything made afresh with the same random stream, then run to the peak.
void fill_scene() {
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  for (int i = 0; i < 20; ++i) play(503, D3DXVECTOR3(static_cast<float>(i % 5) * 8.0f - 16.0f, 0, i / 5 * 8.0f), 3.0f);
  for (int i = 0; i < 100; ++i)
    play(482, D3DXVECTOR3(static_cast<float>(i % 10) * 6.0f - 27.0f, 0, static_cast<float>(i / 10) * 6.0f), 1.0f);
  UpdateAllEffects(0.0);
  for (int frame = 1; frame < kFramesToPeak; ++frame) UpdateAllEffects(kStep);
  // The orb rings live a second: made late, so that they are whole at the peak.
  for (int i = 0; i < 200; ++i)
    play(568 + i % 3, D3DXVECTOR3(static_cast<float>(i % 20) * 3.0f - 30.0f, 0, static_cast<float>(i / 20) * 3.0f),
         2.0f, 0.7f);
  UpdateAllEffects(kStep);
}

void draw_frame() { bench::UpdateAndDrawEffects(kStep, {2, 5, 6}); }

}  // namespace

static void BM_CatalogueAtPeak(benchmark::State& state) {
  D3DApplication app;
  if (!bench::OpenEffectView(app, D3DXVECTOR3(0, 25, -60), D3DXVECTOR3(0, 0, 0))) {
    state.SkipWithError("no null device");
    return;
  }
  StartEffects();
  std::size_t live = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fill_scene();
    live = bench::LiveBillboards();
    state.ResumeTiming();
    draw_frame();
  }
  state.counters["billboards"] = static_cast<double>(live);
  state.counters["per_billboard"] = benchmark::Counter(
      static_cast<double>(live), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  StopEffects();
}
BENCHMARK(BM_CatalogueAtPeak)
    ->Iterations(30)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// As many bare billboards, spread over the same three layers.
static void BM_BareBillboardsOfThePeak(benchmark::State& state) {
  D3DApplication app;
  if (!bench::OpenEffectView(app, D3DXVECTOR3(0, 25, -60), D3DXVECTOR3(0, 0, 0))) {
    state.SkipWithError("no null device");
    return;
  }
  StartEffects();
  fill_scene();
  const std::size_t count = bench::LiveBillboards();
  ClearAllEffects();
  bench::MakeBareBillboards(count, 0.6f, 0.3f);
  UpdateAllEffects(0.0);
  for (auto _ : state) draw_frame();
  state.counters["billboards"] = static_cast<double>(count);
  state.counters["per_billboard"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  StopEffects();
}
BENCHMARK(BM_BareBillboardsOfThePeak)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
