// The CPU one frame of the whole game costs: the game's own assembly runs headless in this process
// on the sample game at a fixed step, and after a warm-up (start-up, the first page coming up) the
// process CPU time (every thread, the GL rasterizer's included) and the wall time of the following
// frames are taken and divided by their count. Run on the gl backend (what the window and the
// end-to-end tests use) and on the null backend (the engine alone, nothing drawn).
//
//   bench_headless_game [--game DIR] [benchmark options]
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/frame.h"
#include "game/game_runner.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWarmUpFrames = 90;
constexpr int kMeasuredFrames = 150;

std::string g_game = std::string(SORVANE_BINARY_DIR) + "/game";

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_HeadlessGameFrame(benchmark::State& state, const char* backend) {
  const fs::path home = fs::temp_directory_path() / ("sorvane-bench-headless-game-" + std::string(backend));
  fs::remove_all(home);
  fs::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);

  for (auto _ : state) {
    int frame = 0;
    double cpu_start = 0, wall_start = 0, cpu_end = 0, wall_end = 0;
    const int slot = shell::FrameServices().advance.add(1000, [&](double) {
      ++frame;
      if (frame == kWarmUpFrames) {
        cpu_start = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        wall_start = Seconds(CLOCK_MONOTONIC);
      } else if (frame == kWarmUpFrames + kMeasuredFrames) {
        cpu_end = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        wall_end = Seconds(CLOCK_MONOTONIC);
      }
    });
    std::vector<std::string> args = {
        "ombrel", "--headless",   "--backend", backend,    "--game",
        g_game,   "--fixed-step", "0.0333333", "--frames", std::to_string(kWarmUpFrames + kMeasuredFrames + 1)};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int code = RunGame(static_cast<int>(args.size()), argv.data());
    shell::FrameServices().advance.remove(slot);
    if (code != 0 || cpu_end == 0) {
      state.SkipWithError("the game did not run its frames");
      break;
    }
    state.SetIterationTime((wall_end - wall_start) / kMeasuredFrames);
    state.counters["cpu_ms_per_frame"] = (cpu_end - cpu_start) * 1000.0 / kMeasuredFrames;
    state.counters["wall_ms_per_frame"] = (wall_end - wall_start) * 1000.0 / kMeasuredFrames;
  }
  fs::remove_all(home);
}

BENCHMARK_CAPTURE(BM_HeadlessGameFrame, gl, "gl")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeadlessGameFrame, null, "null")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (i + 1 < argc && std::strcmp(argv[i], "--game") == 0) {
      g_game = argv[++i];
      continue;
    }
    rest.push_back(argv[i]);
  }
  int count = static_cast<int>(rest.size());
  benchmark::Initialize(&count, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
