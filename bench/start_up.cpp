// What a start costs: the game's executable started as a new process on the sample game, run to its
// first frame (which shows the title) and out again, on the gl backend (headless, what a player's
// start draws) and on the null backend (the engine alone). Each run is a fresh process, so the
// dynamic linker's work and the static initialisers before `main` count, as at a real start.
//
// The wall time of the whole run is the benchmark's time; "cpu_ms" is the child's CPU (user and
// system, every thread, the GL rasterizer's included) per run, as the kernel accounts it.
//
// The driver's floor: start_up_gl_floor (built beside this bench) makes the same hidden window and
// GL context as the game, clears once, swaps and quits; what the game costs beyond it is its own.
//
// Side by side (BM_StartToTitle_SideBySide): the game on gl, the floor and, with `--peer DIR`, a peer
// engine (Debian's Ren'Py, /usr/games/renpy, on a game of one label that pauses 1 ms at its main menu
// and quits: its first frame) started in turn within each iteration, so a change of the machine's
// load falls on all alike. Each process's wall time and CPU are taken the same way (fresh process,
// output to /dev/null, offscreen SDL, a user folder of its own); the counters are the medians per
// program and their ratios ("peer_over_gl_wall": how many times faster the game's start is).
//
// Measured on the 8-core build machine under a load of about 25 (medians, one run): the game on gl
// 942 ms wall / 773 ms CPU, the floor 495 / 455, the peer 5,248 / 4,111: the peer over the game 5.6x
// on wall time and 5.3x on CPU, the peer over the floor 10.6x. On this driver a frame that draws
// anything costs LLVM compiles, the GLSL compiler's first start and zeroed buffer stores that the
// floor never pays, so a start 10x faster than the peer would have to cost barely more than the
// floor.
//
// With the driver's shader cache off (BM_StartToTitle_SideBySide_DriverCacheOff: the game and the
// floor both run with MESA_SHADER_CACHE_DISABLE=true, as at a player's first start, when Mesa's cache
// in the user's home is empty), medians of 10 runs each under a load of about 28: before the
// programs were trimmed the game took 3,067 ms wall / 1,701 ms CPU against the floor's 631 / 357
// (4.9x on wall time, 4.8x on CPU); with no program built ahead of its draw, the specialised programs
// carrying only the code their state runs and the stream rings' stores made at their first writes,
// 1,361 / 1,214 against 373 / 326 (3.7x and 3.7x); two more pairs under a load of about 27 gave
// 3.4x to 4.4x wall and 4.1x to 4.5x CPU before, 3.3x to 3.6x and 3.3x to 3.4x after; two pairs
// under a load of about 4: before 1,091 to 1,275 ms wall / 1,161 to 1,323 CPU against the floor's
// 202 to 237 / 283 to 285 (5.4x, 4.1x to 4.6x), after 895 to 1,101 / 958 to 1,185 against 217 to
// 238 / 271 to 324 (4.1x to 4.6x, 3.5x to 3.7x).
//
// Then the vertex stages: a specialised program compiles only the texture-coordinate code its state
// runs (a vertex set as it stands, the set a constant), the current colour on the first stage keys
// as the diffuse one, a batch's program tells apart only the textures the batch may hold, the keys
// share their vertex program through program pipelines, and the stream rings start at a sixteenth
// of their size. Measured with the game before (main at 20860f98) and after side by side with the
// floor in one run (each of 15 turns runs all three; medians; driver cache off): under a load of
// about 11, before 1,175 ms wall / 1,156 CPU, after 896 / 898, the floor 309 / 338 (before 3.8x
// wall and 3.4x CPU, after 2.9x and 2.7x); under a load of about 12, before 1,426 / 1,461, after
// 1,036 / 1,060, the floor 346 / 386 (4.1x and 3.8x before, 3.0x and 2.7x after); under a load of
// about 8, before 851 / 911, after 611 / 672, the floor 201 / 261 (4.2x and 3.5x before, 3.0x and
// 2.6x after). This bench's own counters after, five repetitions of 10: under a load of about 18,
// gl_over_floor_cpu 2.5x to 3.5x, median 2.6x; under a load of about 8, medians the game 641 ms
// wall / 715 CPU, the floor 206 / 278, 3.1x and 2.6x.
//
// What is left (perf, one start, driver cache off, of about 640 ms CPU with perf's own share): the
// dynamic linker about 35 ms; the window and GL context about 110 ms (what the floor pays too); the
// device's back buffer and depth surface about 26 ms (the driver zeroes 7 MiB); the game's own work
// before its first draw (scripts, content, fonts, sound) some 15 to 20 ms; the first frame's GL
// work about 320 ms, of which LLVM compiling the draw-time variants about 210 ms and the GLSL
// compiler about 85 ms (its first start some 30 to 40 ms of that); the present about 35 ms. The
// title's first frame draws with four fixed-function fragment programs (five before the current
// colour keyed as the diffuse one), three vertex layouts and the present's program: per replayed
// call (apitrace), the first draw 110 to 130 ms (LLVM's first start with it), the batch of carried
// texture changes and the draw whose vertices have a specular colour 60 to 95 ms each (each vertex
// layout is a variant of its own), a draw of a known program under new blend or depth state 15 to
// 25 ms, the present 40 to 55 ms. So 1.5x the floor is not reached on this driver: a frame that
// draws with five pixel programs under six blend and depth states and three vertex layouts costs it
// some 300 ms of compiling however little the programs hold. A program cache of our own cannot take
// that off here: with Mesa's shader cache disabled llvmpipe offers no program binary format
// (GL_NUM_PROGRAM_BINARY_FORMATS is 0), and a binary would hold the driver's intermediate code, not
// the LLVM code compiled at draw time.
//
// The variants counted (each timed on the calling thread from its LLVM module's creation to its
// code's last lookup; medians of 5 cold starts under a load of about 30, when the game took 789 ms
// CPU and the floor 306): the title's first frame makes 14 of them, 286 ms in all (vertex 133,
// fragment 136, set-up 17): three fixed-function vertex variants (one per vertex layout, 38 to 42 ms
// each), six fragment variants, exactly the six programs-with-blend-and-depth pairs drawn (the first,
// 41 ms, carries LLVM's first start; the others 12 to 24 ms), the present's three (39 ms), and set-up
// variants of 4 to 5 ms. Every texture is RGBA8 2D under the same sampler state, so those add none.
// Even a first frame that compiled no variant at all would cost (789 - 286) / 306 = 1.6x the floor;
// one that kept only what its four blend set-ups need (about 135 ms) would be near 2.1x.
//
//   bench_start_up [--game DIR] [--peer DIR] [benchmark options]
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string g_game = std::string(SORVANE_BINARY_DIR) + "/game";
std::string g_peer_game;  // --peer: the peer's game folder; empty, no peer
const std::string kProgram = std::string(SORVANE_BINARY_DIR) + "/bin/ombrel";
const std::string kFloorProgram = SORVANE_GL_FLOOR_PROGRAM;
const std::string kPeerProgram = "/usr/games/renpy";

