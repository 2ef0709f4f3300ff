// The largest spells' scene, on the null backend: five cure columns of id 421 (their rings, falling
// crosses and cure sparkles), a catastrophe of id 426 (stones torn up and the ground blasting), a
// tempest of id 427 (its tornado, bolts and stones) and a tiger rain of id 429 (its Byako beams
// falling and explosions blooming) live together: the tempest and the tiger rain 2.3 s in, striking,
// the others 1.3 s in, at their fullest. Each run builds the scene afresh (untimed), then times 12
// frames of update and draw; the figure to reach is 4 ms of CPU a frame ("frame_time"). Measured here
// (RelWithDebInfo, 8 cores under a load average of 12 to 17): medians of five runs 0.8 to 1.1 ms a
// frame, against about 0.55 ms for the same scene without the tiger rain. The pictures and meshes are
// the built sample game's, as the battle finds them.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/random/xorshift.h"
#include "effect/effect_command.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "effect_scene.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kTimedFrames = 12;

void draw_frame() { bench::UpdateAndDrawEffects(kStep, {0, 2, 3, 5, 6}); }

void cure_columns_and_stone_storms_scene() {
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  EffectCommand c;
  c.scale = 1.0f;
  // The tempest first, so that its bolts strike when the others are at their fullest.
  c.position = D3DXVECTOR3(30.0f, 0.0f, 30.0f);
  c.id = 427;
  CreateEffectFromCommand(c);
  // The tiger rain with it: at 2.3 s its strikes' beams and explosions are falling thickest.
  c.position = D3DXVECTOR3(0.0f, 0.0f, 40.0f);
  c.id = 429;
  CreateEffectFromCommand(c);
  for (int frame = 0; frame < 60; ++frame) UpdateAllEffects(kStep);
  c.id = 421;
  for (int i = 0; i < 5; ++i) {
    c.position = D3DXVECTOR3(static_cast<float>(i) * 20.0f - 40.0f, 0.0f, -20.0f);
    CreateEffectFromCommand(c);
  }
  c.position = D3DXVECTOR3(-30.0f, 0.0f, 30.0f);
  c.id = 426;
  CreateEffectFromCommand(c);
  for (int frame = 0; frame < 78; ++frame) UpdateAllEffects(kStep);
}

}  // namespace

static void BM_FiveCureColumnsACatastropheATempestAndATigerRain(benchmark::State& state) {
  bench::TimeEffectFrames(state, std::filesystem::path(SORVANE_BINARY_DIR) / "game", D3DXVECTOR3(0, 60, -160),
                          D3DXVECTOR3(0, 5, 0), cure_columns_and_stone_storms_scene, draw_frame, kTimedFrames);
}
BENCHMARK(BM_FiveCureColumnsACatastropheATempestAndATigerRain)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
