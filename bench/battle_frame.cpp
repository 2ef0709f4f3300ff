// One battle frame on the gl backend at 1280 × 720 (headless, Mesa llvmpipe): the battle core advanced
// by one sub-step of 1/60 s and drawn as a battle draws (its 3D layer under the head-up display), with
// the sample's 5 × 5 chamber (floor 0x24000005 in "cave\Cave02"), four figures on their cells with
// their round shadows, the radar and the cockpit; once with the floor's models and once with them
// left out. Both runs load the same floor, so the frame without the models is the same frame (the
// field's definition, its targets and full-screen passes: the glare's, which carries the scene; the camera,
// the figures and the head-up display) with only the floor's static models not drawn: their drawn
// flag is cleared once the floor has merged them. Presented and waited for (glFinish). Both in one
// run, so that their CPU times compare: the run without the models reports `with_models_ratio`, the
// median frame with them over the median frame without (wall time), and `with_models_cpu_ratio`, the
// same in CPU time of the main thread. `floor_models` counts the placed models drawn; `draws` and
// `gl_draws` are a frame's draw calls at the device and those sent to GL after batching, `primitives`
// the triangles the device drew, `streamed_kb` the vertices and indices a frame copies into the gl
// backend's stream rings (the models' own buffers are not: they are drawn from GL buffers copied
// once), `uploads` the copies of such buffers a frame makes (0: none is written in a frame).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/files/file_roots.h"
#include "battle/interface/actor_init.h"
#include "battle/interface/battle_interface.h"
#include "battle/interface/cockpit.h"
#include "battle/system/floor_model_request.h"
#include "battle/view/battle_layer_maker.h"
#include "battle/view/layer_implement.h"
#include "battle_scene.h"
#include "core/scene/core.h"
#include "core_frame.h"
#include "data/record_tables.h"
#include "device/d3d/round_shadow_draw.h"
#include "device/object/object_workers.h"
#include "field/model.h"
#include "headless_window.h"
#include "menu2/scope/draw_state_scope.h"
#include "sample_data.h"
#include "stratum/floor_tables.h"
#include "stratum/grid.h"
#include "stratum/stratum.h"

namespace {

using namespace sorvane;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The median frame (wall, CPU) of the run with the floor's models, for the run without them.
struct frame_medians_t {
  double wall = 0, cpu = 0;
};
frame_medians_t with_models;

constexpr int kWarmUpFrames = 10;

void BM_BattleFrame(benchmark::State& state) {
  constexpr int kWidth = 1280, kHeight = 720;
  std::string error;
  D3DApplication app;
  IDirect3DDevice9* device = bench::HeadlessDevice(kWidth, kHeight, app, error);
  if (!device) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  bench::use_sample_battle("sorvane_bench_battle_frame");
  {
    core::core_t core;
    const std::unique_ptr<battle::layer_3d_t> made = battle::make_battle_layer_3d();
    auto& layer = dynamic_cast<battle::view::implement_t&>(*made);
    layer.join_core(core, layer.camera());
    layer.camera().set_viewport({0, 0, kWidth, kHeight, 0.0f, 1.0f});
    stratum::stratum_t floor;
    floor.make_single_room_floor({5, 5}, &core.draws(), &core.advancers());
    floor.explore_room(0);
    battle::floor_model_request_t request{floor, "cave\\Cave02", 2, false, {11, 22, 33, 44}};
    layer.load_model([&request] { battle::load_floor_model(request); });
    // Without the models: the floor's placed models stay loaded and merged, and are left out of
    // the draw, both of their own and in the merged batches.
    if (state.range(0) == 0)
      for (CModel* model : layer.floor().models()) model->flags &= static_cast<std::uint8_t>(~kModelDrawn);
    bench::scope_t scope;
    Interface::battle_interface_t ui{core, layer, scope, &floor};
    const stratum::cell_rect_t room = floor.room_rect(0);
    const struct {
      gameid::UNIT_ID unit;
      std::int32_t record;
      horizontal_t<int> cell;
    } placed[] = {{1, 0x01000001, {room.x0 + 1, room.y1 - 1}},
                  {2, 0x01000100, {room.x0 + 3, room.y1 - 3}},
                  {3, 0x01000101, {room.x0 + 2, room.y0}},
                  {4, 0x01000100, {room.x1, room.y0 + 1}}};
    for (const auto& p : placed) {
      ui.impl->add_actor(std::make_shared<Interface::unit_actor_init_t>(p.unit, p.record, 1, 100.0, 1, p.cell));
    }
    Interface::cockpit_t& cockpit = *ui.impl->cockpit;
    Interface::pc_gauge_t gauge;
    gauge.actor = 0x01000001;
    gauge.level = 7;
    gauge.values = {84.0, 3, 45};
    gauge.maxima = {120.0, 5, 100};
    gauge.floor = 4;
    cockpit.add_pc_gauge(gauge);
    cockpit.set_radar(2);
    layer.camera().set_camera_eye_fill(stratum::grid_to_world(placed[0].cell), 0.0f);
    layer.step_field(0.0);
    advancer::step_t step;
    step.dt = step.running_dt = 1.0 / 60.0;
    step.running = step.front = true;
    const auto frame = [&] { bench::draw_core_frame(core, device, step, finish); };
    // Untimed frames first: the driver compiles its shaders and fills its caches on the first draws
    // of each state, which would land in the first timed frame (over a second on a fresh machine).
    for (int warm = 0; warm < kWarmUpFrames; ++warm) frame();
    std::vector<double> walls, cpus;
    device->Backend().ResetStats();
    for (auto _ : state) {
      const auto wall0 = std::chrono::steady_clock::now();
      const double cpu0 = ThreadSeconds();
      frame();
      walls.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count());
      cpus.push_back(ThreadSeconds() - cpu0);
    }
    const d3d9::BackendStats& stats = device->Backend().Stats();
    const auto frames = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["floor_models"] =
        static_cast<double>(std::count_if(layer.floor().models().begin(), layer.floor().models().end(),
                                          [](const CModel* model) { return (model->flags & kModelDrawn) != 0; }));
    state.counters["merged_subsets"] =
        layer.floor().batches() ? static_cast<double>(layer.floor().batches()->size()) : 0.0;
    state.counters["draws"] = static_cast<double>(stats.draws) / frames;
    state.counters["gl_draws"] = static_cast<double>(stats.submitted) / frames;
    state.counters["primitives"] = static_cast<double>(stats.primitives) / frames;
    state.counters["streamed_kb"] = static_cast<double>(stats.streamed) / 1024.0 / frames;
    state.counters["uploads"] = static_cast<double>(stats.uploads) / frames;
    if (state.range(0) != 0) {
      with_models = {Median(walls), Median(cpus)};
    } else if (with_models.wall > 0 && !walls.empty()) {
      state.counters["with_models_ratio"] = with_models.wall / Median(walls);
      state.counters["with_models_cpu_ratio"] = with_models.cpu / std::max(Median(cpus), 1e-9);
    }
  }
  graphic::uninstall_round_shadow_drawer();
  data::full_reset_record_tables();
  vdl::set_data_file_loader(nullptr);
  files::SetFileRoots({});
  app.ReleaseDevice();
}
BENCHMARK(BM_BattleFrame)->Arg(1)->Arg(0)->ArgName("floor_models")->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
