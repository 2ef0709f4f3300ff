// The upper family at its peak, on the null backend: 20 straight upper hits of id 637 and 20 rainbow
// uppers of id 85, all playing at once, against the runtime making and running the same particles
// bare. Each run builds its scene afresh (untimed) and runs it 0.1 s in, then times 8 frames of update
// and draw. The bare scene starts with as many billboards (of the same kinds and pictures) and flaring
// band models as the upper scene holds then, and in each timed frame makes through the runtime as
// many new ones as the upper scene made in that frame. The upper frames should cost at most 1.25
// times the bare ones (about 1.0 to 1.2 on the shared machine): what the catalogue adds over the
// runtime's particles. The cues are silenced in both. The pictures are the built sample game's.
#include <benchmark/benchmark.h>

#include "core/random/xorshift.h"
#include "effect/effect_command.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "effect_bare_profile.h"

namespace {

constexpr int kWarmFrames = 6;
constexpr int kTimedFrames = 8;

bench::bare::profile_t profile;
bench::bare::bare_scene_t bare(profile);

void upper_scene() {
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  EffectCommand c;
  c.scale = 1.0f;
  for (int id : {637, 85})
    for (int i = 0; i < 20; ++i) {
      c.id = id;
      const float row = id == 637 ? -10.0f : 10.0f;
      c.position = D3DXVECTOR3(static_cast<float>(i % 5) * 8.0f - 16.0f, 0.0f, row + static_cast<float>(i / 5) * 4.0f);
      CreateEffectFromCommand(c);
    }
  UpdateAllEffects(0.0);
  for (int frame = 0; frame < kWarmFrames; ++frame) UpdateAllEffects(bench::bare::kStep);
}

void run(benchmark::State& state, const std::function<void()>& scene, const std::function<void()>& frame) {
  bench::bare::run(state, D3DXVECTOR3(0, 30, -80), D3DXVECTOR3(0, 5, 0), scene, frame, upper_scene, kTimedFrames,
                   profile);
}

}  // namespace

static void BM_TwentyUpperHits637AndTwentyRainbowUppers85(benchmark::State& state) {
  run(state, upper_scene, bench::bare::update_and_draw);
}
BENCHMARK(BM_TwentyUpperHits637AndTwentyRainbowUppers85)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

static void BM_TheSameParticlesMadeBare(benchmark::State& state) {
  run(
      state, [] { bare.scene(); }, [] { bare.frame(); });
}
BENCHMARK(BM_TheSameParticlesMadeBare)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
