// The chant-and-drain group of the catalogue on the null backend: eight last curses (id 221), eight
// lasers (id 220), thirty gust bursts (id 695) and six drain volleys (id 155), run to 0.4 s, when the
// curses gather, the lasers pulse, the gusts swirl and the orbs trail, and then timed for one frame of
// update and draw (each run builds the scene afresh, untimed). The counter gives the CPU time per live
// object (billboards, ring models and trail beams), the emitters' own updates included; the bare case
// times as many plain billboards with a size track and a fade, ring models with a scale track and a
// fade, and beams of as many points, to compare with (the figure to reach: within 1.25 times).
#include <benchmark/benchmark.h>

#include <bit>
#include <filesystem>

#include "app/files/file_roots.h"
#include "core/random/xorshift.h"
#include "effect/billboard.h"
#include "effect/effect_beam.h"
#include "effect/effect_command.h"
#include "effect/effect_model.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "effect_scene.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kFramesToTime = 24;  // 0.4 s
const D3DXVECTOR3 kEye(0, 120, -260);
const D3DXVECTOR3 kLookAt(0, 0, 40);

void play(int id, const D3DXVECTOR3& at, float facing) {
  EffectCommand c;
  c.id = id;
  c.position = at;
  c.target = at + D3DXVECTOR3(0.0f, 0.0f, 30.0f);
  c.scale = 10.0f;
  c.direction.x = facing;
  c.value = std::bit_cast<std::uint32_t>(3.0f);
  c.value2 = std::bit_cast<std::uint32_t>(20.0f);
  CreateEffectFromCommand(c);
}

// Everything made afresh with the same random stream, then run to the timed frame.
void fill_scene() {
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  for (int i = 0; i < 52; ++i) {
    const int id = i < 8 ? 221 : i < 16 ? 220 : i < 46 ? 695 : 155;
    play(id, D3DXVECTOR3(static_cast<float>(i % 8) * 30.0f - 105.0f, 0.0f, static_cast<float>(i / 8) * 30.0f),
         0.4f * static_cast<float>(i));
  }
  UpdateAllEffects(0.0);
  for (int frame = 1; frame < kFramesToTime; ++frame) UpdateAllEffects(kStep);
}

template <class Kind>
std::size_t live_of() {
  std::size_t n = 0;
  for (CEffect* e : sorvane::effect::registry().table)
    if (dynamic_cast<Kind*>(e)) ++n;
  return n;
}

// The points the live beams hold between them.
std::size_t beam_points() {
  std::size_t n = 0;
  for (CEffect* e : sorvane::effect::registry().table)
    if (auto* beam = dynamic_cast<CEffectBeam*>(e)) n += static_cast<std::size_t>(beam->newest + 1);
  return n;
}

// The null device looking at the scene, over the built sample game, with the effects started; false
// (the run skipped) without a device.
bool open_scene(benchmark::State& state, D3DApplication& app) {
  if (!bench::OpenEffectView(app, kEye, kLookAt)) {
    state.SkipWithError("no null device");
    return false;
  }
  sorvane::files::SetFileRoots({std::filesystem::path(SORVANE_BINARY_DIR) / "game", {}, {}});
  StartEffects();
  return true;
}

void draw_frame() { bench::UpdateAndDrawEffects(kStep, {2, 5, 6}); }

}  // namespace

static void BM_CursesLasersGustsAndDrains(benchmark::State& state) {
  D3DApplication app;
  if (!open_scene(state, app)) return;
  std::size_t live = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fill_scene();
    live = bench::LiveBillboards() + live_of<CEffectModel>() + live_of<CEffectBeam>();
    state.ResumeTiming();
    draw_frame();
  }
  state.counters["objects"] = static_cast<double>(live);
  state.counters["per_object"] = benchmark::Counter(
      static_cast<double>(live), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  StopEffects();
}
BENCHMARK(BM_CursesLasersGustsAndDrains)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// As many bare billboards, ring models and beams (of as many points) as the scene holds when it is timed.
static void BM_BareObjectsOfTheCurses(benchmark::State& state) {
  D3DApplication app;
  if (!open_scene(state, app)) return;
  fill_scene();
  const std::size_t billboards = bench::LiveBillboards();
  const std::size_t models = live_of<CEffectModel>();
  const std::size_t beams = live_of<CEffectBeam>();
  const std::size_t points = beam_points();
  ClearAllEffects();
  bench::MakeBareBillboards(billboards, 2.0f, 1.0f);
  bench::MakeBareRings(models, 12, 1.5f);
  for (std::size_t i = 0; i < beams; ++i) {
    auto* beam = new CEffectBeam(0xC8B428B4u, false, 1e9, 1.0f, 1.0f);
    const std::size_t each = points / beams;
    for (std::size_t k = 0; k < each; ++k)
      beam->AddPoint(D3DXVECTOR3(static_cast<float>(i) * 6.0f - 20.0f, static_cast<float>(k) * 0.2f, 0.0f));
  }
  UpdateAllEffects(0.0);
  for (auto _ : state) draw_frame();
  const std::size_t objects = billboards + models + beams;
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["per_object"] = benchmark::Counter(
      static_cast<double>(objects), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  StopEffects();
}
BENCHMARK(BM_BareObjectsOfTheCurses)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
