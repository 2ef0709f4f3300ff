// Skinning 64 duplicates of a skinned grid of 5,041 vertices (a 70 x 70 meshgen grid held by two
// bones, the second bending it along x) once on the main thread and once through the skinning
// workers. Target: on 4 or more logical processors the pool takes at most 0.7 of the main-thread
// time; BM_SkinningPoolRatio reports the ratio (pool ÷ main thread) and the pool's threads.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "device/object/d3d_object.h"
#include "device/object/object_workers.h"
#include "meshgen/mesh_source.h"
#include "platform/d3d9/null_backend.h"

namespace {

constexpr int kCells = 70;
constexpr int kCopies = 64;

// The source text holds two frames, the grid, one skin line per bone and the rotation keys, and is
// compiled in memory so that no model file is needed.
std::vector<std::uint8_t> MakeSkinnedGrid() {
  std::string source =
      "ticks 30\nframe root 0 0 0\n  frame bend 3.5 0 0\n  end\nend\n"
      "grid sheet 0 0 0.1 70 70\n";
  // The bend bone's skin offset of -3.5 cancels its frame's 3.5 along x, so the unrotated pose
  // leaves the grid undeformed. Change both together.
  std::string root = "skin root 0 0 0", bend = "skin bend -3.5 0 0";
  const int points = (kCells + 1) * (kCells + 1);
  for (int v = 0; v < points; ++v) {
    // The remainder by 71 is the vertex's column, so u runs from 0 to 1 along a row. The two
    // weights sum to 1: column 35 gives 0.5 to each bone.
    const double u = static_cast<double>(v % (kCells + 1)) / kCells;
    root += " " + std::to_string(v) + " " + std::to_string(1 - u);
    bend += " " + std::to_string(v) + " " + std::to_string(u);
  }
  source += root + "\n" + bend + "\n";
  // The scalar part of each rotation comes first: the identity at tick 0, then a quarter turn
  // about z at tick 30.
  source += "key BEND bend rotation 0 1 0 0 0\nkey BEND bend rotation 30 0.7071068 0 0 0.7071068\n";
  std::vector<std::uint8_t> bytes;
  std::string error;
  meshgen::BuildXFile(source, meshgen::XForm::kText, &bytes, &error);
  return bytes;
}

struct Scene {
  IDirect3DDevice9* device = nullptr;
  D3DObject* original = nullptr;
  std::vector<D3DObject*> copies;

  // On false, whatever was already created stays in the members for the destructor to release.
  bool Make() {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = p.BackBufferHeight = 64;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (FAILED(IDirect3DDevice9::Create(d3d9::MakeNullBackend(), p, &device))) return false;
    const std::vector<std::uint8_t> bytes = MakeSkinnedGrid();
    if (FAILED(D3DObject::LoadFromMemory(&original, bytes.data(), bytes.size(), "grid.x", device))) return false;
    original->SetAnimation(0, 0);
    for (int i = 0; i < kCopies; ++i) {
      copies.push_back(D3DObject::Duplicate(original));
      // Staggered start times put the copies in different poses, from 0 for the first to 0.63 for
      // the last.
      D3DObject::AdvanceTime(copies.back(), 0.01 * i);
    }
    return true;
  }
  ~Scene() {
    for (D3DObject* c : copies)
      if (c) c->Release();
    if (original) original->Release();
    if (device) device->Release();
  }
  // One frame: every copy advanced and its skinning queued, then run.
  void Frame() {
    // While the depth is raised, Update queues skinning instead of doing it, so all 64 copies
    // reach RunObjectWorkers as one batch.
    ++SkinningDeferralDepth;
    for (D3DObject* c : copies) c->Update(1.0 / 60);
    --SkinningDeferralDepth;
    RunObjectWorkers();
  }
};

// Times one whole frame, Update calls included, and leaves the worker setting as it was passed.
double Seconds(Scene& scene, bool workers) {
  SetObjectWorkersEnabled(workers);
  const auto start = std::chrono::steady_clock::now();
  scene.Frame();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SkinOnMainThread(benchmark::State& state) {
  Scene scene;
  if (!scene.Make()) return state.SkipWithError("no model");
  SetObjectWorkersEnabled(false);
  for (auto _ : state) scene.Frame();
  // The setting is global and outlives this benchmark, so it is turned back on.
  SetObjectWorkersEnabled(true);
}
BENCHMARK(BM_SkinOnMainThread)->Unit(benchmark::kMillisecond);

void BM_SkinOnWorkers(benchmark::State& state) {
  Scene scene;
  if (!scene.Make()) return state.SkipWithError("no model");
  SetObjectWorkersEnabled(true);
  for (auto _ : state) scene.Frame();
}
BENCHMARK(BM_SkinOnWorkers)->Unit(benchmark::kMillisecond);

void BM_SkinningPoolRatio(benchmark::State& state) {
  Scene scene;
  if (!scene.Make()) return state.SkipWithError("no model");
  double main_thread = 0, pool = 0;
  // Each iteration runs one frame each way, so the benchmark's own time covers both. The ratio
  // comes from the separate sums: 10 ms on the main thread and 6 ms pooled give 0.6.
  for (auto _ : state) {
    main_thread += Seconds(scene, false);
    pool += Seconds(scene, true);
  }
  state.counters["ratio"] = main_thread > 0 ? pool / main_thread : 0;
  state.counters["threads"] = static_cast<double>(ObjectWorkerThreads());
  state.counters["logical"] = static_cast<double>(std::thread::hardware_concurrency());
}
BENCHMARK(BM_SkinningPoolRatio)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
