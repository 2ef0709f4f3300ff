// Skipping unread pages: the game's own assembly runs headless on the null backend on a copy of the
// sample whose story is a long run of pages, with unread pages skippable and Control held from the
// first frame, so every frame reads a new page and marks it in the read-text table. The pages read
// and the wall and CPU time of the frames after the first page are taken; the read-text table is
// written as it would be for a player (through the background writer, to a real folder).
//
//   bench_skip_unread [benchmark options]
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adv/process/scenario_state.h"
#include "app/shell/frame.h"
#include "game/game_runner.h"
#include "installed_game.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 1500;
constexpr int kStartFrame = 30;  // skipping runs by then

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

fs::path MakeGame(const fs::path& home) {
  const fs::path game = bench::InstalledGame(
      home,
      "scenario(\"trial\", {\n"
      "  top = function()\n"
      "    for n = 1, 1000000 do\n"
      "      say(\"Narrator\", \"Page \" .. n .. \" of the long story, which nobody has read yet.\")\n"
      "      page(n)\n"
      "    end\n"
      "  end,\n"
      "})\n");
  std::ofstream(home / "input.txt", std::ios::trunc) << "1 key down 0x1D\n";
  const fs::path settings = home / "config" / "QuenlowWorks" / "ombrel_11_trial" / "settings.ini";
  fs::create_directories(settings.parent_path());
  std::ofstream(settings, std::ios::trunc) << "[main]\nMsgSkipUnseen=dword:1\n";
  return game;
}

void BM_SkipUnreadPages(benchmark::State& state) {
  const fs::path home = fs::temp_directory_path() / "sorvane-bench-skip-unread";
  bench::UseHeadlessHome(home);

  for (auto _ : state) {
    fs::remove_all(home);
    fs::create_directories(home);
    const fs::path game = MakeGame(home);
    int frame = 0, first_page = 0, last_page = 0;
    double cpu_start = 0, wall_start = 0, cpu = 0, wall = 0;
    const int slot = shell::FrameServices().advance.add(1000, [&](double) {
      ++frame;
      if (frame == kStartFrame) {
        first_page = ScenarioPlay().page.pageCounter;
        cpu_start = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        wall_start = Seconds(CLOCK_MONOTONIC);
      } else if (frame == kFrames) {
        last_page = ScenarioPlay().page.pageCounter;
        cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu_start;
        wall = Seconds(CLOCK_MONOTONIC) - wall_start;
      }
    });
    std::vector<std::string> args = {"ombrel",       "--headless",
                                     "--backend",    "null",
                                     "--game",       game.string(),
                                     "--fixed-step", "0.0333333",
                                     "--frames",     std::to_string(kFrames + 1),
                                     "--input",      (home / "input.txt").string()};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int code = RunGame(static_cast<int>(args.size()), argv.data());
    shell::FrameServices().advance.remove(slot);
    const int pages = last_page - first_page;
    if (code != 0 || pages <= 0 || wall <= 0) {
      state.SkipWithError(("the run read no pages: exit " + std::to_string(code)).c_str());
      break;
    }
    state.SetIterationTime(wall);
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = pages / wall;
    state.counters["cpu_ms_per_page"] = cpu * 1000.0 / pages;
  }
  fs::remove_all(home);
}

BENCHMARK(BM_SkipUnreadPages)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
