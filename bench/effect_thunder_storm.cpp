// The heaviest thunder scene, on the null backend: the storm 539 at its peak, when its 35 strikes'
// bolts and the volts its electric balls keep firing are all alive (about 1,400 bolts), against the
// same numbers of bare bolts and billboards made directly. Each run builds its scene afresh
// (untimed), then times 12 frames of update and draw. The storm's frames should cost at most 1.25
// times the bare ones. The pictures are the built sample game's, as the battle finds them.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/files/file_roots.h"
#include "core/random/xorshift.h"
#include "effect/billboard.h"
#include "effect/effect_command.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "effect/lightning.h"
#include "effect_scene.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kFramesToPeak = 48;  // 0.8 s: every strike made, the first balls still firing
constexpr int kTimedFrames = 12;

std::size_t live_bolts() {
  std::size_t n = 0;
  for (CEffect* e : sorvane::effect::registry().table)
    if (dynamic_cast<CEffectThunder*>(e)) ++n;
  return n;
}

void draw_frame() { bench::UpdateAndDrawEffects(kStep, {2, 3, 5, 6}); }

// The storm run to its peak with the same random stream every time.
void storm_scene() {
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  EffectCommand storm;
  storm.id = 539;
  CreateEffectFromCommand(storm);
  UpdateAllEffects(0.0);
  for (int frame = 1; frame < kFramesToPeak; ++frame) UpdateAllEffects(kStep);
}

// As many bolts and billboards as the storm's peak holds, made directly, living through the frames.
void bare_scene(std::size_t bolts, std::size_t billboards) {
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  for (std::size_t i = 0; i < bolts; ++i) {
    const D3DXVECTOR3 at(static_cast<float>(i % 36) - 18.0f, 0.0f, static_cast<float>(i / 36 % 36) - 18.0f);
    SpawnLightningVolt(5.0, at, 20.0f, 0.5f);
  }
  for (std::size_t i = 0; i < billboards; ++i) {
    BillboardDesc d;
    InitBillboardDesc(&d, D3DXVECTOR3(static_cast<float>(i % 40) - 20.0f, 5.0f, static_cast<float>(i / 40 % 40)),
                      D3DXVECTOR2(0.5f, 0.5f), 0xFFFFFFFFu, BillboardRect{}, 0.0f);
    RegisterBillboard(new CBillboard(5.0, d, 5));
  }
  UpdateAllEffects(0.0);
}

struct peak_t {
  std::size_t bolts = 0;
  std::size_t billboards = 0;
};

peak_t storm_peak() {
  storm_scene();
  return peak_t{live_bolts(), bench::LiveBillboards()};
}

template <class Scene>
void run(benchmark::State& state, Scene&& scene) {
  D3DApplication app;
  if (!bench::OpenEffectView(app, D3DXVECTOR3(0, 30, -80), D3DXVECTOR3(0, 10, 0))) {
    state.SkipWithError("no null device");
    return;
  }
  sorvane::files::SetFileRoots({std::filesystem::path(SORVANE_BINARY_DIR) / "game", {}, {}});
  StartEffects();
  double bolts = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    scene();
    bolts += static_cast<double>(live_bolts());
    state.ResumeTiming();
    for (int frame = 0; frame < kTimedFrames; ++frame) draw_frame();
  }
  state.counters["bolts_at_start"] = bolts / static_cast<double>(state.iterations());
  state.counters["billboards_at_end"] = static_cast<double>(bench::LiveBillboards());
  StopEffects();
}

}  // namespace

static void BM_Storm539AtItsPeak(benchmark::State& state) { run(state, storm_scene); }
BENCHMARK(BM_Storm539AtItsPeak)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

static void BM_AsManyBareBoltsAndBillboards(benchmark::State& state) {
  peak_t peak;
  {
    D3DApplication app;
    if (bench::OpenEffectView(app, D3DXVECTOR3(0, 30, -80), D3DXVECTOR3(0, 10, 0))) {
      sorvane::files::SetFileRoots({std::filesystem::path(SORVANE_BINARY_DIR) / "game", {}, {}});
      StartEffects();
      peak = storm_peak();
      StopEffects();
    }
  }
  run(state, [&] { bare_scene(peak.bolts, peak.billboards); });
}
BENCHMARK(BM_AsManyBareBoltsAndBillboards)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
