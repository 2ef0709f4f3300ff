// Start-up loading of the sample game's data tables: every record table of the catalogue (read,
// checked, sorted), btConfig (converted and checked) and btParam (parsed and indexed), from the
// files the content build wrote into <build>/game/data. Target: well under 5 ms for the lot.
#include <benchmark/benchmark.h>

#include <string>

#include "data/bt_config.h"
#include "data/param_table.h"
#include "data/record_tables.h"
#include "sample_data.h"
#include "vlib/file_source.h"

namespace {

void BM_LoadSampleTables(benchmark::State& state) {
  bench::UseSampleDataFiles();
  std::size_t records = 0;
  for (auto _ : state) {
    sorvane::data::reset_record_tables();
    sorvane::data::full_reset_record_tables();
    sorvane::battle::bt_config_t::instance().reset();
    records = 0;
    for (int id = 0; id < static_cast<int>(sorvane::data::table_id::count); ++id)
      records += sorvane::data::record_table(static_cast<sorvane::data::table_id>(id)).count();
    records += sorvane::battle::bt_config_t::instance().values().size();
    benchmark::DoNotOptimize(&sorvane::data::find_param(1));
  }
  state.counters["records"] = static_cast<double>(records);
  vdl::set_data_file_loader(nullptr);
}
BENCHMARK(BM_LoadSampleTables)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
