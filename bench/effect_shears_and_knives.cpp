// The strong shear explosions and the knife rings at their peak, on the null backend: twenty strong
// explosions (id 386, with their streaks, gatherings, explosion sprite balls and fire explosions) and
// twenty knife rings (id 159, with their two knife bursts each), all at scale 4 and playing at once,
// against the runtime making and running the same particles bare. Each run builds its scene afresh
// (untimed) and runs it 0.1 s in, as the explosions' puffs and sprites and the knives' glows and
// streaks are all out, then times 8 frames of update and draw. The bare scene starts with as many billboards (of the
// same kinds and pictures) and models as the scene holds then, and in each timed frame makes as many new ones as the
// scene made in that frame. The scene's frames should cost at most 1.25 times the bare ones: what the catalogue and its
// particles' further tracks add over the runtime's particles.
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

void shear_and_knife_scene() {
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  EffectCommand c;
  c.scale = 4.0f;
  for (int i = 0; i < 40; ++i) {
    c.id = i < 20 ? 386 : 159;
    c.position = D3DXVECTOR3(static_cast<float>(i % 8) * 20.0f - 70.0f, 0.0f, static_cast<float>(i / 8) * 20.0f);
    CreateEffectFromCommand(c);
  }
  UpdateAllEffects(0.0);
  for (int frame = 0; frame < kWarmFrames; ++frame) UpdateAllEffects(bench::bare::kStep);
}

void run(benchmark::State& state, const std::function<void()>& scene, const std::function<void()>& frame) {
  bench::bare::run(state, D3DXVECTOR3(0, 80, -200), D3DXVECTOR3(0, 10, 40), scene, frame, shear_and_knife_scene,
                   kTimedFrames, profile);
}

}  // namespace

static void BM_TwentyStrongExplosionsAndTwentyKnifeRingsAtTheirPeak(benchmark::State& state) {
  run(state, shear_and_knife_scene, bench::bare::update_and_draw);
}
BENCHMARK(BM_TwentyStrongExplosionsAndTwentyKnifeRingsAtTheirPeak)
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
