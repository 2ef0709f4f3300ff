// The presentation of one whole turn: the orders of a turn in which the player attacks (the air
// ahead) while twenty enemies of the sample game chase it across a single room, played by one order
// run on the battle interface (the chains of driver nodes built, nothing drawn). Target: a median
// under 0.5 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "battle/act/order_run.h"
#include "battle/interface/battle_interface.h"
#include "battle/turn/turn_entries.h"
#include "battle_scene.h"
#include "chase_floor.h"
#include "core/scene/core.h"
#include "sample_data.h"
#include "vlib/file_source.h"

namespace {

void BM_TurnOrders(benchmark::State& state) {
  bench::UseSampleDataFiles();
  {
    const bench::chase_floor_t floor = bench::MakeChaseFloor();
    sorvane::battle::act::order_list orders;
    sorvane::battle::logic::run_turn_attack(orders, *floor.player, false);
    if (orders.size() < 21) {
      state.SkipWithError("the turn did not move the twenty enemies");
      return;
    }
    for (auto _ : state) {
      state.PauseTiming();
      {
        auto core = std::make_unique<sorvane::core::core_t>();
        bench::layer_t layer;
        bench::scope_t scope;
        auto ui = std::make_unique<sorvane::Interface::battle_interface_t>(*core, layer, scope, nullptr);
        state.ResumeTiming();
        sorvane::battle::act::run_orders(*ui, orders);
        state.PauseTiming();
        ui.reset();
        core.reset();
      }
      state.ResumeTiming();
    }
    state.counters["orders"] = static_cast<double>(orders.size());
  }
  vdl::set_data_file_loader(nullptr);
}
BENCHMARK(BM_TurnOrders)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
