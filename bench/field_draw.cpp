// Drawing a generated floor's scenery: seed 2026 dressed in the sample art set "cave\Cave01", then
// CModel::DrawCategory of draw categories 1, 4 and 7 over all its models on the null backend, seen
// from above the floor's centre. Target: under 4 ms an iteration.
#include <benchmark/benchmark.h>

#include "app/files/file_roots.h"
#include "device/object/object_workers.h"
#include "field/floor_field.h"
#include "field/model.h"
#include "null_device.h"
#include "stratum/floor_dump.h"
#include "stratum/floor_tables.h"
#include "stratum/stratum.h"

namespace {

void BM_FloorDrawCategories(benchmark::State& state) {
  D3DApplication app;
  if (!bench::CreateNullDevice(app)) {
    state.SkipWithError("no device");
    return;
  }
  sorvane::files::SetFileRoots(sorvane::files::DefaultFileRoots(std::string(SORVANE_BINARY_DIR) + "/game"));
  sorvane::data::reset_floor_tables();
  const auto seed = sorvane::stratum::seed_from_number(2026);
  sorvane::stratum::stratum_t floor;
  sorvane::field::floor_field_t field;
  if (!floor.make_rogue_floor(seed, nullptr, nullptr, 0, 1) || !floor.load(field, seed, 0, "cave\\Cave01")) {
    state.SkipWithError("the floor did not load");
    return;
  }
  D3D_SetViewMatrix(D3DXVECTOR3(0, 220, -60), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0));
  D3D_SetProjectionMatrix(0.8f, 16.0f / 9.0f, 1.0f, 2000.0f);
  D3D_UpdateScreenMatrices();
  for (auto _ : state) {
    for (int category : {1, 4, 7}) CModel::DrawCategory(category, kModelAllLayers, 0xFFFFFFFF, nullptr);
  }
  state.counters["models"] = static_cast<double>(field.models().size());
}
BENCHMARK(BM_FloorDrawCategories)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
