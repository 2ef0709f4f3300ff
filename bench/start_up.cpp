// What a start costs: the game's executable started as a new process on the sample game, run to its
// first frame (which shows the title) and out again, on the gl backend (headless, what a player's
// start draws) and on the null backend (the engine alone). Each run is a fresh process, so the
// dynamic linker's work and the static initialisers before `main` count, as at a real start.
//
// The wall time of the whole run is the benchmark's time; "cpu_ms" is the child's CPU (user and
// system, every thread, the GL rasterizer's included) per run, as the kernel accounts it.
//
// Against a peer engine, side by side: Debian's Ren'Py run on a game of one label that pauses 1 ms
// at its main menu and quits (its first frame), started alternately with the gl run here, each
// process's wall time and CPU taken the same way (fresh process, output to /dev/null, offscreen SDL).
//
//   bench_start_up [--game DIR] [benchmark options]
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string g_game = std::string(SORVANE_BINARY_DIR) + "/game";
const std::string kProgram = std::string(SORVANE_BINARY_DIR) + "/bin/ombrel";

struct RunCost {
  bool ok = false;
  double cpu_s = 0, wall_s = 0;
};

// The environment of a run: this one's, less the user folders and SDL's choices, with a fresh user
// folder of its own and SDL's offscreen and silent drivers.
std::vector<std::string> RunEnvironment(const fs::path& home) {
  std::vector<std::string> env = {"HOME=" + home.string(), "XDG_DATA_HOME=" + (home / "data").string(),
                                  "XDG_CONFIG_HOME=" + (home / "config").string(), "SDL_VIDEODRIVER=offscreen",
                                  "SDL_AUDIODRIVER=dummy"};
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("XDG_", 0) == 0 || entry.rfind("HOME=", 0) == 0 || entry.rfind("SDL_", 0) == 0) continue;
    env.push_back(entry);
  }
  return env;
}

// Starts the game with `args` and waits for it; its output goes nowhere.
RunCost RunOnce(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  RunCost cost;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return cost;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return cost;
  cost.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  cost.cpu_s = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return cost;
}

void Measure(benchmark::State& state, const char* backend) {
  const fs::path home = fs::temp_directory_path() / (std::string("sorvane-bench-start-up-") + backend);
  fs::remove_all(home);
  fs::create_directories(home);
  const std::vector<std::string> env = RunEnvironment(home);
  const std::vector<std::string> args = {kProgram, "--headless",   "--backend", backend,    "--game",
                                         g_game,   "--fixed-step", "0.0333333", "--frames", "1"};
  // One run first, so the user folder and its settings exist as at every later start.
  if (!RunOnce(args, env).ok) {
    state.SkipWithError("the game did not run to its first frame");
    return;
  }
  double cpu = 0;
  for (auto _ : state) {
    const RunCost cost = RunOnce(args, env);
    if (!cost.ok) {
      state.SkipWithError("the game did not run to its first frame");
      return;
    }
    state.SetIterationTime(cost.wall_s);
    cpu += cost.cpu_s;
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_StartToTitle_Gl(benchmark::State& state) { Measure(state, "gl"); }
void BM_StartToTitle_Null(benchmark::State& state) { Measure(state, "null"); }

BENCHMARK(BM_StartToTitle_Gl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartToTitle_Null)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> kept;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc) {
      g_game = argv[++i];
      continue;
    }
    kept.push_back(argv[i]);
  }
  int count = static_cast<int>(kept.size());
  benchmark::Initialize(&count, kept.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
