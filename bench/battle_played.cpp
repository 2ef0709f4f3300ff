// The sample battle played by input on the gl backend (headless, Mesa llvmpipe), as the battle's
// end-to-end test plays it: the game's own assembly runs in this process on a copy of the sample
// whose trial script sets up the 5 x 5 floor 0x24000005 with the player and one enemy, and the input
// file steps the player toward the enemy, which comes up to it, and attacks it until it falls, at
// the fixed step of 1/30 s for 450 frames. Each frame's wall time (from one frame's advance to the
// next: the engine's step, the draw and the present) and the process CPU time over it (every
// thread, the GL rasterizer's included) are taken from frame 30 on (the title and the script's start
// before it); reported are the median and the 99th percentile of each, and the slowest frame.
//
//   bench_battle_played [benchmark options]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/frame.h"
#include "clock_seconds.h"
#include "e2e/sample_battle_by_keys.h"
#include "game/game_runner.h"
#include "installed_game.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 450;
constexpr int kFirstMeasured = 30;

using bench::Seconds;
using e2e::kBattleTrial;
using e2e::kKeys;

// The value at fraction `q` of the sorted values (nearest rank).
double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto rank = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(rank, v.size() - 1)];
}

void BM_BattlePlayed(benchmark::State& state) {
  const fs::path home = fs::temp_directory_path() / "sorvane-bench-battle-played";
  bench::UseHeadlessHome(home);
  fs::remove_all(home);
  fs::create_directories(home);
  const fs::path game = bench::InstalledGame(home, kBattleTrial);
  const fs::path input = home / "input.txt";
  std::ofstream(input, std::ios::trunc) << kKeys;
  std::vector<double> walls, cpus;
  for (auto _ : state) {
    int frame = 0;
    double wall_before = 0, cpu_before = 0;
    const int slot = shell::FrameServices().advance.add(1000, [&](double) {
      ++frame;
      const double wall = Seconds(CLOCK_MONOTONIC), cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
      if (frame > kFirstMeasured) {
        walls.push_back(wall - wall_before);
        cpus.push_back(cpu - cpu_before);
      }
      wall_before = wall;
      cpu_before = cpu;
    });
    std::vector<std::string> args = {"ombrel",      "--headless",   "--backend", "gl",       "--game",
                                     game.string(), "--fixed-step", "0.0333333", "--frames", std::to_string(kFrames),
                                     "--input",     input.string()};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int code = RunGame(static_cast<int>(args.size()), argv.data());
    shell::FrameServices().advance.remove(slot);
    if (code != 0 || walls.empty()) {
      state.SkipWithError(("the battle did not run: exit " + std::to_string(code)).c_str());
      break;
    }
    double total = 0;
    for (double w : walls) total += w;
    state.SetIterationTime(total);
  }
  state.counters["frames"] = static_cast<double>(walls.size());
  state.counters["wall_median_ms"] = Quantile(walls, 0.5) * 1000.0;
  state.counters["wall_p99_ms"] = Quantile(walls, 0.99) * 1000.0;
  state.counters["wall_max_ms"] = Quantile(walls, 1.0) * 1000.0;
  state.counters["cpu_median_ms"] = Quantile(cpus, 0.5) * 1000.0;
  state.counters["cpu_p99_ms"] = Quantile(cpus, 0.99) * 1000.0;
  fs::remove_all(home);
}

BENCHMARK(BM_BattlePlayed)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
