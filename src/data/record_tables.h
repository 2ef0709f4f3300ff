// The catalogue of the fixed-record tables ("data\bt*.dat"): one descriptor per table, loaded on
// first use, and the lookups by id. reset_record_tables discards the tables of the record reset;
// full_reset_record_tables discards the rest (the game-data reset calls both).
#pragma once

#include <cstdint>
#include <functional>

#include "data/record_table.h"
#include "data/records.h"

namespace sorvane::data {

enum class table_id : int {
  unit,
  skill,
  shop,
  exchange,
  passive,
  image,
  grow,
  level,
  master,
  floor,
  condition,
  actor,
  deviltry,
  difficulty,
  dropped_kaeraz1,
  dropped_kaeraz2,
  dropped_kaeraz3,
  dropped_kodoku,
  dropped,
  singly,
  effect,
  capture,
  remover,
  field,
  room,
  voice,
  chcode,
  count
};

record_table_t& record_table(table_id id);

// Lookups: the first record of the id (lower bound by signed id), or a null view.
unit_record_t find_unit_record(std::int32_t id);
skill_record_t find_skill_record_by_id(std::int32_t id);
condition_record_t find_condition_record(std::int32_t id);
master_record_t find_master_record(std::int32_t id);
floor_record_t find_floor_record(std::int32_t id);
const std::uint8_t* find_grow_record(std::int32_t id);
const std::uint8_t* find_actor_record(std::int32_t id);
// The same, for any object whose first 32-bit field holds the id (a record, a skill entry...).
skill_record_t find_skill_record(const void* object);
master_record_t find_master_record(const void* object);
floor_record_t find_floor_record(const void* object);
const std::uint8_t* find_grow_record(const void* object);
const std::uint8_t* find_actor_record(const void* object);
// The record of the owner whose key (offset 4) matches, among the records of that owner.
passive_record_t find_passive_record(std::int32_t owner, std::int32_t key);
// A maze id (top byte 0x25) finds the first record, in table order, whose maze id is that id;
// any other id is the plain lookup.
floor_record_t find_floor_record_by_id(std::int32_t id);
// Just past the last btFloor record (loading first).
const std::uint8_t* floor_table_end();
// The experience total of a level: 0 below level 1; 2147483647 from the row count on.
std::int32_t level_exp(int level);
// The number of btLevel rows.
std::size_t level_row_count();

// Loads btCapture (24-byte records, stably sorted by id) now, replacing what it held; a missing or
// broken file leaves it empty.
void load_capture_table();

// Discards the tables of the record reset, empties the deviltry cache, destroys the parameter
// table and zeroes the current floor information.
void reset_record_tables();

// The tables of the full reset (btActor, btImage, btChCode, btVoice, btField, btRoom, btSingly,
// btEffect) are owned by the parts that read them: full_reset_record_tables discards their
// catalogue entries and calls the hook each part registered for its table (the floors prepare
// btField and btRoom themselves and discard them in their hooks).
void set_full_reset_hook(table_id id, std::function<void()> hook);
void full_reset_record_tables();

}  // namespace sorvane::data
