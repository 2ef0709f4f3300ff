// Generating a floor with the built-in parameters (a 5 x 5 plan of 9 rooms): the plan, the cells,
// the room graph and the exit graph. The target is under 2 ms for the worst of 1000 seeds. Each
// seed's time is the best of the repetitions (so a busy machine does not stand in for a slow
// seed); the counters report the worst seed, the slowest single run and the mean.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "stratum/floor_dump.h"
#include "stratum/stratum.h"

namespace {

using sorvane::stratum::seed_from_number;
using sorvane::stratum::stratum_t;

void BM_FloorWorstOf1000Seeds(benchmark::State& state) {
  std::vector<double> best(1000, 1e300);
  double slowest_run = 0;
  double total = 0;
  std::int64_t floors = 0;
  for (auto _ : state) {
    for (std::uint32_t seed = 0; seed < 1000; ++seed) {
      const auto start = std::chrono::steady_clock::now();
      stratum_t floor;
      const bool made = floor.make_rogue_floor(seed_from_number(seed), nullptr, nullptr, 0, 1);
      benchmark::DoNotOptimize(made);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      best[seed] = std::min(best[seed], ms);
      slowest_run = std::max(slowest_run, ms);
      total += ms;
      ++floors;
    }
  }
  state.counters["worst_ms"] = *std::max_element(best.begin(), best.end());
  state.counters["slowest_run_ms"] = slowest_run;
  state.counters["mean_ms"] = total / static_cast<double>(floors);
}
BENCHMARK(BM_FloorWorstOf1000Seeds)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FloorOneSeed(benchmark::State& state) {
  const auto seed = seed_from_number(static_cast<std::uint32_t>(state.range(0)));
  for (auto _ : state) {
    stratum_t floor;
    benchmark::DoNotOptimize(floor.make_rogue_floor(seed, nullptr, nullptr, 0, 1));
  }
}
BENCHMARK(BM_FloorOneSeed)->Arg(1)->Arg(2026)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
