// One frame of 100 articulated figures (the sample's valet, running) on the null device: each
// advanced by a 1/60 s step, placed upright in the scene by the frame's view, and drawn with its
// mix and multiply parts inside its own external-transform scope, as the battle figures draw them.
// Target: median under 2 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/files/file_roots.h"
#include "null_device.h"
#include "sprite/articulated.h"
#include "sprite/ss/render_preprocess.h"

namespace {

void BM_ArticulatedFigures(benchmark::State& state) {
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "sorvane_bench_articulated";
  sorvane::files::SetFileRoots({std::filesystem::path(SORVANE_BINARY_DIR) / "game", scratch / "user", scratch});
  D3DApplication app;
  if (!bench::CreateNullDevice(app)) {
    state.SkipWithError("no null device");
    return;
  }
  D3D_SetViewMatrix({0, 12.0f, -30.0f}, {0, 0, 0}, {0, 1, 0});
  D3D_SetProjectionMatrix(0.6f, 1280.0f / 720.0f, 1.0f, 200.0f);
  D3D_SetViewport(D3DVIEWPORT9{0, 0, 1280, 720, 0.0f, 1.0f});
  D3D_UpdateScreenMatrices();

  std::vector<std::shared_ptr<articulated::CArticulated>> figures;
  for (int i = 0; i < 100; ++i) {
    auto figure = articulated::CArticulated::Create("UNIT\\CH016");
    if (!figure || !figure->SetAnimation(figure->FindAnimation("RUN"), true, 0.01 * i)) {
      state.SkipWithError("the sample's articulated figure did not load");
      return;
    }
    figure->SetPosition(static_cast<float>(i % 10) * 2.0f - 9.0f, 0.0f, static_cast<float>(i / 10) * 2.0f);
    figure->SetScale(2.5f, 2.5f);
    figures.push_back(std::move(figure));
  }
  const std::vector<int> kinds{1, 4};
  app.device->Backend().ResetStats();
  for (auto _ : state) {
    articulated::ViewCapture view;
    articulated::capture_view(view);
    for (const auto& figure : figures) {
      figure->Advance(1.0 / 60.0);
      const articulated::Bounds bounds = figure->GetBounds(&view, {});
      articulated::CExternalTransformRenderPreprocess3D scope(view, bounds, 128);
      figure->Draw(scope, kinds);
    }
    benchmark::ClobberMemory();
  }
  // Every figure's six parts three times a frame: twice in the depth pass (alpha-tested), once in colour.
  state.counters["draws per frame"] =
      static_cast<double>(app.device->Backend().Stats().draws) / static_cast<double>(state.iterations());
  figures.clear();
  sorvane::files::SetFileRoots({});
}
BENCHMARK(BM_ArticulatedFigures)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
