// The thunder fields and smoke screens at their busiest, on the null backend: 5 large thunder fields
// (id 413: 25 cells of three volts, a glow and an electric ball) and 10 smoke screens (id 4: a smoke
// ball and 600 puffs), all playing at once. Each run builds the scene afresh (untimed) and runs it
// 0.95 s in, when the fields' volts and balls are still live and the screens' puffs keep coming; then
// it times 12 frames of update and draw. The figure to reach is 4 ms of CPU a frame ("frame_time").
// The pictures are the built sample game's, as the battle finds them.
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

constexpr double kFieldStep = 1.0 / 60.0;
constexpr int kFieldTimedFrames = 12;

void draw_field_frame() { bench::UpdateAndDrawEffects(kFieldStep, {2, 3, 5, 6}); }

void thunder_fields_and_smoke_screens_scene() {
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  EffectCommand c;
  c.scale = 1.0f;
  c.id = 413;
  for (int i = 0; i < 5; ++i) {
    c.position = D3DXVECTOR3(static_cast<float>(i) * 40.0f - 80.0f, 0.0f, 0.0f);
    CreateEffectFromCommand(c);
  }
  c.id = 4;
  for (int i = 0; i < 10; ++i) {
    c.position =
        D3DXVECTOR3(static_cast<float>(i % 5) * 30.0f - 60.0f, 0.0f, 30.0f + static_cast<float>(i / 5) * 20.0f);
    CreateEffectFromCommand(c);
  }
  for (int frame = 0; frame < 57; ++frame) UpdateAllEffects(kFieldStep);
}

}  // namespace

static void BM_FiveThunderFieldsAndTenSmokeScreens(benchmark::State& state) {
  bench::TimeEffectFrames(state, std::filesystem::path(SORVANE_BINARY_DIR) / "game", D3DXVECTOR3(0, 40, -120),
                          D3DXVECTOR3(0, 5, 0), thunder_fields_and_smoke_screens_scene, draw_field_frame,
                          kFieldTimedFrames);
}
BENCHMARK(BM_FiveThunderFieldsAndTenSmokeScreens)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
