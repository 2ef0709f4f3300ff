// A frame of eight sample characters as the scenario shows them, on a device that draws nothing:
// the Live2D manager's clock updates every model (motion groups, eye blink, gaze, breath, physics,
// pose) and each is drawn through the shared offscreen target onto the screen with its alpha.
// Target: a median under 2 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/files/file_roots.h"
#include "app/shell/screen_geometry.h"
#include "device/d3d/d3d_application.h"
#include "live2d/app/live2d_manager.h"
#include "live2d/app/live2d_model.h"
#include "null_device.h"

namespace {

void BM_EightCharactersUpdateAndDrawThroughTheOffscreenTarget(benchmark::State& state) {
  sorvane::files::SetFileRoots({std::filesystem::path(SORVANE_BINARY_DIR) / "game", {}, {}});
  ScreenWidth = 1280;
  ScreenHeight = 720;
  GameRect = RECT{0, 0, 1280, 720};
  D3DApplication app;
  bench::CreateNullDevice(app);
  D3D_SetViewport(D3DVIEWPORT9{0, 0, 1280, 720, 0.0f, 1.0f});
  auto manager = std::make_unique<Live2DManager>();
  std::vector<std::unique_ptr<CLive2DModel>> characters;
  for (int i = 0; i < 8; ++i) {
    auto model = std::make_unique<CLive2DModel>();
    if (!model->Load("model\\sample\\sample.model.json", 1)) {
      state.SkipWithError("the sample game was not built");
      return;
    }
    model->x = 160.0f + 140.0f * static_cast<float>(i);
    model->y = 330;
    model->scale_x = model->scale_y = 0.8f;
    model->setAlpha(0.9f);
    model->SetMotion("idle", 2);
    model->setDrag(0.5f, -0.3f);
    characters.push_back(std::move(model));
  }
  for (auto _ : state) {
    live2d_advance(1.0 / 30);
    live2d_set_projection();
    for (const auto& c : characters) c->Draw();
  }
  if (live2d_render_targets_failed()) state.SkipWithError("the render targets were not made");
  characters.clear();
  manager.reset();
  sorvane::files::SetFileRoots({});
}
BENCHMARK(BM_EightCharactersUpdateAndDrawThroughTheOffscreenTarget)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
