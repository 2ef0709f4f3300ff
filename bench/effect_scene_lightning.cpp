// Scene particles and lightning per frame on the null backend: 2,000 live scene particles updated and
// drawn under the scene camera (target under 0.5 ms of CPU a frame), a pool at its budget asked for
// more every frame (below), and 100 bolts of 32 segments drawn (target under 0.3 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "effect/effect_registry.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "effect/effect_view.h"
#include "effect/lightning.h"
#include "effect/scene_particles.h"
#include "null_device.h"

namespace {

bool set_up(D3DApplication& app, benchmark::State& state) {
  if (!bench::CreateNullDevice(app)) {
    state.SkipWithError("no null device");
    return false;
  }
  app.viewport = D3DVIEWPORT9{0, 0, 1280, 720, 0, 1};
  const D3DXVECTOR3 eye(0, 0, -30), at(0, 0, 0), up(0, 1, 0);
  D3DXMatrixLookAtLH(&app.view, &eye, &at, &up);
  D3DXMatrixPerspectiveFovLH(&app.projection, 0.8f, 16.0f / 9.0f, 1.0f, 100.0f);
  app.eye = eye;
  app.look_at = at;
  StartEffects();
  return true;
}

}  // namespace

static void BM_SceneParticlesFrame(benchmark::State& state) {
  D3DApplication app;
  if (!set_up(app, state)) return;
  // Slow flakes at rate 1: 20 a second living over 400 s; the prewarm and a warm-up fill the pool.
  SceneSetInfo(0, 0.05f, 1.0f, 1.0, nullptr);
  SceneExec(true);
  CSceneMgr* m = CSceneMgr::Current();
  while (m->particles.size() < 2000) {
    m->time += 0.1;
    m->Update(0.1);
  }
  SceneSetInfo(0, 0.05f, 1.0f, 0.0, nullptr);  // hold the pool at its size
  for (auto _ : state) {
    m->time += 1.0 / 60;
    m->Update(1.0 / 60);
    m->Draw();
  }
  double alive = 0;
  for (const CBillboard* p : m->particles) alive += p && (p->flags & CBillboard::kRegistered) ? 1 : 0;
  state.counters["alive"] = alive;
  StopEffects();
}
BENCHMARK(BM_SceneParticlesFrame)->Repetitions(5)->ReportAggregatesOnly(true);

// The pool at its budget, as `_SceneSetInfo(0, 1, 1, 16384, "")` and `_SceneExec(true)` make it: flakes
// asked for at about 11,000 a frame of 1/30 s, the pool full of 16,384, a few dying every frame and
// rebuilt by the first emissions, the rest refused. The frames timed come after the warm-up, once the
// first flakes have died (they live 25 to 31 s). Target: under 3 ms of CPU a frame, as for any full
// pool advanced (an emission or a refusal costs the same however full the pool is).
static void BM_SceneParticlesAtTheBudget(benchmark::State& state) {
  D3DApplication app;
  if (!set_up(app, state)) return;
  SceneSetInfo(0, 1.0f, 1.0f, 16384.0, nullptr);
  SceneExec(true);
  CSceneMgr* m = CSceneMgr::Current();
  constexpr double kFrame = 1.0 / 30;
  for (int i = 0; i < 16 * 30; ++i) {
    m->time += kFrame;
    m->Update(kFrame);
  }
  const std::uint64_t before = m->emissions;
  for (auto _ : state) {
    m->time += kFrame;
    m->Update(kFrame);
  }
  state.counters["rebuilt a frame"] =
      benchmark::Counter(static_cast<double>(m->emissions - before), benchmark::Counter::kAvgIterations);
  state.counters["pool"] = static_cast<double>(m->particles.size());
  StopEffects();
}
BENCHMARK(BM_SceneParticlesAtTheBudget)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_LightningBoltsDraw(benchmark::State& state) {
  D3DApplication app;
  if (!set_up(app, state)) return;
  UpdateEffectView(&effect_view());
  std::vector<CEffectThunder*> bolts;
  for (int i = 0; i < 100; ++i) {
    const float x = static_cast<float>(i % 10) * 2.0f - 10.0f, y = static_cast<float>(i / 10) * 2.0f - 10.0f;
    auto* b = new CEffectThunder({x, y, 0}, {x + 1, y + 1, 0}, {x + 2, y, 0}, 0.1f, 0.3f, 0.03f);
    b->segment_count = 32;
    b->last = 32;
    b->BuildBolt();
    bolts.push_back(b);
  }
  for (auto _ : state)
    for (CEffectThunder* b : bolts) b->Draw();
  for (CEffectThunder* b : bolts) delete b;
  StopEffects();
}
BENCHMARK(BM_LightningBoltsDraw)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
