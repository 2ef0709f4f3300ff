// Drawing 3D fields. A generated floor's scenery: seed 2026 dressed in the sample art set
// "cave\Cave01", then CModel::DrawCategory of draw categories 1, 4 and 7 over all its models on the
// null backend, seen from above the floor's centre (target: under 4 ms an iteration). And DrawField
// of the sample field "field01" with its definition at 1280 × 720 on the gl backend (headless, Mesa
// llvmpipe), presented and waited for (glFinish), once with "ShadowEnable" 0 and once with 1: the
// frame with shadows should take at most 2.5 times the frame without.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "app/files/file_roots.h"
#include "app/files/path_table.h"
#include "app/settings/main_settings.h"
#include "device/object/object_workers.h"
#include "field/field_define.h"
#include "field/field_map.h"
#include "field/field_renderer.h"
#include "field/floor_field.h"
#include "field/model.h"
#include "field/xfile_extend.h"
#include "headless_window.h"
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

void BM_DrawFieldField01(benchmark::State& state) {
  constexpr int kWidth = 1280, kHeight = 720;
  std::string error;
  D3DApplication app;
  IDirect3DDevice9* device = bench::HeadlessDevice(kWidth, kHeight, app, error);
  if (!device) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  sorvane::files::SetFileRoots(sorvane::files::DefaultFileRoots(std::string(SORVANE_BINARY_DIR) + "/game"));
  auto& settings = sorvane::settings::MainSettingValues();
  const DWORD shadows_before = settings.Get("ShadowEnable");
  settings.Set("ShadowEnable", static_cast<DWORD>(state.range(0)));
  {
    const std::string path = MakeFilePath(21, "%s", "field01");
    SFieldDefine define;
    const std::unique_ptr<CXFileExtend> extension(CXFileExtend::CreateForMesh(path.c_str()));
    auto* map = new CFieldMap;
    if (!define.Load(path.substr(0, path.size() - 2) + "_env.txt") ||
        !map->LoadModel(path.c_str(), extension.get(), &define, nullptr, false)) {
      state.SkipWithError("field01 did not load");
    } else {
      define.UpdateCamera();
      const auto& p = define.perspective;
      D3D_SetProjectionMatrix(p.fov(), static_cast<float>(kWidth) / kHeight, p.near_plane(), p.far_plane());
      D3D_UpdateScreenMatrices();
      define.ApplyLights();
      define.ApplyAmbient();
      define.ApplyFog();
      for (auto _ : state) {
        CModel::AdvanceAll(1.0 / 60, nullptr);
        device->BeginScene();
        DrawField(nullptr, &define, nullptr, map);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        if (finish) finish();
      }
    }
    map->Release();
  }
  settings.Set("ShadowEnable", shadows_before);
  sorvane::files::SetFileRoots({});
  app.ReleaseDevice();
}
BENCHMARK(BM_DrawFieldField01)->Arg(0)->Arg(1)->ArgName("ShadowEnable")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
