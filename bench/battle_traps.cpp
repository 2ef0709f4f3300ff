// A battle frame over a floor strewn with traps, on the gl backend at 1280 × 720 (headless, Mesa
// llvmpipe; presented and waited for with glFinish): the
// sample's spike trap (0x01000301, a sprite figure bearing the red trap marker) on every cell of a
// 100 × 100 room but the player's, as many as the argument asks (up to 9,999), the player among
// them; the battle core advanced by one sub-step of 1/60 s and the 3D layer and head-up display
// drawn. Reported per frame: `draws`, the draw calls the device takes, and `gl_draws`, those left
// after batching. The frame's cost should follow what is drawn, not the traps' count alone.
//
//   bench_battle_traps [benchmark options]
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/files/file_roots.h"
#include "battle/interface/actor_init.h"
#include "battle/interface/battle_interface.h"
#include "battle/view/battle_layer_maker.h"
#include "battle/view/layer_implement.h"
#include "battle_scene.h"
#include "core/scene/core.h"
#include "core_frame.h"
#include "data/record_tables.h"
#include "device/d3d/round_shadow_draw.h"
#include "headless_window.h"
#include "menu2/scope/draw_state_scope.h"
#include "sample_data.h"
#include "stratum/floor_tables.h"
#include "stratum/grid.h"
#include "stratum/stratum.h"

namespace {

using namespace sorvane;

constexpr std::int32_t kSpikeTrap = 0x01000301;
constexpr int kSide = 100;

void BM_BattleTraps(benchmark::State& state) {
  std::string error;
  D3DApplication app;
  IDirect3DDevice9* device = bench::HeadlessDevice(1280, 720, app, error);
  if (!device) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  bench::use_sample_battle("sorvane_bench_battle_traps");
  {
    core::core_t core;
    const std::unique_ptr<battle::layer_3d_t> made = battle::make_battle_layer_3d();
    auto& layer = dynamic_cast<battle::view::implement_t&>(*made);
    layer.join_core(core, layer.camera());
    layer.camera().set_viewport({0, 0, 1280, 720, 0.0f, 1.0f});
    stratum::stratum_t floor;
    floor.make_single_room_floor({kSide, kSide}, &core.draws(), &core.advancers());
    floor.explore_room(0);
    bench::scope_t scope;
    Interface::battle_interface_t ui{core, layer, scope, &floor};
    const stratum::cell_rect_t room = floor.room_rect(0);
    const horizontal_t<int> centre{(room.x0 + room.x1) / 2, (room.y0 + room.y1) / 2};
    ui.impl->add_actor(std::make_shared<Interface::unit_actor_init_t>(1, 0x01000001, 1, 100.0, 1, centre));
    const auto traps = static_cast<int>(state.range(0));
    int placed = 0;
    for (int y = room.y0; y <= room.y1 && placed < traps; ++y)
      for (int x = room.x0; x <= room.x1 && placed < traps; ++x) {
        if (horizontal_t<int>{x, y} == centre) continue;
        ui.impl->add_actor(std::make_shared<Interface::unit_actor_init_t>(
            static_cast<gameid::UNIT_ID>(100 + placed), kSpikeTrap, 3, 100.0, 1, horizontal_t<int>{x, y}));
        ++placed;
      }
    layer.camera().set_camera_eye_fill(stratum::grid_to_world(centre), 0.0f);
    layer.step_field(0.0);
    advancer::step_t step;
    step.dt = step.running_dt = 1.0 / 60.0;
    step.running = step.front = true;
    const auto frame = [&] { bench::draw_core_frame(core, device, step, finish); };
    for (int warm = 0; warm < 5; ++warm) frame();
    device->Backend().ResetStats();
    for (auto _ : state) frame();
    const d3d9::BackendStats& stats = device->Backend().Stats();
    const auto frames = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["traps"] = placed;
    state.counters["draws"] = static_cast<double>(stats.draws) / frames;
    state.counters["gl_draws"] = static_cast<double>(stats.submitted) / frames;
  }
  graphic::uninstall_round_shadow_drawer();
  data::full_reset_record_tables();
  vdl::set_data_file_loader(nullptr);
  files::SetFileRoots({});
  app.ReleaseDevice();
}
BENCHMARK(BM_BattleTraps)->Arg(100)->Arg(9999)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
