// The heaviest bomb and explosion scene, on the null backend: five lime bombs of id 211 three seconds
// in (their ring meteors falling, the centre meteors hanging) and 20 fire explosions of id 264 a fifth
// of a second in, all playing at once. Each run builds the scene afresh (untimed), then times 12
// frames of update and draw; the figure to reach is 5 ms of CPU a frame ("frame_time"). The pictures
// are the built sample game's, as the battle finds them.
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

void bombs_and_explosions_scene() {
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  EffectCommand c;
  c.scale = 1.0f;
  c.id = 211;
  for (int i = 0; i < 5; ++i) {
    c.position = D3DXVECTOR3(static_cast<float>(i) * 40.0f - 80.0f, 0.0f, 20.0f);
    CreateEffectFromCommand(c);
  }
  // 2.8 s of the bombs, then the explosions for the last 0.2 s.
  for (int frame = 0; frame < 168; ++frame) UpdateAllEffects(kStep);
  c.id = 264;
  c.scale = 3.0f;
  for (int i = 0; i < 20; ++i) {
    c.position =
        D3DXVECTOR3(static_cast<float>(i % 5) * 16.0f - 32.0f, 0.0f, static_cast<float>(i / 5) * 10.0f - 30.0f);
    CreateEffectFromCommand(c);
  }
  for (int frame = 0; frame < 12; ++frame) UpdateAllEffects(kStep);
}

}  // namespace

static void BM_FiveLimeBombsAndTwentyExplosions(benchmark::State& state) {
  bench::TimeEffectFrames(state, std::filesystem::path(SORVANE_BINARY_DIR) / "game", D3DXVECTOR3(0, 60, -140),
                          D3DXVECTOR3(0, 5, 0), bombs_and_explosions_scene, draw_frame, kTimedFrames);
}
BENCHMARK(BM_FiveLimeBombsAndTwentyExplosions)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
