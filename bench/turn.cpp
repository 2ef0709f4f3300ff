// One whole turn for a player's move on a 60 x 60 floor (a single room of 56 x 55 cells) with enemies
// of the sample game: the player's step with its view, the enemies' upkeep and their AI turns (each
// sees the player across the room and chases it), the floor events and the turn end. Every unit starts
// each turn from its first place. The argument is the number of units, the player included; 21 is the
// first figure's floor of twenty enemies. Targets: a median under 2 ms at 21 units, and a turn that
// grows linearly with the units (128 units within 4 times the turn of 32).
//
// The turn's work is the enemies' (31 at 32 units, 127 at 128, so a turn exactly linear in them reads
// 4.10x). Measured by instructions over steady turns (callgrind; each repetition's first turn, which
// makes the AI records, left out): 0.943 M at 32 units and 3.874 M at 128, 30.4 k and 30.5 k per
// enemy. Timed on a quiet machine, medians of 5, this bench and the one before the threat counts were
// trimmed run in turn: 3.94x to 4.08x against 4.20x to 4.41x.
#include <benchmark/benchmark.h>

#include <vector>

#include "battle/turn/turn_entries.h"
#include "chase_floor.h"
#include "sample_data.h"
#include "vlib/file_source.h"

namespace {

void BM_MoveTurn(benchmark::State& state) {
  bench::UseSampleDataFiles();
  {
    const bench::chase_floor_t floor = bench::MakeChaseFloor(static_cast<int>(state.range(0)) - 1);
    sorvane::battle::system_t* battle = floor.battle.get();
    auto& player = floor.player;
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
BENCHMARK(BM_MoveTurn)
    ->Arg(8)
    ->Arg(21)
    ->Arg(32)
    ->Arg(64)
    ->Arg(128)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
