// Opening a quantity list of n counts (n down to 1, then the close row) as the shop's sub-menus do,
// and laying it out for its first frame, on the null backend with the sample's texts, for n = 10,
// 10^4, 10^7 and 2^31 - 1. The list holds a window of its rows, so that time and memory do not grow
// with n. Counters: `rows` the rows the menu holds, `bytes` the heap it holds once open (what the
// C library reports in use, after less before). Target: median under 1 ms and under 1 MB for every n.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/files/file_roots.h"
#include "battle/text/bt_text.h"
#include "camp/item_list.h"
#include "core/scene/draw.h"
#include "null_device.h"
#include "sample_data.h"
#include "vlib/file_source.h"
#include "widget/menu/menu.h"

namespace {

constexpr int kBuyFormat = 160;  // "Buy %d"

void OpenQuantityList(benchmark::State& state) {
  const std::filesystem::path game = std::filesystem::path(SORVANE_BINARY_DIR) / "game";
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "sorvane_bench_quantity_list";
  sorvane::files::SetFileRoots({game, scratch / "user", scratch});
  bench::UseSampleDataFiles();
  sorvane::battle::install_bt_text_lookup();
  D3DApplication app;
  if (!bench::CreateNullDevice(app)) {
    state.SkipWithError("no null device");
    return;
  }
  const std::int64_t n = state.range(0);
  sorvane::draw::context_t context;
  std::size_t rows = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::size_t before = mallinfo2().uordblks;
    auto menu = std::make_shared<sorvane::widget::menu::menu_t>(0, 20, false, D3DXVECTOR2(640, 133),
                                                                sorvane::widget::menu::menu_t::kAutomatic,
                                                                sorvane::camp::kQuantityRows, 3, 3);
    sorvane::camp::quantity_rows(*menu, n, kBuyFormat, 0);
    menu->prepare(context);
    const std::size_t after = mallinfo2().uordblks;
    bytes = after > before ? after - before : 0;
    rows = menu->grid().Items().size();
    benchmark::DoNotOptimize(menu.get());
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["bytes"] = static_cast<double>(bytes);
  vdl::set_data_file_loader(nullptr);
  app.ReleaseDevice();
}
BENCHMARK(OpenQuantityList)
    ->Arg(10)
    ->Arg(10000)
    ->Arg(10000000)
    ->Arg(2147483647)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
