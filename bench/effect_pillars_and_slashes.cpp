// The lightning pillars and the heavy slashes at their peak, on the null backend: ten lightning
// pillars (id 611) and ten heavy slashes with their bolts (id 323), all at scale 6, run to 0.3 s, as
// the pillars' bursts pile up and the slashes' bolts run, and then timed for one frame of update and
// draw (a fixed count of runs: each builds the scene afresh, untimed). The counter gives the CPU time
// per live object (billboards, ring models and bolts), the emitters' own updates included; the bare
// case times, in the same way, one frame of as many plain billboards with a size track and a fade,
// plain ring models with a scale track and a fade and flickering bolts of the same segment counts,
// made afresh, to compare with (the figure to reach: within 1.25 times).
#include <benchmark/benchmark.h>

#include <bit>
#include <filesystem>
#include <vector>

#include "app/files/file_roots.h"
#include "core/random/xorshift.h"
#include "effect/billboard.h"
#include "effect/effect_command.h"
#include "effect/effect_model.h"
#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "effect/lightning.h"
#include "effect_scene.h"

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr int kFramesToPeak = 18;  // 0.3 s

const D3DXVECTOR3 kEye(0, 120, -320);
const D3DXVECTOR3 kLookAt(0, 20, 40);

// Everything made afresh with the same random stream, then run to the peak.
void fill_scene() {
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  EffectCommand c;
  c.scale = 6.0f;
  c.value = std::bit_cast<std::uint32_t>(45.0f);
  c.direction.x = 1.0f;
  for (int i = 0; i < 20; ++i) {
    c.id = i < 10 ? 611 : 323;
    c.position = D3DXVECTOR3(static_cast<float>(i % 5) * 40.0f - 80.0f, 0.0f, static_cast<float>(i / 5) * 40.0f);
    CreateEffectFromCommand(c);
  }
  UpdateAllEffects(0.0);
  for (int frame = 1; frame < kFramesToPeak; ++frame) UpdateAllEffects(kStep);
}

std::size_t live_models() {
  std::size_t n = 0;
  for (CEffect* e : sorvane::effect::registry().table)
    if (dynamic_cast<CEffectModel*>(e)) ++n;
  return n;
}

// The segment counts of the live bolts.
std::vector<int> live_bolts() {
  std::vector<int> segments;
  for (CEffect* e : sorvane::effect::registry().table)
    if (auto* bolt = dynamic_cast<CEffectThunder*>(e)) segments.push_back(bolt->segment_count);
  return segments;
}

void draw_frame() { bench::UpdateAndDrawEffects(kStep, {2, 5, 6}); }

}  // namespace

static void BM_LightningPillarsAndHeavySlashesAtTheirPeak(benchmark::State& state) {
  D3DApplication app;
  if (!bench::OpenEffectView(app, kEye, kLookAt)) {
    state.SkipWithError("no null device");
    return;
  }
  sorvane::files::SetFileRoots({std::filesystem::path(SORVANE_BINARY_DIR) / "game", {}, {}});
  StartEffects();
  std::size_t live = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fill_scene();
    live = bench::LiveBillboards() + live_models() + live_bolts().size();
    state.ResumeTiming();
    draw_frame();
  }
  state.counters["objects"] = static_cast<double>(live);
  state.counters["per_object"] = benchmark::Counter(
      static_cast<double>(live), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  StopEffects();
}
BENCHMARK(BM_LightningPillarsAndHeavySlashesAtTheirPeak)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

namespace {

// As many bare billboards, ring models and bolts as the scene holds when it is timed, made afresh.
void bare_scene(std::size_t billboards, std::size_t models, const std::vector<int>& bolts) {
  ClearAllEffects();
  for (std::size_t i = 0; i < billboards; ++i) {
    BillboardDesc desc;
    const float x = static_cast<float>(i % 100) * 2.0f - 100.0f, z = static_cast<float>(i / 100) * 2.0f;
    InitBillboardDesc(&desc, D3DXVECTOR3(x, 1.0f, z), D3DXVECTOR2(0, 0), 0xC8FFFFFFu, BillboardRect{}, 0.0f);
    auto* b = new CBillboard(1e9, desc, 5);
    const float size[2] = {1.0f, 1.0f};
    b->SetTrack(kTrackSize, tween_vec2, ease_sqrt, size, 2);
    const float fade[2] = {0.0f, 0.7f};
    b->SetTrack(kTrackAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
    b->depth_test = false;
    RegisterBillboard(b);
  }
  for (std::size_t i = 0; i < models; ++i) {
    EffectModelDesc desc;
    desc.position = D3DXVECTOR3(static_cast<float>(i % 20) * 8.0f - 80.0f, 0.0f, static_cast<float>(i / 20) * 8.0f);
    auto* ring = new CEffectModel(desc, 5, 1e9);
    if (!ring->model.BuildRing(12, 1.5f, 1.0f)) {
      delete ring;
      continue;
    }
    const D3DXVECTOR3 to(3.0f, 1.0f, 3.0f);
    ring->SetTrack(kModelScale, tween_vec3, ease_sqrt, to, 3);
    const float fade[2] = {0.0f, 0.7f};
    ring->SetTrack(kModelAlpha, tween_float_attack_release, ease_linear, fade, 1, fade + 1);
  }
  for (std::size_t i = 0; i < bolts.size(); ++i) {
    const D3DXVECTOR3 at(static_cast<float>(i % 20) * 8.0f - 80.0f, 0.0f, static_cast<float>(i / 20) * 8.0f);
    const D3DXVECTOR3 top = at + D3DXVECTOR3(0.0f, 40.0f, 0.0f);
    auto* bolt = new CLightningVolt(at, (at + top) / 2.0f, top, 0.8f, 4.0f, 0.03f);
    bolt->life = 1e9;
    bolt->segment_count = bolts[i];
    bolt->last = bolts[i];
    bolt->BuildBolt();
  }
  UpdateAllEffects(0.0);
}

}  // namespace

static void BM_BareObjectsOfThePillarsAndSlashes(benchmark::State& state) {
  D3DApplication app;
  if (!bench::OpenEffectView(app, kEye, kLookAt)) {
    state.SkipWithError("no null device");
    return;
  }
  sorvane::files::SetFileRoots({std::filesystem::path(SORVANE_BINARY_DIR) / "game", {}, {}});
  StartEffects();
  fill_scene();
  const std::size_t billboards = bench::LiveBillboards();
  const std::size_t models = live_models();
  const std::vector<int> bolts = live_bolts();
  for (auto _ : state) {
    state.PauseTiming();
    bare_scene(billboards, models, bolts);
    state.ResumeTiming();
    draw_frame();
  }
  const std::size_t objects = billboards + models + bolts.size();
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["per_object"] = benchmark::Counter(
      static_cast<double>(objects), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  StopEffects();
}
BENCHMARK(BM_BareObjectsOfThePillarsAndSlashes)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
