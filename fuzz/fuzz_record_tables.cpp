// The fixed-record tables of the game data: the input is the data file of every table at once (each
// table cuts its own records out of it). After the record reset each table loads through its
// descriptor (the row checks clamp or refuse rows), is sorted by id and looked up by bisection; the
// record tests, the difficulty choice, the deviltry information, the level rule and the appearance
// queries read what loaded. A lookup finds the id asked for or nothing, the sort holds, and the
// levels stay in their ranges.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "data/deviltry.h"
#include "data/difficulty.h"
#include "data/floor_kinds.h"
#include "data/levels.h"
#include "data/record_tables.h"
#include "data_file_input.h"

namespace {

using namespace sorvane::data;

// Every table but btLevel (file order) in id order; every lookup of a loaded id finds a record of
// that id.
void check_table(record_table_t& table) {
  if (table.name() == std::string_view("btLevel")) return;
  std::int32_t previous = INT32_MIN;
  for (std::size_t i = 0; i < table.count(); ++i) {
    const std::int32_t id = record_id(table.record(i));
    if (id < previous) std::abort();
    previous = id;
    const std::uint8_t* found = table.find(id);
    if (found == nullptr || record_id(found) != id) std::abort();
  }
}

void read_records(std::int32_t key) {
  record_table_t& units = record_table(table_id::unit);
  for (std::size_t i = 0; i < units.count(); ++i) {
    const unit_record_t unit(units.record(i));
    (void)unit.category();
    (void)unit.boosts_stat1();
    (void)(unit.is_item_21000060() || unit.is_item_21000061() || unit.is_item_21000063());
  }
  record_table_t& skills = record_table(table_id::skill);
  for (std::size_t i = 0; i < skills.count(); ++i) (void)skill_record_t(skills.record(i)).is_special_kind();
  (void)find_passive_record(key, key);
  if (const floor_record_t floor = find_floor_record_by_id(key); floor) {
    (void)floor.maze_kind();
    (void)floor.field_for_maze_kind(find_difficulty_record(key));
  }
  const difficulty_record_t difficulty = find_difficulty_record(key);
  if (!difficulty) std::abort();
  (void)difficulty.value_at(key, false);
  (void)difficulty.value_at(key, true);
  for (int party = 0; party < 4; ++party) (void)deviltry_info(party, key & 3)->party_count_value();
  (void)youriki_skills(key, key & 0xFF, key >> 8 & 0xF);
}

void check_levels(std::int32_t key) {
  player_record_t record;
  record.set_exp(key, 99);
  if (record.level < 1 || record.level > 99 || record.best_level < record.level) std::abort();
  record.set_level(key, 50, key & 1);
  if (record.level < 1 || record.level > 50) std::abort();
}

void read_appearances(std::int32_t key) {
  std::vector<int> ids;
  units_on_floor(ids, key & 0xFF);
  objects_on_floor(ids, key & 0xFF);
  class0_on_floor(ids, key & 0xFF);
  specials_on_floor(ids, key & 0xFF, key);
  weighted_list_t list;
  weighted_units(list, key & 0xFF);
  weighted_objects(list, key & 0xFF);
  weighted_class0(list, key & 0xFF);
  weighted_specials(list, key & 0xFF, key);
  for (const weighted_entry_t& e : list.entries)
    if (!(e.weight > 0.0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  // The first four bytes are the key the lookups ask for and the floor kind and rank.
  const std::int32_t key =
      static_cast<std::int32_t>(data[0] | data[1] << 8 | data[2] << 16 | std::uint32_t{data[3]} << 24);
  fuzz::serve_data_files(data + 4, size - 4);
  reset_record_tables();
  full_reset_record_tables();
  floor_info().kind = key & 3;
  floor_info().rank = key >> 2 & 3;
  for (int id = 0; id < static_cast<int>(table_id::count); ++id) check_table(record_table(static_cast<table_id>(id)));
  read_records(key);
  check_levels(key);
  read_appearances(key);
  reset_record_tables();
  full_reset_record_tables();
  return 0;
}
