/*
 * Holds the game data tables in one catalogue and turns ids into record views or pointers. Lookups
 * pass through record_table, so the first use of a table loads it, and an id that is not found
 * gives a view made from null. Two resets cover different groups of tables, and both merely
 * discard, leaving the reading to the next lookup. Pointers and views taken before a reset must be
 * looked up again.
 */
#include "data/record_tables.h"

#include <array>
#include <climits>
#include <memory>

#include "data/deviltry.h"
#include "data/effect_records.h"
#include "data/floor_kinds.h"
#include "data/param_table.h"

namespace sorvane::data {
namespace {

using order_t = record_table_t::order_t;

// A table's place in the array is its table_id, so a new row has to go in at the same position as
// its enumerator. The 64 and 24 are the offsets of the row fields in unit_fields and skill_fields.
struct catalogue_t {
  // In table_id order.
  std::array<record_table_t, static_cast<std::size_t>(table_id::count)> tables{{
      {"btUnit", 76, order_t::by_id, 64},
      {"btSkill", 84, order_t::by_id, 24},
      {"btShop", 20},
      {"btExchange", 20},
      {"btPassive", 48},
      {"btImage", 64},
      {"btGrow", 72},
      {"btLevel", 12, order_t::file_order},
      {"btMaster", 128},
      {"btFloor", 168},
      {"btCondition", 46},
      {"btActor", 96},
      {"btDeviltry", 20},
      {"btDifficulty", 120},
      {"btDroppedkaeraz1", 32},
      {"btDroppedkaeraz2", 32},
      {"btDroppedkaeraz3", 32},
      {"btDroppedkodoku", 32},
      {"btDropped", 32},
      {"btSingly", 32},
      {"btEffect", 92},
      {"btCapture", 24},
      {"btRemover", 8},
      {"btField", 32},
      {"btRoom", 68},
      {"btVoice", 44},
      {"btChCode", 124},
  }};
  std::array<std::function<void()>, static_cast<std::size_t>(table_id::count)> full_reset_hooks;
};

// Built on the first call, so it is also ready for code that runs during static initialisation
// elsewhere.
catalogue_t& catalogue() {
  static catalogue_t instance;
  return instance;
}

// Adding a table to the catalogue does not make it reset; it has to be listed here or in
// full_reset_order as well.
constexpr table_id record_reset_order[] = {
    table_id::unit,
    table_id::grow,
    table_id::level,
    table_id::skill,
    table_id::master,
    table_id::shop,
    table_id::exchange,
    table_id::floor,
    table_id::passive,
    table_id::condition,
    table_id::difficulty,
    table_id::capture,
    table_id::deviltry,
    table_id::remover,
    table_id::dropped,
    table_id::dropped_kaeraz1,
    table_id::dropped_kaeraz2,
    table_id::dropped_kaeraz3,
    table_id::dropped_kodoku,
};

// btSingly and btEffect follow these, through reset_effect_tables.
constexpr table_id full_reset_order[] = {
    table_id::actor, table_id::image, table_id::chcode, table_id::voice, table_id::field, table_id::room,
};

}  // namespace

// The id indexes the array unchecked, so it must be below table_id::count.
record_table_t& record_table(table_id id) { return catalogue().tables[static_cast<std::size_t>(id)]; }

unit_record_t find_unit_record(std::int32_t id) { return unit_record_t(record_table(table_id::unit).find(id)); }

skill_record_t find_skill_record_by_id(std::int32_t id) {
  return skill_record_t(record_table(table_id::skill).find(id));
}

namespace {
// The id in the first field of an object.
std::int32_t id_of(const void* object) { return read_le<std::int32_t>(object); }
}  // namespace

// The object's first four bytes are taken as its id; a null object gives an empty view without
// touching the table.
skill_record_t find_skill_record(const void* object) {
  return object ? find_skill_record_by_id(id_of(object)) : skill_record_t{};
}
master_record_t find_master_record(const void* object) {
  return object ? find_master_record(id_of(object)) : master_record_t{};
}
floor_record_t find_floor_record(const void* object) {
  return object ? find_floor_record(id_of(object)) : floor_record_t{};
}
const std::uint8_t* find_grow_record(const void* object) { return object ? find_grow_record(id_of(object)) : nullptr; }
const std::uint8_t* find_actor_record(const void* object) {
  return object ? find_actor_record(id_of(object)) : nullptr;
}

condition_record_t find_condition_record(std::int32_t id) {
  return condition_record_t(record_table(table_id::condition).find(id));
}

master_record_t find_master_record(std::int32_t id) { return master_record_t(record_table(table_id::master).find(id)); }

floor_record_t find_floor_record(std::int32_t id) { return floor_record_t(record_table(table_id::floor).find(id)); }

const std::uint8_t* find_grow_record(std::int32_t id) { return record_table(table_id::grow).find(id); }

const std::uint8_t* find_actor_record(std::int32_t id) { return record_table(table_id::actor).find(id); }

// One owner can have several records, so the id search yields a range that is scanned for the key.
// If a key repeats, the record that comes first in the file wins, because the sort is stable.
passive_record_t find_passive_record(std::int32_t owner, std::int32_t key) {
  record_table_t& table = record_table(table_id::passive);
  const auto [first, last] = table.equal_range(owner);
  for (const std::uint8_t* p = first; p != last; p += table.record_size()) {
    const passive_record_t record(p);
    if (record.key() == key) return record;
  }
  return {};
}

floor_record_t find_floor_record_by_id(std::int32_t id) {
  // A top byte of 0x25 marks a maze id, which is not the sort key, so the table is walked from the
  // start and the maze's lowest floor id is returned. The unsigned cast keeps the shift from
  // copying the sign bit.
  if ((static_cast<std::uint32_t>(id) >> 24) != 0x25) return find_floor_record(id);
  record_table_t& table = record_table(table_id::floor);
  for (const std::uint8_t* p = table.begin(); p != table.end(); p += table.record_size()) {
    const floor_record_t record(p);
    if (record.maze_id() == id) return record;
  }
  return {};
}

const std::uint8_t* floor_table_end() { return record_table(table_id::floor).end(); }

std::size_t level_row_count() { return record_table(table_id::level).count(); }

// Row n is level n. With 100 rows, levels 1 to 99 are read from the table and level 100 gives
// INT_MAX, a total that no smaller experience value reaches.
std::int32_t level_exp(int level) {
  if (level < 1) return 0;
  record_table_t& table = record_table(table_id::level);
  if (static_cast<std::size_t>(level) >= table.count()) return INT_MAX;
  return level_record_t(table.record(static_cast<std::size_t>(level))).exp();
}

// Calls load directly, so the file is read again even when the table is already loaded, and
// earlier pointers into it become invalid.
void load_capture_table() { record_table(table_id::capture).load(); }

void reset_record_tables() {
  for (table_id id : record_reset_order) record_table(id).discard();
  clear_deviltry_cache();
  destroy_param_table();
  floor_info() = {};
}

// Replaces an earlier hook for the table; an empty function removes it. Hooks run just for the
// tables in full_reset_order.
void set_full_reset_hook(table_id id, std::function<void()> hook) {
  catalogue().full_reset_hooks[static_cast<std::size_t>(id)] = std::move(hook);
}

void full_reset_record_tables() {
  for (table_id id : full_reset_order) {
    record_table(id).discard();
    // Runs after the discard, so a hook that looks into its table gets freshly loaded records.
    const auto& hook = catalogue().full_reset_hooks[static_cast<std::size_t>(id)];
    if (hook) hook();
  }
  reset_effect_tables();
}

}  // namespace sorvane::data
