// Floor kinds (normal and the special maze kinds) and the appearance ("dropped") tables: which
// table is current for the floor kind and rank, which records cover a floor, and the weight of a
// record at a level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/record_table.h"
#include "data/records.h"
#include "data/weighted_list.h"

namespace sorvane::data {

// The current floor's kind, rank, argument and flag (saved with the game under "inf"), and whether
// the battle's opening has played (the battle-progress flag: not saved, and apart from the floor
// flag, which only _BTL_InitFloor sets).
struct floor_info_t {
  int kind = 0;
  int rank = 0;
  int argument = 0;
  int flag = 0;
  bool battle_progress = false;
};
floor_info_t& floor_info();

// 0x25100004 to 0x25100006 → 1, 0x25100007 → 3, any other id → 0.
int maze_kind_of(std::int32_t maze_id);
// The btConfig factor of the kind of the maze id at offset 8 of the object: 141 for kind 1, 142 for
// kind 3, else 1.0.
double maze_kind_factor(const void* object);
// "Normal", "Kaerazu", "_rouge", "Kodoku", or the number.
std::string maze_kind_name(int kind);

// The appearance table of the current floor kind and rank.
record_table_t& current_dropped_table();
std::size_t dropped_table_size();
const std::uint8_t* dropped_table_begin();
const std::uint8_t* dropped_table_end();
dropped_record_t find_dropped_record(std::int32_t id);

// Whether the record covers the floor: first ≤ floor ≤ last on its step (a step of 0 or less
// counts as 1).
bool covers_floor(const dropped_record_t& record, int floor);
// The record's weight at a level from its two segments; 0 outside them and when negative.
double dropped_curve(const dropped_record_t& record, int level);

// The class-0 appearance ids the equipment roll looks up: appended value 1 to 9 (the value for
// weapons, 20 more for other equipment), the extra appended passive and the curse.
inline constexpr int appended_value_appearance_id(int value, bool weapon) { return weapon ? value : value + 20; }
inline constexpr int extra_passive_appearance_id(bool weapon) { return weapon ? 19 : 39; }
inline constexpr int curse_appearance_id = 41;

// Ids, in table order, of the records covering a floor, by class.
void units_on_floor(std::vector<int>& out, int floor);
void specials_on_floor(std::vector<int>& out, int floor, int sign);
void objects_on_floor(std::vector<int>& out, int floor);
void class0_on_floor(std::vector<int>& out, int floor);

// The records of a class with a weight above 0 at the level, with their total.
void weighted_units(weighted_list_t& out, int level);
void weighted_specials(weighted_list_t& out, int level, int sign);
void weighted_objects(weighted_list_t& out, int level);
void weighted_class0(weighted_list_t& out, int level);

}  // namespace sorvane::data