struct RunCost {
  bool ok = false;
  double cpu_s = 0, wall_s = 0;
};

// A program to start: its arguments (the program first) and its environment.
struct Launch {
  std::vector<std::string> args;
  std::vector<std::string> env;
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

// A fresh user folder named for `what`.
fs::path FreshHome(const std::string& what) {
  const fs::path home = fs::temp_directory_path() / ("sorvane-bench-start-up-" + what);
  fs::remove_all(home);
  fs::create_directories(home);
  return home;
}

Launch GameLaunch(const char* backend) {
  return {
      {kProgram, "--headless", "--backend", backend, "--game", g_game, "--fixed-step", "0.0333333", "--frames", "1"},
      RunEnvironment(FreshHome(backend))};
}

Launch FloorLaunch() { return {{kFloorProgram}, RunEnvironment(FreshHome("floor"))}; }

Launch PeerLaunch() { return {{kPeerProgram, g_peer_game}, RunEnvironment(FreshHome("peer"))}; }

// Starts the program and waits for it; its output goes nowhere.
RunCost RunOnce(const Launch& launch) {
  std::vector<char*> argv, envp;
  for (const std::string& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : launch.env) envp.push_back(const_cast<char*>(e.c_str()));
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

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The wall times and CPU of one program's runs.
struct Runs {
  std::vector<double> wall_s, cpu_s;
  void Add(const RunCost& cost) {
    wall_s.push_back(cost.wall_s);
    cpu_s.push_back(cost.cpu_s);
  }
  double WallMs() const { return Median(wall_s) * 1e3; }
  double CpuMs() const { return Median(cpu_s) * 1e3; }
};

// One run first, so the user folder and its settings (and the peer's caches) exist as at every
// later start; false when the program does not run to its end.
bool WarmUp(benchmark::State& state, const Launch& launch, const char* what) {
  if (RunOnce(launch).ok) return true;
  state.SkipWithError((std::string(what) + " did not run to its first frame").c_str());
  return false;
}

void Measure(benchmark::State& state, const Launch& launch) {
  if (!WarmUp(state, launch, launch.args.front().c_str())) return;
  double cpu = 0;
  for (auto _ : state) {
    const RunCost cost = RunOnce(launch);
    if (!cost.ok) {
      state.SkipWithError("the program did not run to its first frame");
      return;
    }
    state.SetIterationTime(cost.wall_s);
    cpu += cost.cpu_s;
  }
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_StartToTitle_Gl(benchmark::State& state) { Measure(state, GameLaunch("gl")); }
void BM_StartToTitle_Null(benchmark::State& state) { Measure(state, GameLaunch("null")); }
void BM_StartToTitle_GlFloor(benchmark::State& state) { Measure(state, FloorLaunch()); }

// The launch with the GL driver's shader cache off, as at a player's first start (Mesa keeps that
// cache in the user's home): every program the run draws with is compiled afresh.
Launch WithoutDriverCache(Launch launch) {
  std::erase_if(launch.env, [](const std::string& e) { return e.rfind("MESA_SHADER_CACHE_DISABLE=", 0) == 0; });
  launch.env.push_back("MESA_SHADER_CACHE_DISABLE=true");
  return launch;
}

// The game on gl, the floor and the peer (when given) in turn, each iteration; with
// `driver_cache_off`, the game and the floor both run with the driver's shader cache off.
void SideBySide(benchmark::State& state, bool driver_cache_off) {
  Launch game = GameLaunch("gl"), floor = FloorLaunch();
  if (driver_cache_off) game = WithoutDriverCache(game), floor = WithoutDriverCache(floor);
  const bool with_peer = !g_peer_game.empty() && !driver_cache_off;
  const Launch peer = with_peer ? PeerLaunch() : Launch{};
  if (!WarmUp(state, game, "the game") || !WarmUp(state, floor, "the floor program")) return;
  if (with_peer && !WarmUp(state, peer, "the peer")) return;
  Runs game_runs, floor_runs, peer_runs;
  for (auto _ : state) {
    const RunCost g = RunOnce(game), f = RunOnce(floor);
    const RunCost p = with_peer ? RunOnce(peer) : RunCost{true};
    if (!g.ok || !f.ok || !p.ok) {
      state.SkipWithError("a program did not run to its first frame");
      return;
    }
    state.SetIterationTime(g.wall_s);
    game_runs.Add(g);
    floor_runs.Add(f);
    if (with_peer) peer_runs.Add(p);
  }
  state.counters["gl_wall_ms"] = game_runs.WallMs();
  state.counters["gl_cpu_ms"] = game_runs.CpuMs();
  state.counters["floor_wall_ms"] = floor_runs.WallMs();
  state.counters["floor_cpu_ms"] = floor_runs.CpuMs();
  state.counters["gl_over_floor_wall"] = game_runs.WallMs() / floor_runs.WallMs();
  state.counters["gl_over_floor_cpu"] = game_runs.CpuMs() / floor_runs.CpuMs();
  if (!with_peer) return;
  state.counters["peer_wall_ms"] = peer_runs.WallMs();
  state.counters["peer_cpu_ms"] = peer_runs.CpuMs();
  state.counters["peer_over_gl_wall"] = peer_runs.WallMs() / game_runs.WallMs();
  state.counters["peer_over_gl_cpu"] = peer_runs.CpuMs() / game_runs.CpuMs();
  state.counters["peer_over_floor_wall"] = peer_runs.WallMs() / floor_runs.WallMs();
}

void BM_StartToTitle_SideBySide(benchmark::State& state) { SideBySide(state, false); }
void BM_StartToTitle_SideBySide_DriverCacheOff(benchmark::State& state) { SideBySide(state, true); }

BENCHMARK(BM_StartToTitle_Gl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartToTitle_Null)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartToTitle_GlFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartToTitle_SideBySide)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartToTitle_SideBySide_DriverCacheOff)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> kept;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc) {
      g_game = argv[++i];
      continue;
    }
    if (std::strcmp(argv[i], "--peer") == 0 && i + 1 < argc) {
      g_peer_game = argv[++i];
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
