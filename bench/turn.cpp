// One whole turn for a player's move on a 60 x 60 floor (a single room of 56 x 55 cells) with twenty
// enemies of the sample game: the player's step with its view, the enemies' upkeep and their AI turns
// (each sees the player across the room and chases it), the floor events and the turn end. Every unit
// starts each turn from its first place. Target: a median under 2 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "battle/system/system.h"
#include "battle/turn/turn_entries.h"
#include "battle/unit/enemy_unit.h"
#include "battle/unit/player_unit.h"
#include "data/record_tables.h"
#include "sample_data.h"
#include "vlib/file_source.h"

namespace {

void BM_MoveTurn(benchmark::State& state) {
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
    for (int i = 0; i < 20; ++i)
      battle->insert_unit(
          std::make_shared<sorvane::battle::unit::enemy_unit_t>(make(0x100u, 10 + (i % 5) * 9, 10 + (i / 5) * 10)));
    struct place_t {
      sorvane::battle::unit::unit_t* unit;
      int x, z, dir;
    };
    std::vector<place_t> places;
    for (const auto& [id, unit] : battle->units) places.push_back({unit.get(), unit->x, unit->z, unit->dir});

    sorvane::battle::act::order_list orders;
    std::int64_t count = 0;
    for (auto _ : state) {
      state.PauseTiming();
      for (const place_t& p : places) {
        p.unit->x = p.x;
        p.unit->z = p.z;
        p.unit->dir = p.dir;
      }
      battle->first_a = battle->first_b = true;
      orders.clear();
      state.ResumeTiming();
      sorvane::battle::logic::run_turn_move(orders, *player, false, 2);
      state.PauseTiming();
      count += static_cast<std::int64_t>(orders.size());
      state.ResumeTiming();
    }
    state.counters["orders"] = benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
  }
  vdl::set_data_file_loader(nullptr);
}
BENCHMARK(BM_MoveTurn)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
