// The effect registry's per-frame cost: the update pass over 2,000 live effects, and the draw pass of
// a layer on which nothing lives (which must return before touching the table).
#include <benchmark/benchmark.h>

#include <vector>

#include "effect/effect.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"

namespace {

constexpr int kLiveEffects = 2000;

// An effect that runs for ever and counts its time, as a light particle would.
class idle_effect_t final : public CEffect {
 public:
  idle_effect_t() : CEffect(16, 0.0, 1) {}
  bool Update(double dt) override {
    age_ += dt;
    return true;
  }

 private:
  double age_ = 0.0;
};

void fill_registry() {
  for (int i = 0; i < kLiveEffects; ++i) new idle_effect_t();
}

}  // namespace

static void BM_UpdateAllEffects(benchmark::State& state) {
  StartEffects();
  fill_registry();
  for (auto _ : state) UpdateAllEffects(1.0 / 60);
  StopEffects();
}
BENCHMARK(BM_UpdateAllEffects)->Repetitions(9)->ReportAggregatesOnly(true);

static void BM_DrawEmptyEffectLayer(benchmark::State& state) {
  StartEffects();
  fill_registry();
  UpdateAllEffects(1.0 / 60);
  for (auto _ : state) benchmark::DoNotOptimize(DrawEffectLayer(8, 0xFFFFFFFFu));
  StopEffects();
}
BENCHMARK(BM_DrawEmptyEffectLayer)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
