// Organizing a full list of 999 items of the sample game by the equipment order (code 110) and by
// name (code 113): weapons, protectors and accessories worn by three units or nobody, stacks and
// unidentified pieces, shuffled anew before each run. Target: median under 2 ms for each code.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "battle/text/bt_text.h"
#include "camp/item_ordering.h"
#include "core/random/xorshift.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "sample_data.h"
#include "vlib/file_source.h"

namespace {

sorvane::data::item_list_t mixed_list() {
  const std::int32_t kinds[] = {0x21000101, 0x21000102, 0x21000201, 0x21000301, 0x21000401, 0x21000501};
  const std::int32_t wearers[] = {0, 0, 0x01000001, 0x01000002, 0x01000003};
  sorvane::Xorshift::xorshift_t<64> rng(std::uint64_t{99});
  sorvane::data::item_list_t list;
  for (int i = 0; i < 999; ++i) {
    sorvane::data::item_t item(sorvane::data::find_unit_record(kinds[rng.uniform_below(6)]), 2);
    if (item.is_equipment()) {
      item.set_owner(wearers[rng.uniform_below(5)]);
    } else {
      item.set_owner(static_cast<std::int32_t>(rng.uniform_below(5)) + 5);  // full stacks: nothing merges
    }
    if (rng.uniform_below(8) == 0) item.set_identified(false);
    list.items.push_back(item);
  }
  return list;
}

void OrganizeItems(benchmark::State& state) {
  bench::UseSampleDataFiles();
  sorvane::battle::install_bt_text_lookup();
  const sorvane::data::item_list_t original = mixed_list();
  const sorvane::camp::sort_key_t key{0x01000001, {40, 8, 6, 5}};
  const int mode = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    sorvane::data::item_list_t list = original;
    state.ResumeTiming();
    sorvane::camp::organize_items(key, list, mode);
    benchmark::DoNotOptimize(list.items.data());
  }
  vdl::set_data_file_loader(nullptr);
}
BENCHMARK(OrganizeItems)->Arg(110)->Arg(113)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
