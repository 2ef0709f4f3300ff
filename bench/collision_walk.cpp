// A walker on the sample game's ground (mesh\field01wayB.x): 1,000 Collision_Move calls of 0.08
// each with a body of radius 0.1, its heading turning slowly so that it crosses the ground, meets
// the border and slides along it. The target is under 5 ms for the 1,000.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "field/collision_mesh.h"
#include "null_device.h"

namespace {

void BM_CollisionWalk(benchmark::State& state) {
  D3DApplication app;
  if (!bench::CreateNullDevice(app)) {
    state.SkipWithError("no device");
    return;
  }
  std::ifstream in(std::string(SORVANE_BINARY_DIR) + "/game/mesh/field01wayB.x", std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  CollisionMesh* mesh = nullptr;
  if (FAILED(collision_load_memory(bytes.data(), bytes.size(), "mesh\\field01wayB.x", &mesh))) {
    state.SkipWithError("the sample ground does not load");
    return;
  }
  CollisionBody body;
  body.radius = 0.1f;
  body.height = 4.0f;
  Collision_Place(mesh, &body, D3DXVECTOR3(-6, 0, -6));
  float heading = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      heading += 0.013f;
      benchmark::DoNotOptimize(
          Collision_Move(mesh, &body, D3DXVECTOR3(std::cos(heading) * 0.08f, 0, std::sin(heading) * 0.08f)));
    }
  }
  state.counters["faces"] = mesh->FaceCount();
  Collision_Release(nullptr);
}
BENCHMARK(BM_CollisionWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
