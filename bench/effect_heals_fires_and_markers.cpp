// The kept markers with healings and fires, on the null backend: ten each of the twinkle 691, the trap
// circle 692, the barrier 693 and the encounter rings 694 kept by their owners, five healings of id 21
// and five big fires of id 530, all playing at once, against the runtime making and running the same
// particles bare. Each run builds its scene afresh (untimed) and runs it 0.1 s in, then times 8
// frames of update and draw. The bare scene starts with as many billboards (of the same kinds and
// pictures) and models as the scene holds then, and in each timed frame makes as many new ones as
// the scene made in that frame. The scene's frames should cost at most 1.25 times the bare ones: what
// the catalogue and its particles' further tracks add over the runtime's particles. Each side runs
// ten repetitions, the two sides' repetitions interleaved in a random order, so that a spell of load
// weighs on both alike; the third case times the two in turn in each iteration, and the median of its
// ratio counter is the steadiest figure.
#include <benchmark/benchmark.h>

#include <bit>
#include <vector>

#include "core/random/xorshift.h"
#include "effect/effect_command.h"
#include "effect/effect_runtime.h"
#include "effect/effect_services.h"
#include "effect_bare_profile.h"

namespace {

constexpr int kWarmFrames = 6;
constexpr int kTimedFrames = 8;

bench::bare::profile_t profile;
bench::bare::bare_scene_t bare(profile);
// The markers the scene's owners keep (deleted by them before the next scene).
std::vector<CEffect*> kept_markers;

void drop_kept_markers() {
  for (CEffect* marker : kept_markers) delete marker;
  kept_markers.clear();
}

void marker_scene() {
  drop_kept_markers();
  ClearAllEffects();
  sorvane::Xorshift::shared_state() = sorvane::Xorshift::xorshift_t<128>(1, 2, 3, 4);
  EffectCommand c;
  c.scale = 1.0f;
  c.number = std::bit_cast<std::uint32_t>(3.0f);
  int placed = 0;
  const auto place = [&](int id) {
    c.id = id;
    c.position =
        D3DXVECTOR3(static_cast<float>(placed % 10) * 4.0f - 18.0f, 0.0f, static_cast<float>(placed / 10) * 4.0f);
    ++placed;
    if (CEffect* marker = CreateEffectFromCommand(c)) {
      if (!(marker->flags & CEffect::kRegistered)) marker->Register(1);
      marker->flags |= CEffect::kOwnerKept;
      kept_markers.push_back(marker);
    }
  };
  for (int id = 691; id <= 694; ++id)
    for (int i = 0; i < 10; ++i) place(id);
  for (int i = 0; i < 5; ++i) place(21);
  for (int i = 0; i < 5; ++i) place(530);
  UpdateAllEffects(0.0);
  for (int frame = 0; frame < kWarmFrames; ++frame) UpdateAllEffects(bench::bare::kStep);
}

void run(benchmark::State& state, const std::function<void()>& scene, const std::function<void()>& frame) {
  bench::bare::run(state, D3DXVECTOR3(0, 30, -60), D3DXVECTOR3(0, 2, 8), scene, frame, marker_scene, kTimedFrames,
                   profile);
  drop_kept_markers();
}

}  // namespace

static void BM_FortyKeptMarkersFiveHealingsAndFiveFires(benchmark::State& state) {
  run(state, marker_scene, bench::bare::update_and_draw);
}
BENCHMARK(BM_FortyKeptMarkersFiveHealingsAndFiveFires)
    ->Iterations(20)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

static void BM_TheSameParticlesMadeBare(benchmark::State& state) {
  run(
      state,
      [] {
        drop_kept_markers();
        bare.scene();
      },
      [] { bare.frame(); });
}
BENCHMARK(BM_TheSameParticlesMadeBare)
    ->Iterations(20)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The two above in turn, their frames timed one side after the other in each iteration: the ratio
// counter is the figure to read.
static void BM_TheMarkersInTurnWithTheirBareParticles(benchmark::State& state) {
  const bench::bare::side_t scene{marker_scene, bench::bare::update_and_draw};
  const bench::bare::side_t bare_side{[] {
                                        drop_kept_markers();
                                        bare.scene();
                                      },
                                      [] { bare.frame(); }};
  bench::bare::run_in_turn(state, D3DXVECTOR3(0, 30, -60), D3DXVECTOR3(0, 2, 8), scene, bare_side, marker_scene,
                           kTimedFrames, profile);
  drop_kept_markers();
}
BENCHMARK(BM_TheMarkersInTurnWithTheirBareParticles)
    ->Iterations(20)
    ->Repetitions(10)
    ->UseManualTime()
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::bare::run_interleaved(argc, argv); }
