// The lightning pillars and the heavy slashes at their peak, on the null backend: ten lightning
// pillars (id 611) and ten heavy slashes with their bolts (id 323), all at scale 6, run to 0.3 s, as
// the pillars' bursts pile up and the slashes' bolts run, and then timed for one frame of update and
// draw (a fixed count of runs: each builds the scene afresh, untimed, and draws its frames before the
// timed one). The counter gives the CPU time per live object (billboards, ring models and bolts), the
// emitters' own updates included; the bare case times, in the same way, one frame of as many plain
// billboards of the scene's kinds, pictures and layers with a size track and a fade, plain ring models
// with a scale track and a fade and flickering bolts of the same segment counts, to compare with (the
// figure to reach: within 1.25 times).
#include <benchmark/benchmark.h>

#include <bit>

#include "effect/effect_command.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "effect_bare_objects.h"

namespace {

constexpr int kFramesToPeak = 18;  // 0.3 s
const D3DXVECTOR3 kEye(0, 120, -320);
const D3DXVECTOR3 kLookAt(0, 20, 40);

// Everything made afresh with the same random stream, then run to the peak.
void fill_scene() {
  ClearAllEffects();
  bench::bare::seed_the_stream();
  EffectCommand c;
  c.scale = 6.0f;
  c.number = std::bit_cast<std::uint32_t>(45.0f);
  c.direction.x = 1.0f;
  for (int i = 0; i < 20; ++i) {
    c.id = i < 10 ? 611 : 323;
    c.position = D3DXVECTOR3(static_cast<float>(i % 5) * 40.0f - 80.0f, 0.0f, static_cast<float>(i / 5) * 40.0f);
    CreateEffectFromCommand(c);
  }
  bench::bare::run_to_frame(kFramesToPeak);
}

}  // namespace

static void BM_LightningPillarsAndHeavySlashesAtTheirPeak(benchmark::State& state) {
  bench::bare::time_warm_frame(state, kEye, kLookAt, fill_scene);
}
BENCHMARK(BM_LightningPillarsAndHeavySlashesAtTheirPeak)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// As many bare billboards, ring models and bolts as the scene holds when it is timed.
static void BM_BareObjectsOfThePillarsAndSlashes(benchmark::State& state) {
  bench::bare::time_warm_frame(state, kEye, kLookAt, bench::bare::bare_twin_t(fill_scene, {12, 1.5f}));
}
BENCHMARK(BM_BareObjectsOfThePillarsAndSlashes)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
