// One enemy's AI turn on a 60 x 60 floor (a single room of 56 x 55 cells) with twenty enemies of the
// sample game and the player: the enemy sees the player across the room and chases it, weighing the
// threat of every other unit on each candidate step. Each turn starts from the enemy's first place.
// Target: a median under 100 us.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "battle/ai/ai_turn.h"
#include "chase_floor.h"
#include "sample_data.h"
#include "vlib/file_source.h"

namespace {

void BM_EnemyTurn(benchmark::State& state) {
  bench::UseSampleDataFiles();
  {
    const bench::chase_floor_t floor = bench::MakeChaseFloor();
    const auto& player = floor.player;
    const auto& enemies = floor.enemies;
    sorvane::battle::act::order_list orders;
    sorvane::battle::logic::ai_step_context_t context;
    std::size_t next = 0;
    std::int64_t moved = 0;
    for (auto _ : state) {
      state.PauseTiming();
      auto& enemy = *enemies[next];
      next = (next + 1) % enemies.size();
      const int x = enemy.x;
      const int z = enemy.z;
      orders.clear();
      state.ResumeTiming();
      const int result = sorvane::battle::logic::run_ai_turn(orders, context, enemy, 0, player, 2, true, true);
      state.PauseTiming();
      moved += result < 0 ? 1 : 0;
      enemy.x = x;
      enemy.z = z;
      state.ResumeTiming();
    }
    state.counters["moves"] = benchmark::Counter(static_cast<double>(moved), benchmark::Counter::kAvgIterations);
  }
  vdl::set_data_file_loader(nullptr);
}
BENCHMARK(BM_EnemyTurn)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
