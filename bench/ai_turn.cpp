// One enemy's AI turn on a 60 x 60 floor (a single room of 56 x 55 cells) with twenty enemies of the
// sample game and the player: the enemy sees the player across the room and chases it, weighing the
// threat of every other unit on each candidate step. Each turn starts from the enemy's first place.
// Target: a median under 100 us.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "battle/ai/ai_turn.h"
#include "battle/system/system.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "data/record_tables.h"
#include "sample_data.h"
#include "vlib/file_source.h"

namespace {

void BM_EnemyTurn(benchmark::State& state) {
  bench::UseSampleDataFiles();
  {
    const auto battle = sorvane::battle::make_battle(false, false);
    battle->stratum = std::make_unique<sorvane::stratum::stratum_t>();
    battle->stratum->make_single_room_floor({56, 55}, nullptr, nullptr);
    const auto make = [&battle](std::uint32_t type, int x, int z) {
      sorvane::battle::unit::unit_make_t m;
      m.owner = battle.get();
      m.id = battle->next_object_id();
      m.record = sorvane::data::find_unit_record(0x01000100);
      m.type = type;
      m.x = x;
      m.z = z;
      return m;
    };
    auto player = std::make_shared<sorvane::battle::unit::player_unit_t>(make(0x1u, 4, 4));
    battle->insert_unit(player);
    std::vector<std::shared_ptr<sorvane::battle::unit::enemy_unit_t>> enemies;
    for (int i = 0; i < 20; ++i) {
      auto enemy =
          std::make_shared<sorvane::battle::unit::enemy_unit_t>(make(0x100u, 10 + (i % 5) * 9, 10 + (i / 5) * 10));
      battle->insert_unit(enemy);
      enemies.push_back(enemy);
    }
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
