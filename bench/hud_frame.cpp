// One frame of the battle's head-up display on the null backend: the player's gauge, MP pips, TP
// and floor numbers, the caption band, the deviltry gauge, three valet gauges (two active, one
// resting, one HP number rolling), five rising log lines (a new one every second) and the miasma,
// advanced by one sub-step and then prepared and drawn from the core's draw container. Target:
// median under 0.2 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/files/file_roots.h"
#include "battle/interface/battle_interface.h"
#include "battle/interface/cockpit.h"
#include "battle/interface/vl_drawer.h"
#include "battle_scene.h"
#include "core/scene/core.h"
#include "menu2/scope/draw_state_scope.h"
#include "null_device.h"
#include "sample_data.h"
#include "vlib/file_source.h"

namespace {

void HudFrame(benchmark::State& state) {
  const std::filesystem::path game = std::filesystem::path(SORVANE_BINARY_DIR) / "game";
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "sorvane_bench_hud";
  sorvane::files::SetFileRoots({game, scratch / "user", scratch});
  bench::UseSampleDataFiles();
  D3DApplication app;
  if (!bench::CreateNullDevice(app)) {
    state.SkipWithError("no null device");
    return;
  }
  {
    sorvane::core::core_t core;
    bench::layer_t layer;
    bench::scope_t scope;
    sorvane::Interface::battle_interface_t ui{core, layer, scope, nullptr};
    sorvane::Interface::cockpit_t& cockpit = *ui.impl->cockpit;
    sorvane::Interface::pc_gauge_t gauge;
    gauge.actor = 0x01000001;
    gauge.level = 12;
    gauge.values = {84.0, 3, 45};
    gauge.maxima = {120.0, 5, 100};
    gauge.floor = 3;
    cockpit.add_pc_gauge(gauge);
    cockpit.add_valet({0x01000010, 7, 0, 20, true, 30.0, 52.0});
    cockpit.add_valet({0x01000011, 4, 6, 40, true, 20.0, 40.0});
    cockpit.add_valet({0x01000012, 9, 3, 30, true, 60.0, 80.0});
    cockpit.link_valet_unit(900, 0x01000010, true);
    cockpit.link_valet_unit(901, 0x01000012, true);
    cockpit.change_dp(45, true);
    cockpit.show_miasma(1, true);
    std::uint64_t serial = 0;
    auto log_line = [&] {
      ++serial;
      cockpit.log(serial,
                  sorvane::basic_string_t<char>::create("The wolf takes " + std::to_string(serial) + " damage."), {});
    };
    for (int i = 0; i < 5; ++i) log_line();

    sorvane::advancer::step_t step;
    step.dt = step.running_dt = 1.0 / 60;
    step.running = step.front = true;
    sorvane::draw::context_t context;
    context.round_to_pixels = true;
    int frame = 0;
    for (auto _ : state) {
      // A valet's HP keeps rolling between two values, so numbers are rewritten now and then.
      if (frame % 60 == 0) log_line();
      if (frame++ % 60 == 0) {
        if (sorvane::Interface::vl_drawer_t* valet = cockpit.find_valet(0x01000010))
          valet->change_hp(frame % 120 == 1 ? 10.0 : 50.0, 52.0, false);
      }
      core.suicides().begin_step();
      core.advancers().advance_all(step);
      core.suicides().end_step();
      core.suicides().release_removed();
      menu2::draw_state_scope_t scope_2d(false);
      core.draws().prepare_all(context);
      core.draws().draw_all(context);
    }
  }
  vdl::set_data_file_loader(nullptr);
  app.ReleaseDevice();
}
BENCHMARK(HudFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
