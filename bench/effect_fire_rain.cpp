// The heaviest wind-and-fire scene, on the null backend: the fire rain (id 382) from 1.0 s to 1.6 s,
// fireballs still falling and landing in blasts of stones and sparks, with 50 fire-breath streams
// (id 216) started at 1.0 s and running the whole span. Each run builds the scene afresh (untimed),
// then times the 36 frames of update and draw. The counter gives the CPU time per live billboard a
// frame, the emitters' own updates included; the budget is 0.3 µs. The pictures are the built sample
// game's, as the battle finds them.
#include <benchmark/benchmark.h>

#include <bit>
#include <filesystem>

#include "app/files/file_roots.h"
#include "core/random/xorshift.h"
#include "effect/effect_command.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "effect_scene.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kFramesToStart = 60;  // 1.0 s
constexpr int kTimedFrames = 36;    // to 1.6 s

// The rain run to 1.0 s and the streams started, with the same random stream every time.
void fill_scene() {
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  EffectCommand rain;
  rain.id = 382;
  rain.scale = 10.0f;
  CreateEffectFromCommand(rain);
  UpdateAllEffects(0.0);
  for (int frame = 1; frame < kFramesToStart; ++frame) UpdateAllEffects(kStep);
  for (int i = 0; i < 50; ++i) {
    EffectCommand breath;
    breath.id = 216;
    breath.position = D3DXVECTOR3(static_cast<float>(i % 10) * 6.0f - 27.0f, 2.0f, static_cast<float>(i / 10) * 6.0f);
    breath.target = breath.position + D3DXVECTOR3(0.0f, 0.0f, 60.0f);  // 0.6 s of stream
    breath.scale = 2.0f;
    CreateEffectFromCommand(breath);
  }
}

void draw_frame() { bench::UpdateAndDrawEffects(kStep, {2, 3, 5, 6}); }

}  // namespace

static void BM_FireRainWithBreathStreams(benchmark::State& state) {
  D3DApplication app;
  if (!bench::OpenEffectView(app, D3DXVECTOR3(0, 25, -80), D3DXVECTOR3(0, 6, 0))) {
    state.SkipWithError("no null device");
    return;
  }
  sorvane::files::SetFileRoots({std::filesystem::path(SORVANE_BINARY_DIR) / "game", {}, {}});
  StartEffects();
  double billboard_frames = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    fill_scene();
    state.ResumeTiming();
    for (int frame = 0; frame < kTimedFrames; ++frame) {
      draw_frame();
      billboard_frames += static_cast<double>(bench::LiveBillboards());
    }
  }
  state.counters["billboards_a_frame"] =
      billboard_frames / static_cast<double>(kTimedFrames) / static_cast<double>(state.iterations());
  state.counters["per_billboard_frame"] =
      benchmark::Counter(billboard_frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  StopEffects();
}
BENCHMARK(BM_FireRainWithBreathStreams)
    ->Iterations(10)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
