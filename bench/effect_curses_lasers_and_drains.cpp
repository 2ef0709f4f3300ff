// The chant-and-drain group of the catalogue on the null backend: eight last curses (id 221), eight
// lasers (id 220), thirty gust bursts (id 695) and six drain volleys (id 155), run to 0.4 s, when the
// curses gather, the lasers pulse, the gusts swirl and the orbs trail, and then timed for one frame of
// update and draw (each run builds the scene afresh, untimed, and draws its frames before the timed
// one). The counter gives the CPU time per live object (billboards, ring models and trail beams), the
// emitters' own updates included; the bare case times, in the same way, as many plain billboards of
// the scene's kinds, pictures and layers with a size track and a fade, ring models with a scale track
// and a fade, and beams of as many points, to compare with (the figure to reach: within 1.25 times).
#include <benchmark/benchmark.h>

#include <bit>

#include "effect/effect_command.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "effect_bare_objects.h"

namespace {

constexpr int kFramesToTime = 24;  // 0.4 s
const D3DXVECTOR3 kEye(0, 120, -260);
const D3DXVECTOR3 kLookAt(0, 0, 40);

void play(int id, const D3DXVECTOR3& at, float facing) {
  EffectCommand c;
  c.id = id;
  c.position = at;
  c.target = at + D3DXVECTOR3(0.0f, 0.0f, 30.0f);
  c.scale = 10.0f;
  c.direction.x = facing;
  c.number = std::bit_cast<std::uint32_t>(3.0f);
  c.flag = std::bit_cast<std::uint32_t>(20.0f);
  CreateEffectFromCommand(c);
}

// Everything made afresh with the same random stream, then run to the timed frame.
void fill_scene() {
  ClearAllEffects();
  bench::bare::seed_the_stream();
  for (int i = 0; i < 52; ++i) {
    const int id = i < 8 ? 221 : i < 16 ? 220 : i < 46 ? 695 : 155;
    play(id, D3DXVECTOR3(static_cast<float>(i % 8) * 30.0f - 105.0f, 0.0f, static_cast<float>(i / 8) * 30.0f),
         0.4f * static_cast<float>(i));
  }
  bench::bare::run_to_frame(kFramesToTime);
}

}  // namespace

static void BM_CursesLasersGustsAndDrains(benchmark::State& state) {
  bench::bare::time_warm_frame(state, kEye, kLookAt, fill_scene);
}
BENCHMARK(BM_CursesLasersGustsAndDrains)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// As many bare billboards, ring models and beams (of as many points) as the scene holds when it is timed.
static void BM_BareObjectsOfTheCurses(benchmark::State& state) {
  bench::bare::time_warm_frame(state, kEye, kLookAt, bench::bare::bare_twin_t(fill_scene, {12, 1.5f}));
}
BENCHMARK(BM_BareObjectsOfTheCurses)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
