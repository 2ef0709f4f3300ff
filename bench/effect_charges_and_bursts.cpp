// The charged strikes at their busiest, on the null backend: 20 charged bursts with their glow
// diamonds and rotating hits (id 457) and 20 series of eight blue charges (id 491), all playing at
// once. Each run builds the scene afresh (untimed) and runs it 0.25 s in, when the bursts' sparks and
// streaks, the glows and the later charges are all live; then it times 12 frames of update and draw.
// The figure to reach is 2.5 ms of CPU a frame ("frame_time"). The pictures are the built sample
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

constexpr double kChargeStep = 1.0 / 60.0;
constexpr int kChargeTimedFrames = 12;

void draw_charge_frame() { bench::UpdateAndDrawEffects(kChargeStep, {2, 3, 5, 6}); }

void charges_and_bursts_scene() {
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  EffectCommand c;
  c.scale = 1.0f;
  for (int i = 0; i < 20; ++i) {
    c.id = 457;
    c.position =
        D3DXVECTOR3(static_cast<float>(i % 5) * 10.0f - 20.0f, 0.0f, -10.0f + static_cast<float>(i / 5) * 5.0f);
    CreateEffectFromCommand(c);
    c.id = 491;
    c.position = D3DXVECTOR3(static_cast<float>(i % 5) * 10.0f - 20.0f, 2.0f, 12.0f + static_cast<float>(i / 5) * 5.0f);
    CreateEffectFromCommand(c);
  }
  for (int frame = 0; frame < 15; ++frame) UpdateAllEffects(kChargeStep);
}

}  // namespace

static void BM_TwentyChargedBurstsAndTwentyBlueChargeSeries(benchmark::State& state) {
  bench::TimeEffectFrames(state, std::filesystem::path(SORVANE_BINARY_DIR) / "game", D3DXVECTOR3(0, 30, -80),
                          D3DXVECTOR3(0, 5, 0), charges_and_bursts_scene, draw_charge_frame, kChargeTimedFrames);
}
BENCHMARK(BM_TwentyChargedBurstsAndTwentyBlueChargeSeries)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
