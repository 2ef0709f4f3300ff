// The catalogue's impacts and needles at their heaviest, on the null backend: ten rings of hit
// circles with their down hits (id 613) and ten rows of ice needles (id 190), all at scale 50, run to
// 0.55 s, as the first crystals shatter into triangles, and then timed for one frame of update and draw
// (a fixed count of runs: each builds the scene afresh, untimed, and draws its frames before the timed
// one). The counter gives the CPU time per live object (billboards, triangles and ring or crystal
// models), the emitters' own updates included; the bare case times, in the same way, one frame of as
// many plain billboards of the scene's kinds, pictures and layers with a size track and a fade,
// drifting triangles and plain ring models with a scale track and a fade, to compare with (the figure
// to reach: within 1.25 times). A single frame's time wanders by a third from run to run, so each
// side runs ten repetitions of thirty frames, the two sides' repetitions interleaved in a random
// order; the third case times a frame of each in turn, and its ratio counter (the scene's time over
// the bare side's, whose median is the figure) is the steadiest.
#include <benchmark/benchmark.h>

#include "effect/effect_command.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "effect_bare_objects.h"

namespace {

constexpr int kFramesToShatter = 33;  // 0.55 s
const D3DXVECTOR3 kEye(0, 120, -260);
const D3DXVECTOR3 kLookAt(0, 0, 40);

// Everything made afresh with the same random stream, then run until the crystals shatter.
void fill_scene() {
  ClearAllEffects();
  bench::bare::seed_the_stream();
  EffectCommand c;
  c.scale = 50.0f;
  for (int i = 0; i < 20; ++i) {
    c.id = i < 10 ? 613 : 190;
    c.position = D3DXVECTOR3(static_cast<float>(i % 5) * 40.0f - 80.0f, 0.0f, static_cast<float>(i / 5) * 40.0f);
    c.direction.x = 0.3f * static_cast<float>(i);
    CreateEffectFromCommand(c);
  }
  bench::bare::run_to_frame(kFramesToShatter);
}

}  // namespace

static void BM_HitCirclesAndIceNeedlesShattering(benchmark::State& state) {
  bench::bare::time_warm_frame(state, kEye, kLookAt, fill_scene);
}
BENCHMARK(BM_HitCirclesAndIceNeedlesShattering)
    ->Iterations(30)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// As many bare billboards, triangles and ring models as the scene holds when it is timed.
static void BM_BareObjectsOfTheShatter(benchmark::State& state) {
  bench::bare::time_warm_frame(state, kEye, kLookAt, bench::bare::bare_twin_t(fill_scene, {16, 0.5f}));
}
BENCHMARK(BM_BareObjectsOfTheShatter)
    ->Iterations(30)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The two above in turn, a frame of each per iteration: the ratio counter is the figure to read.
static void BM_ShatterInTurnWithItsBareObjects(benchmark::State& state) {
  bench::bare::time_warm_frames_in_turn(state, kEye, kLookAt, fill_scene,
                                        bench::bare::bare_twin_t(fill_scene, {16, 0.5f}));
}
BENCHMARK(BM_ShatterInTurnWithItsBareObjects)
    ->Iterations(30)
    ->Repetitions(10)
    ->UseManualTime()
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::bare::run_interleaved(argc, argv); }
