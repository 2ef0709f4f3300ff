// The heaviest trap and field scene, on the null backend: 40 ground smokes of id 283 (about 2,000
// puffs, each smoke registered as its requester would) and 20 wind vortices of id 35 (2,400 orbiting
// quads), all burning at once. Each run builds the scene afresh (untimed), then times 12 frames of
// update and draw; the figure to reach is 2.5 ms of CPU a frame ("frame_time"). The pictures are the
// built sample game's, as the battle finds them.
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

void smoke_and_vortex_scene() {
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  EffectCommand c;
  c.scale = 1.0f;
  c.id = 283;
  for (int i = 0; i < 40; ++i) {
    c.position = D3DXVECTOR3(static_cast<float>(i % 8) * 5.0f - 20.0f, 0.0f, static_cast<float>(i / 8) * 5.0f);
    if (CEffect* smoke = CreateEffectFromCommand(c)) smoke->Register(1);
  }
  c.id = 35;
  for (int i = 0; i < 20; ++i) {
    c.position = D3DXVECTOR3(static_cast<float>(i % 5) * 8.0f - 16.0f, 0.0f, static_cast<float>(i / 5) * 8.0f - 10.0f);
    CreateEffectFromCommand(c);
  }
  UpdateAllEffects(0.0);
}

}  // namespace

static void BM_FortyGroundSmokesAndTwentyVortices(benchmark::State& state) {
  bench::TimeEffectFrames(state, std::filesystem::path(SORVANE_BINARY_DIR) / "game", D3DXVECTOR3(0, 30, -80),
                          D3DXVECTOR3(0, 10, 0), smoke_and_vortex_scene, draw_frame, kTimedFrames);
}
BENCHMARK(BM_FortyGroundSmokesAndTwentyVortices)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
