// Loading a text X file of 20,000 faces (a 100 x 200 height grid made by meshgen, with a material
// and texture coordinates) into a mesh with its adjacency: the target is under 30 ms a load.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "device/mesh/d3dx_mesh_loader.h"
#include "meshgen/mesh_source.h"
#include "platform/d3d9/null_backend.h"

namespace {

// Measures loading a mesh from an X file held in memory, so no disk access is timed. The grid
// description is turned into X file bytes once, before the loop; each pass then loads them on one
// device over a null backend and releases what it got.
std::vector<std::uint8_t> MakeGrid() {
  std::string source = "material ground 0.5 0.6 0.4 1 texture ground.png\ngrid ground 0 0 0.5 100 200 heights";
  // Both bounds are inclusive because heights sit on cell corners: 100 x 200 cells take 101 x 201
  // = 20,301 heights, with i running fastest.
  for (int j = 0; j <= 200; ++j)
    for (int i = 0; i <= 100; ++i) source += " " + std::to_string(std::sin(i * 0.1) * std::cos(j * 0.07));
  source += " material ground\n";
  std::vector<std::uint8_t> bytes;
  std::string error;
  meshgen::BuildXFile(source, meshgen::XForm::kText, &bytes, &error);
  return bytes;
}

void BM_ReadTextXFile(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = MakeGrid();
  D3DPRESENT_PARAMETERS p{};
  p.BackBufferWidth = p.BackBufferHeight = 64;
  p.BackBufferFormat = D3DFMT_X8R8G8B8;
  IDirect3DDevice9* device = nullptr;
  if (FAILED(IDirect3DDevice9::Create(d3d9::MakeNullBackend(), p, &device))) {
    state.SkipWithError("no device");
    return;
  }
  for (auto _ : state) {
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materials = nullptr;
    DWORD count = 0;
    if (FAILED(D3DXLoadMeshFromXInMemory(bytes.data(), static_cast<DWORD>(bytes.size()), D3DXMESH_MANAGED, device,
                                         &adjacency, &materials, nullptr, &count, &mesh))) {
      state.SkipWithError("load failed");
      // Leaves the loop rather than returning, so the device is still released below.
      break;
    }
    benchmark::DoNotOptimize(mesh->GetNumFaces());
    // These releases fall inside the timed loop, so teardown is measured too; without them every
    // pass would leak its mesh and buffers.
    mesh->Release();
    adjacency->Release();
    materials->Release();
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  device->Release();
}
BENCHMARK(BM_ReadTextXFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
