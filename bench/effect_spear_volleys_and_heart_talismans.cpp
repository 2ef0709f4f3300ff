// The heaviest thrown-weapon scene, on the null backend: five volleys of id 440 (300 spears and
// swords, each drawing its own picture alone) striking down 1.8 s in, with their fire smoke and rings,
// and ten throws of the pink talismans 446 live, half a second in (their hearts and flashes spreading),
// all playing at once. Each run builds the scene afresh (untimed), then times 12 frames of update and
// draw; the figure to reach is 3 ms of CPU a frame ("frame_time"). The pictures are the built sample
// game's, as the battle finds them.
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

void volleys_and_hearts_scene() {
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  EffectCommand c;
  c.scale = 1.0f;
  c.id = 440;
  for (int i = 0; i < 5; ++i) {
    const float x = static_cast<float>(i) * 40.0f - 80.0f;
    c.position = D3DXVECTOR3(x, 0.0f, -10.0f);
    c.target = D3DXVECTOR3(x, 0.0f, 20.0f);
    CreateEffectFromCommand(c);
  }
  // 1.3 s of the volleys, then the talismans for the last half second.
  for (int frame = 0; frame < 78; ++frame) UpdateAllEffects(kStep);
  c.id = 446;
  c.scale = 4.0f;
  for (int i = 0; i < 10; ++i) {
    c.position =
        D3DXVECTOR3(static_cast<float>(i % 5) * 20.0f - 40.0f, 0.0f, static_cast<float>(i / 5) * 20.0f - 10.0f);
    CreateEffectFromCommand(c);
  }
  for (int frame = 0; frame < 30; ++frame) UpdateAllEffects(kStep);
}

}  // namespace

static void BM_FiveSpearVolleysAndTenHeartTalismans(benchmark::State& state) {
  bench::TimeEffectFrames(state, std::filesystem::path(SORVANE_BINARY_DIR) / "game", D3DXVECTOR3(0, 60, -160),
                          D3DXVECTOR3(0, 5, 0), volleys_and_hearts_scene, draw_frame, kTimedFrames);
}
BENCHMARK(BM_FiveSpearVolleysAndTenHeartTalismans)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
