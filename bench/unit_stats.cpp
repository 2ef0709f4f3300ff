// A full stat rebuild of a party of four (the player and three valets) carrying 60 items, twelve
// of them worn: the player's passive index dropped and rebuilt, then for each unit its base stats
// at its level, what its equipment adds (set bonuses included) and its passive modifiers, as the
// camp's status panels ask after every change. Target: under 20 µs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/little_endian.h"
#include "data/items/passive_index.h"
#include "data/query/data_io.h"
#include "data/record_tables.h"
#include "data/state/containers.h"
#include "data/state/game_variables.h"
#include "data/stats/unit_stats.h"
#include "vlib/file_source.h"

namespace {

using bytes_t = std::vector<std::uint8_t>;
using namespace sorvane::data;

constexpr std::int32_t player = 0x01000001;
constexpr std::int32_t valet_ids[3] = {0x01000002, 0x01000003, 0x01000004};

// A zero-filled table record with its id in the first four bytes. The type given to `set` fixes
// how many bytes are written, little-endian, so offset plus that size must stay within the record.
// It returns the record itself so that writes can be chained.
struct record_t {
  bytes_t bytes;
  record_t(std::size_t size, std::int32_t id) : bytes(size, 0) { set<std::int32_t>(0, id); }
  template <class T>
  record_t& set(std::size_t offset, T value) {
    sorvane::write_le<T>(bytes.data() + offset, value);
    return *this;
  }
};

// Packs records behind a 16-byte header: the magic, the whole file's size, the size of one record
// and the record count. Each record must be exactly `size` bytes, or the header disagrees with
// what follows. The 64 unit records of 76 bytes give 16 + 4,864 = 4,880 bytes.
bytes_t fld_file(std::size_t size, const std::vector<record_t>& records) {
  bytes_t file = {'F', 'L', 'D', '1'};
  sorvane::append_le<std::uint32_t>(file, static_cast<std::uint32_t>(16 + size * records.size()));
  sorvane::append_le<std::uint32_t>(file, static_cast<std::uint32_t>(size));
  sorvane::append_le<std::uint32_t>(file, static_cast<std::uint32_t>(records.size()));
  for (const record_t& r : records) file.insert(file.end(), r.bytes.begin(), r.bytes.end());
  return file;
}

std::int32_t item_id(int i) { return 0x21000100 + i; }

void install_tables() {
  std::vector<record_t> units;
  std::vector<record_t> passives;
  std::vector<record_t> grows;
  grows.push_back(record_t(72, 1));
  // Two runs of four doubles, at 8 to 32 and at 40 to 64; the last one ends at byte 72, exactly
  // the record's size.
  for (int s = 0; s < 4; ++s) grows.back().set<double>(8 + 8 * s, 0.05).set<double>(40 + 8 * s, 0.5);
  for (const std::int32_t id : {player, valet_ids[0], valet_ids[1], valet_ids[2]}) {
    units.push_back(record_t(76, id)
                        .set<std::int32_t>(12, id == player ? 0 : 1)
                        .set<std::int32_t>(20, 0xFF)
                        .set<std::int32_t>(40, 1)
                        .set<float>(44, 100.0f)
                        .set<float>(48, 10.0f)
                        .set<float>(52, 8.0f));
    passives.push_back(record_t(48, id).set<std::int32_t>(12, 1).set<std::int32_t>(16, 1).set<float>(32, 2.0f));
  }
  for (int i = 0; i < 60; ++i) {
    // The first twelve items cycle through kinds 7, 8 and 9, so each run of three, which
    // fill_belongings gives to one wearer, holds one of each. The other 48 alternate between 10
    // (even) and 6 (odd).
    const std::int32_t kind = i < 12 ? 7 + i % 3 : (i % 2 ? 6 : 10);
    units.push_back(record_t(76, item_id(i))
                        .set<std::int32_t>(12, kind)
                        .set<std::int32_t>(24, kind == 7 ? 1 : 9)
                        .set<std::int32_t>(40, 0xC9)
                        .set<float>(44, 5.0f)
                        .set<float>(48, 0.1f)
                        .set<float>(52, 2.0f));
    // Each item gets three passive records under the same id, told apart by 0, 1 and 2 at offset
    // 4; the zero fill supplies the first. With one per unit that makes 184 records.
    passives.push_back(record_t(48, item_id(i)).set<std::int32_t>(12, 66).set<float>(32, 1.0f).set<float>(36, 1.5f));
    passives.push_back(record_t(48, item_id(i))
                           .set<std::int32_t>(4, 1)
                           .set<std::int32_t>(12, 60)
                           .set<std::int32_t>(16, item_id(i))
                           .set<float>(32, 3.0f));
    passives.push_back(record_t(48, item_id(i))
                           .set<std::int32_t>(4, 2)
                           .set<std::int32_t>(12, 1)
                           .set<std::int32_t>(16, 2)
                           .set<float>(36, 0.05f));
  }
  const bytes_t unit_file = fld_file(76, units);
  const bytes_t passive_file = fld_file(48, passives);
  const bytes_t grow_file = fld_file(72, grows);
  // The files are captured by value because the loader outlives this function's locals.
  vdl::set_data_file_loader([=](std::string_view name) -> std::optional<bytes_t> {
    if (name == "btUnit") return unit_file;
    if (name == "btPassive") return passive_file;
    if (name == "btGrow") return grow_file;
    return std::nullopt;
  });
  reset_record_tables();
}

// Needs install_tables to have run, since each item is built from its unit record.
void fill_belongings() {
  item_list_t& list = belongings().get_mutable();
  list.items.clear();
  list.limit = -1;
  const std::int32_t wearers[4] = {player, valet_ids[0], valet_ids[1], valet_ids[2]};
  for (int i = 0; i < 60; ++i) {
    item_t item(find_unit_record(item_id(i)), 2);
    if (i < 12) {
      // Integer division hands out three in a row: items 0 to 2 to the player, 3 to 5 to the first
      // valet, 9 to 11 to the last.
      item.set_owner(wearers[i / 3]);
      item.set_refinement(i % 4);
    } else {
      // 3 is none of the four wearers' ids, so these items lengthen the list without belonging to
      // a party member.
      item.set_owner(3);
    }
    list.items.push_back(item);
  }
}

void BM_PartyStatRebuild(benchmark::State& state) {
  install_tables();
  set_int_var(var::active_player, player);
  fill_belongings();
  io_t io;
  double sink = 0.0;
  for (auto _ : state) {
    // Dropped inside the loop so that every iteration pays for the rebuild, not just the first.
    reset_passive_index();
    sorvane::camp::io_t::status_view_t view;
    io.status_of(view);
    sink += view.current[0];
    for (const std::int32_t valet : valet_ids) {
      const unit_record_t unit = find_unit_record(valet);
      const stats4_t base = unit_base_stats(30, false, false, false, unit);
      const stats4_t equipment = sum_equipment_stats(base, valet, belongings().peek(), nullptr, true);
      // The passive modifiers are applied to the base stats alone; the equipment's share is added
      // afterwards and is not changed by them.
      const stats4_t total = add_stats4(apply_passive_bonus(base, unit, {}), equipment);
      sink += total[1];
    }
  }
  benchmark::DoNotOptimize(sink);
  vdl::set_data_file_loader(nullptr);
  reset_record_tables();
}
BENCHMARK(BM_PartyStatRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
