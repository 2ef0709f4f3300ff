// Loading a saved game whose page lies 5,000 pages past its save point: the load replays the
// script from the save point to that page. The game's own assembly runs headless in this process on
// a copy of the sample whose story is a generated run of pages; once the first page shows, the
// quick slot is saved with its page counter at 5,000 and loaded again. The CPU (every thread) and
// wall time of the load are taken. Run on the gl backend and on the null backend.
//
//   bench_replay_load [benchmark options]
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adv/process/scenario_state.h"
#include "app/shell/frame.h"
#include "clock_seconds.h"
#include "game/game_runner.h"
#include "installed_game.h"
#include "save/save_game.h"
#include "save/slot_table.h"
#include "system/system_flows.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPages = 5000;
constexpr int kSaveFrame = 30;  // the first page shows by then

using bench::Seconds;

// The built sample with a story of endless pages after its save point.
fs::path MakeGame(const fs::path& home) {
  return bench::InstalledGame(home,
                              "scenario(\"trial\", {\n"
                              "  top = function() jump(\"story\") end,\n"
                              "  story = function()\n"
                              "    _save(\"story\", \"\", false)\n"
                              "    local n = 1\n"
                              "    while true do\n"
                              "      say(\"Ilse\", \"The lamps come on, one by one, along platform \" .. n .. \".\",\n"
                              "          \"Below them a train that never left is waiting for us.\")\n"
                              "      page(n)\n"
                              "      n = n + 1\n"
                              "    end\n"
                              "  end,\n"
                              "})\n");
}

void BM_ReplayLoad(benchmark::State& state, const char* backend) {
  const fs::path home = fs::temp_directory_path() / ("sorvane-bench-replay-load-" + std::string(backend));
  fs::remove_all(home);
  fs::create_directories(home);
  const fs::path game = MakeGame(home);
  bench::UseHeadlessHome(home);

  for (auto _ : state) {
    int frame = 0;
    double cpu = 0, wall = 0;
    int page_after = -1;
    const int slot = shell::FrameServices().advance.add(1000, [&](double) {
      if (++frame != kSaveFrame) return;
      ScenarioPlay().page.pageCounter = kPages;
      RunSaveLoadCommand(kSaveCommandBase, -1, -1);
      ScenarioPlay().page.pageCounter = 1;
      const double cpu_start = Seconds(CLOCK_PROCESS_CPUTIME_ID), wall_start = Seconds(CLOCK_MONOTONIC);
      LoadGameData(kLoadCommandBase, false);
      cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu_start;
      wall = Seconds(CLOCK_MONOTONIC) - wall_start;
      page_after = ScenarioPlay().page.pageCounter;
    });
    std::vector<std::string> args = {
        "ombrel",      "--headless",   "--backend", backend,    "--game",
        game.string(), "--fixed-step", "0.0333333", "--frames", std::to_string(kSaveFrame + 2)};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int code = RunGame(static_cast<int>(args.size()), argv.data());
    shell::FrameServices().advance.remove(slot);
    if (code != 0 || page_after != kPages) {
      state.SkipWithError(("the load did not reach its page: " + std::to_string(page_after)).c_str());
      break;
    }
    state.SetIterationTime(wall);
    state.counters["cpu_s"] = cpu;
    state.counters["cpu_ms_per_page"] = cpu * 1000.0 / kPages;
  }
  fs::remove_all(home);
}

BENCHMARK_CAPTURE(BM_ReplayLoad, gl, "gl")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReplayLoad, null, "null")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
