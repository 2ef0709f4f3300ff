// The heaviest strike scene, on the null backend: 20 seventh-skill strikes with their smoke (id 608)
// and 30 crowns of ring columns (id 236), all playing at once. Each run builds the scene afresh
// (untimed), then times 12 frames of update and draw; the figure to reach is 4 ms of CPU a frame
// ("frame_time"). The pictures are the built sample game's, as the battle finds them.
#include <benchmark/benchmark.h>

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
constexpr int kTimedFrames = 12;

void draw_frame() { bench::UpdateAndDrawEffects(kStep, {2, 3, 5, 6}); }

void strikes_and_columns_scene() {
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  EffectCommand c;
  c.scale = 1.0f;
  for (int i = 0; i < 20; ++i) {
    c.id = 608;
    c.position = D3DXVECTOR3(static_cast<float>(i % 5) * 8.0f - 16.0f, 0.0f, -10.0f + static_cast<float>(i / 5) * 4.0f);
    c.direction.x = 0.3f * static_cast<float>(i);
    CreateEffectFromCommand(c);
  }
  c.direction.x = 0.0f;
  for (int i = 0; i < 30; ++i) {
    c.id = 236;
    c.position = D3DXVECTOR3(static_cast<float>(i % 6) * 6.0f - 15.0f, 0.0f, 10.0f + static_cast<float>(i / 6) * 4.0f);
    CreateEffectFromCommand(c);
  }
  // A tenth of a second in: the strikes' glows and rings are all out, the columns half built.
  for (int frame = 0; frame < 6; ++frame) UpdateAllEffects(kStep);
}

}  // namespace

static void BM_TwentyStrikesAndThirtyRingColumnCrowns(benchmark::State& state) {
  bench::TimeEffectFrames(state, std::filesystem::path(SORVANE_BINARY_DIR) / "game", D3DXVECTOR3(0, 30, -80),
                          D3DXVECTOR3(0, 10, 0), strikes_and_columns_scene, draw_frame, kTimedFrames);
}
BENCHMARK(BM_TwentyStrikesAndThirtyRingColumnCrowns)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
