// The CPU one frame of the whole game costs: the game's own assembly runs headless in this process
// on the sample game at a fixed step, and after a warm-up (start-up, the first page coming up) the
// process CPU time (every thread, the GL rasterizer's included) and the wall time of the following
// frames are taken and divided by their count. Run on the gl backend (what the window and the
// end-to-end tests use) and on the null backend (the engine alone, nothing drawn).
//
// "SaveScreen" weighs the save screen with ten filled slots (ten thumbnails) against the page it
// opens over: a first run saves slot 0 and quits, its files are copied to slots 1 to 9, then runs
// measure the page frame and the frame with the save screen open, three of each in turn, and the
// medians are compared (sample game only).
//
//   bench_headless_game [--game DIR] [benchmark options]
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/frame.h"
#include "clock_seconds.h"
#include "game/game_runner.h"
#include "installed_game.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWarmUpFrames = 90;
constexpr int kMeasuredFrames = 150;

std::string g_game = std::string(SORVANE_BINARY_DIR) + "/game";

using bench::Seconds;

// A fresh user folder under the temporary folder, the environment pointing there.
fs::path FreshHome(const std::string& name) {
  const fs::path home = fs::temp_directory_path() / ("sorvane-bench-headless-game-" + name);
  fs::remove_all(home);
  fs::create_directories(home);
  bench::UseHeadlessHome(home);
  return home;
}

struct FrameCosts {
  bool ran = false;
  double cpu_ms = 0, wall_ms = 0;
};

// Runs the game on `backend` at the fixed `step` with the input file (none when empty), for `frames`
// frames as the game counts them from the title, measuring frames [from, from + count).
FrameCosts RunMeasured(const char* backend, const fs::path& input, const char* step, int frames, int from, int count) {
  FrameCosts costs;
  int frame = 0;
  double cpu_start = 0, wall_start = 0, cpu_end = 0, wall_end = 0;
  const int slot = shell::FrameServices().advance.add(1000, [&](double) {
    ++frame;
    if (frame == from) {
      cpu_start = Seconds(CLOCK_PROCESS_CPUTIME_ID);
      wall_start = Seconds(CLOCK_MONOTONIC);
    } else if (frame == from + count) {
      cpu_end = Seconds(CLOCK_PROCESS_CPUTIME_ID);
      wall_end = Seconds(CLOCK_MONOTONIC);
    }
  });
  std::vector<std::string> args = {"ombrel", "--headless",   "--backend", backend,    "--game",
                                   g_game,   "--fixed-step", step,        "--frames", std::to_string(frames)};
  if (!input.empty()) {
    args.emplace_back("--input");
    args.push_back(input.string());
  }
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int code = RunGame(static_cast<int>(args.size()), argv.data());
  shell::FrameServices().advance.remove(slot);
  if (code == 0 && cpu_end != 0) {
    costs.ran = true;
    costs.cpu_ms = (cpu_end - cpu_start) * 1000.0 / count;
    costs.wall_ms = (wall_end - wall_start) * 1000.0 / count;
  }
  return costs;
}

void BM_HeadlessGameFrame(benchmark::State& state, const char* backend) {
  const fs::path home = FreshHome(backend);
  for (auto _ : state) {
    const FrameCosts costs =
        RunMeasured(backend, {}, "0.0333333", kWarmUpFrames + kMeasuredFrames + 1, kWarmUpFrames, kMeasuredFrames);
    if (!costs.ran) {
      state.SkipWithError("the game did not run its frames");
      break;
    }
    state.SetIterationTime(costs.wall_ms / 1000.0);
    state.counters["cpu_ms_per_frame"] = costs.cpu_ms;
    state.counters["wall_ms_per_frame"] = costs.wall_ms;
  }
  fs::remove_all(home);
}

constexpr int kPairs = 3;

// The median CPU and the median wall time of the runs (taken apart).
FrameCosts Median(std::vector<FrameCosts> runs) {
  FrameCosts m;
  m.ran = true;
  const auto middle = runs.begin() + static_cast<std::ptrdiff_t>(runs.size() / 2);
  std::nth_element(runs.begin(), middle, runs.end(),
                   [](const FrameCosts& a, const FrameCosts& b) { return a.cpu_ms < b.cpu_ms; });
  m.cpu_ms = middle->cpu_ms;
  std::nth_element(runs.begin(), middle, runs.end(),
                   [](const FrameCosts& a, const FrameCosts& b) { return a.wall_ms < b.wall_ms; });
  m.wall_ms = middle->wall_ms;
  return m;
}

void BM_SaveScreenFrame(benchmark::State& state, const char* backend) {
  const fs::path home = FreshHome(std::string("save-screen-") + backend);
  // "new game" on the title, on to the first line, SAVE, save to the first slot.
  const std::string start = "2 click 640 360\n4 mouse move 0 0\n104 key press 0x1C\n";
  const fs::path save_input = home / "save.txt", page_input = home / "page.txt", screen_input = home / "screen.txt";
  std::ofstream(save_input) << start << "124 click 1087 540\n170 key press 0x1C\n";
  std::ofstream(page_input) << start;
  std::ofstream(screen_input) << start << "124 click 1087 540\n";
  for (auto _ : state) {
    if (!RunMeasured(backend, save_input, "0.05", 200, 1, 1).ran) {
      state.SkipWithError("the saving run failed");
      break;
    }
    const fs::path saves = home / "data" / "QuenlowWorks" / "ombrel_11_trial" / "save";
    // Slot k is stored as save<k + 1>.
    if (!fs::exists(saves / "save001.dat") || !fs::exists(saves / "save001.bmp")) {
      state.SkipWithError("the saving run saved nothing");
      break;
    }
    std::error_code ec;
    for (int file = 2; file <= 10; ++file) {
      const std::string n = (file < 10 ? "save00" : "save0") + std::to_string(file);
      fs::copy_file(saves / "save001.dat", saves / (n + ".dat"), fs::copy_options::overwrite_existing, ec);
      fs::copy_file(saves / "save001.bmp", saves / (n + ".bmp"), fs::copy_options::overwrite_existing, ec);
    }
    // Page and screen runs in turn, the medians of their costs taken: on a loaded machine one pair
    // alone can stray by a quarter.
    std::vector<FrameCosts> pages, screens;
    for (int pair = 0; pair < kPairs; ++pair) {
      pages.push_back(RunMeasured(backend, page_input, "0.05", 350, 200, 120));
      screens.push_back(RunMeasured(backend, screen_input, "0.05", 350, 200, 120));
      if (!pages.back().ran || !screens.back().ran) break;
    }
    if (!pages.back().ran || !screens.back().ran) {
      state.SkipWithError("the game did not run its frames");
      break;
    }
    const FrameCosts page = Median(pages), screen = Median(screens);
    state.SetIterationTime(screen.wall_ms / 1000.0);
    state.counters["page_cpu_ms"] = page.cpu_ms;
    state.counters["screen_cpu_ms"] = screen.cpu_ms;
    state.counters["cpu_ratio"] = screen.cpu_ms / page.cpu_ms;
    state.counters["wall_ratio"] = screen.wall_ms / page.wall_ms;
  }
  fs::remove_all(home);
}

BENCHMARK_CAPTURE(BM_SaveScreenFrame, gl, "gl")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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
