// One frame of the battle 3D layer's figures as the null backend draws them: 60 sprite figures of
// the sample "unit\ch001" standing on a floor in all facings, each with its round shadow, prepared
// (direction test, placement, shadow squares into the batch), the shadow batch drawn, then passes
// 1 to 7 (the alpha-tested pair of sprite draws in pass 1). Target: median under 1 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "app/files/file_roots.h"
#include "battle/puppet/layer_passes.h"
#include "battle/puppet/puppet.h"
#include "battle/puppet/sprite_figure.h"
#include "battle/services/field_context.h"
#include "core/scene/core.h"
#include "device/d3d/round_shadow_draw.h"
#include "null_device.h"

namespace {

void FigureFrame(benchmark::State& state) {
  const std::filesystem::path game = std::filesystem::path(SORVANE_BINARY_DIR) / "game";
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "sorvane_bench_figures";
  sorvane::files::SetFileRoots({game, scratch / "user", scratch});
  D3DApplication app;
  if (!bench::CreateNullDevice(app)) {
    state.SkipWithError("no null device");
    return;
  }
  sorvane::graphic::install_round_shadow_drawer();
  D3D_SetViewMatrix({0, 25, -30}, {0, 0, 10}, {0, 1, 0});
  D3D_SetProjectionMatrix(0.8f, 1280.0f / 720, 1.0f, 500.0f);
  D3D_SetViewport(D3DVIEWPORT9{0, 0, 1280, 720, 0.0f, 1.0f});
  D3D_UpdateScreenMatrices();

  {
    sorvane::core::core_t core;
    sorvane::render::container_t nodes;
    sorvane::Interface::field_context_t context(core, nodes);
    std::vector<std::unique_ptr<sorvane::puppet::puppet_t>> figures;
    for (int i = 0; i < 60; ++i) {
      auto& puppet = *figures.emplace_back(std::make_unique<sorvane::puppet::puppet_t>(
          context, 'S', sorvane::string_t::from_cstr("unit\\ch001"), 2.5f, false, false));
      sorvane::puppet::implement_t& body = puppet.body();
      if (!dynamic_cast<sorvane::puppet::sprite_t&>(body.figure()).player()) {
        state.SkipWithError("the sample figure did not load");
        return;
      }
      // A 10 × 6 block of cells 5 units apart, every figure turned its own way.
      body.base_position = D3DXVECTOR3(static_cast<float>(i % 10) * 5 - 22.5f, 0, static_cast<float>(i / 10) * 5);
      body.angle = 0.0f;
      body.figure().direction = static_cast<float>(i) * std::numbers::pi_v<float> / 7;
      body.set_toward_eye(0.0f, std::numeric_limits<float>::quiet_NaN());
      body.make_shadow(0.6f, 100, D3DXVECTOR3(0, 0, 0));
    }
    sorvane::advancer::step_t step;
    step.dt = step.running_dt = 1.0 / 60;
    step.running = true;
    app.device->BeginScene();
    for (auto _ : state) {
      for (auto& puppet : figures) puppet->body().advance(step);
      sorvane::puppet::draw_layer_passes(nodes);
    }
    app.device->EndScene();
  }
  sorvane::core::ROUND_SHADOW::shadow_t::set_drawer(nullptr);
  sorvane::files::SetFileRoots({});
}
BENCHMARK(FigureFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
