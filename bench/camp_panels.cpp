// A cursor move's work on the camp's panels, on the null backend: the handles of the row left are
// released, the status panel previews a weapon, the money panel shows its price and the balloon an
// item's help; then the camp's advancers step twice (the balloon draws its entry one step late) and
// the panels are prepared and drawn from the camp's draw list. Target: median under 0.5 ms.
// And the opening of the full camp to its first drawn frame: the camp core with its panels and its
// command menu, two steps and one draw of the panels and the menus. Target: median under 3 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/files/file_roots.h"
#include "battle/text/bt_text.h"
#include "camp/balloon_viewer.h"
#include "camp/facilitator.h"
#include "camp/facilities.h"
#include "camp/makers.h"
#include "camp/money_viewer.h"
#include "camp/status_viewer.h"
#include "data/query/data_io.h"
#include "data/record_tables.h"
#include "data/state/game_variables.h"
#include "menu2/scope/draw_state_scope.h"
#include "menu2/widget/widgets.h"
#include "null_device.h"
#include "sample_data.h"
#include "vlib/file_source.h"

namespace {

class shop_facility_t : public sorvane::camp::dynamic_money_facilitator_t {
 public:
  void start(sorvane::camp::system_t&) override {}
  void fill_commands(sorvane::camp::io_t&, bool, const sink_t&) override {}
};

// The sample's game data and texts on a null device; false (the benchmark skipped) without one.
bool open_sample(benchmark::State& state, D3DApplication& app) {
  const std::filesystem::path game = std::filesystem::path(SORVANE_BINARY_DIR) / "game";
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "sorvane_bench_camp_panels";
  sorvane::files::SetFileRoots({game, scratch / "user", scratch});
  bench::UseSampleDataFiles();
  sorvane::battle::install_bt_text_lookup();
  if (!bench::CreateNullDevice(app)) {
    state.SkipWithError("no null device");
    return false;
  }
  sorvane::data::set_int_var(0, 0x01000001);
  sorvane::data::set_int_var(sorvane::data::var::money, 1200);
  return true;
}

void close_sample(D3DApplication& app) {
  vdl::set_data_file_loader(nullptr);
  app.ReleaseDevice();
}

void CampCursorMove(benchmark::State& state) {
  D3DApplication app;
  if (!open_sample(state, app)) return;
  {
    std::shared_ptr<sorvane::camp::system_t> camp =
        sorvane::camp::make_system({std::make_shared<sorvane::data::io_t>(), std::make_shared<shop_facility_t>()});
    auto& status = static_cast<sorvane::camp::status_viewer_t&>(*camp->status_viewer);
    auto& money = static_cast<sorvane::camp::money_viewer_t&>(*camp->money_viewer);
    sorvane::camp::balloon_viewer_t& balloon = *camp->balloon_viewer;
    const std::shared_ptr<void> shown = balloon.show();
    const sorvane::data::item_t sword(sorvane::data::find_unit_record(0x21000101), 2);
    const sorvane::data::item_t spear(sorvane::data::find_unit_record(0x21000102), 2);

    sorvane::advancer::step_t step;
    step.dt = step.running_dt = 1.0 / 60;
    step.running = step.front = true;
    sorvane::draw::context_t context;
    std::vector<std::shared_ptr<void>> row;
    int move = 0;
    for (auto _ : state) {
      const sorvane::data::item_t& item = move++ % 2 == 0 ? sword : spear;
      row.clear();
      row.push_back(status.preview(&item, false, 1));
      row.push_back(money.push_change(-30 - move % 7));
      row.push_back(balloon.item(item, 0));
      for (int i = 0; i < 2; ++i) camp->advancers().advance_all(step);
      menu2::draw_state_scope_t scope_2d(false);
      camp->draws().prepare_all(context);
      camp->draws().draw_all(context);
    }
  }
  close_sample(app);
}
BENCHMARK(CampCursorMove)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void OpenCamp(benchmark::State& state) {
  D3DApplication app;
  if (!open_sample(state, app)) return;
  sorvane::advancer::step_t step;
  step.dt = step.running_dt = 1.0 / 60;
  step.running = step.front = true;
  sorvane::draw::context_t context;
  for (auto _ : state) {
    std::shared_ptr<sorvane::camp::system_t> camp = sorvane::camp::make_system(
        {std::make_shared<sorvane::data::io_t>(), std::make_shared<sorvane::camp::camp_t>(true)});
    for (int i = 0; i < 2; ++i) camp->advancers().advance_all(step);
    menu2::draw_state_scope_t scope_2d(false);
    camp->draws().prepare_all(context);
    camp->draws().draw_all(context);
    menu2::CWidgets::Root().Draw();
  }
  close_sample(app);
}
BENCHMARK(OpenCamp)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
