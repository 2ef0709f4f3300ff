// The heaviest gathering-spell scene, on the null backend: five galaxy thunders of id 424 at their
// strikes (2.8 s in: the ball's layers, its shock rings, the falling bolts and their thunder balls)
// and ten world's ends of id 419 live, a second in (gathering light and swinging rays), all playing
// at once. Each run builds the scene afresh (untimed), then times 12 frames of update and draw; the
// figure to reach is 3 ms of CPU a frame ("frame_time"). The pictures are the built sample game's,
// as the battle finds them.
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

void draw_frame() { bench::UpdateAndDrawEffects(kStep, {0, 2, 3, 5, 6}); }

void thunders_and_world_ends_scene() {
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  EffectCommand c;
  c.scale = 1.0f;
  c.id = 424;
  for (int i = 0; i < 5; ++i) {
    c.position = D3DXVECTOR3(static_cast<float>(i) * 50.0f - 100.0f, 0.0f, 30.0f);
    CreateEffectFromCommand(c);
  }
  // 1.8 s of the thunders, then the world's ends for the last second.
  for (int frame = 0; frame < 108; ++frame) UpdateAllEffects(kStep);
  c.id = 419;
  for (int i = 0; i < 10; ++i) {
    c.position =
        D3DXVECTOR3(static_cast<float>(i % 5) * 20.0f - 40.0f, 0.0f, static_cast<float>(i / 5) * 20.0f - 20.0f);
    CreateEffectFromCommand(c);
  }
  for (int frame = 0; frame < 60; ++frame) UpdateAllEffects(kStep);
}

}  // namespace

static void BM_FiveGalaxyThundersAndTenWorldEnds(benchmark::State& state) {
  bench::TimeEffectFrames(state, std::filesystem::path(SORVANE_BINARY_DIR) / "game", D3DXVECTOR3(0, 60, -160),
                          D3DXVECTOR3(0, 5, 0), thunders_and_world_ends_scene, draw_frame, kTimedFrames);
}
BENCHMARK(BM_FiveGalaxyThundersAndTenWorldEnds)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
