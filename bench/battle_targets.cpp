// Target collection of a whole-floor skill on a 60 x 60 floor (a single room of 56 x 55 cells) with
// a dozen units of the sample game: every walkable cell, then the units in reach. Target: under
// 0.2 ms a collection.
#include <benchmark/benchmark.h>

#include <string>

#include "battle/logic/targets.h"
#include "battle/system/system.h"
#include "battle/unit/enemy_unit.h"
#include "core/little_endian.h"
#include "data/record_tables.h"
#include "data/record_view.h"
#include "sample_data.h"
#include "vlib/file_source.h"

namespace {

void BM_CollectWholeFloor(benchmark::State& state) {
  bench::UseSampleDataFiles();
  {
    const auto battle = sorvane::battle::make_battle(false, false);
    battle->stratum = std::make_unique<sorvane::stratum::stratum_t>();
    battle->stratum->make_single_room_floor({56, 55}, nullptr, nullptr);
    std::shared_ptr<sorvane::battle::unit::enemy_unit_t> user;
    for (int i = 0; i < 12; ++i) {
      sorvane::battle::unit::unit_make_t make;
      make.owner = battle.get();
      make.id = battle->next_object_id();
      make.record = sorvane::data::find_unit_record(0x01000100);
      make.type = i == 0 ? 0x1u : 0x100u;
      make.x = 4 + i * 4;
      make.z = 4 + (i * 7) % 50;
      auto unit = std::make_shared<sorvane::battle::unit::enemy_unit_t>(make);
      battle->insert_unit(unit);
      if (i == 0) user = unit;
    }
    // A skill of the whole floor hitting every enemy in it.
    std::vector<std::uint8_t> record(84, 0);
    sorvane::write_le<std::int32_t>(record.data() + 12, sorvane::battle::logic::whole_floor_id);
    sorvane::write_le<std::int32_t>(record.data() + 16, sorvane::battle::logic::whole_floor_id);
    record[80] = 0x20;
    const sorvane::data::skill_record_t skill(record.data());
    std::size_t hit = 0;
    for (auto _ : state) {
      sorvane::battle::logic::targets_t targets;
      sorvane::battle::logic::collect_targets_with(targets, skill, {sorvane::battle::logic::whole_floor_id, 0, 0},
                                                   *user, 0, true, false);
      hit = targets.entries.empty() ? 0 : targets.entries[0].units.size();
      benchmark::DoNotOptimize(targets.cells.data());
    }
    state.counters["units hit"] = static_cast<double>(hit);
  }
  vdl::set_data_file_loader(nullptr);
}
BENCHMARK(BM_CollectWholeFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
