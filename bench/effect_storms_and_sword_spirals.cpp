// The sword spirals and the fire storms at their peak, on the null backend: ten of sword skill 05's
// family with its rotate attack and shock rings (id 198) and ten fire storms (id 47), all at scale 6 and
// playing at once, against the runtime making and running the same particles bare. Each run builds its
// scene afresh (untimed) and runs it 0.3 s in, as the storms' swirls have climbed their columns and
// their fountains throw sparks while the spirals' puffs pile up, then times 8 frames of update and
// draw. The bare scene starts with as many billboards (of the same kinds and pictures) and models as
// the scene holds then, and in each timed frame makes as many new ones as the scene made in that frame.
// The scene's frames should cost at most 1.25 times the bare ones: what the catalogue and its
// particles' further tracks add over the runtime's particles.
#include <benchmark/benchmark.h>

#include "core/random/xorshift.h"
#include "effect/effect_command.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "effect_bare_profile.h"

namespace {

constexpr int kWarmFrames = 18;
constexpr int kTimedFrames = 8;

bench::bare::profile_t profile;
bench::bare::bare_scene_t bare(profile);

void storm_and_spiral_scene() {
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  EffectCommand c;
  c.scale = 6.0f;
  for (int i = 0; i < 20; ++i) {
    c.id = i < 10 ? 198 : 47;
    c.position = D3DXVECTOR3(static_cast<float>(i % 5) * 30.0f - 60.0f, 0.0f, static_cast<float>(i / 5) * 30.0f);
    CreateEffectFromCommand(c);
  }
  UpdateAllEffects(0.0);
  for (int frame = 0; frame < kWarmFrames; ++frame) UpdateAllEffects(bench::bare::kStep);
}

void run(benchmark::State& state, const std::function<void()>& scene, const std::function<void()>& frame) {
  bench::bare::run(state, D3DXVECTOR3(0, 80, -200), D3DXVECTOR3(0, 10, 40), scene, frame, storm_and_spiral_scene,
                   kTimedFrames, profile);
}

}  // namespace

static void BM_TenSwordSpiralsAndTenFireStormsAtTheirPeak(benchmark::State& state) {
  run(state, storm_and_spiral_scene, bench::bare::update_and_draw);
}
BENCHMARK(BM_TenSwordSpiralsAndTenFireStormsAtTheirPeak)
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
