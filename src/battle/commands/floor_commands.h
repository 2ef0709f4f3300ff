// The floor facts the scenario scripts read and the choice of the next battle's floor: stage
// (dungeon) ids, floor numbers, levels, names, terrain, the drop table in force, the first and the
// boss floor of a dungeon.
#pragma once

#include <cstdint>
#include <string>

namespace sorvane::battle {

// Ids whose top byte is 0x25 name a dungeon (a stage) rather than one of its floors.
bool is_dungeon_id(std::int32_t id);

// Records the floor-entry record for the next battle and makes the floor current; the floor's
// dungeon id, or 0 (with a log line) when the floor has no record.
std::int32_t init_floor(std::int32_t floor, std::int32_t maze, std::int32_t argument, bool flag);
// The dungeon id of the floor's record (a dungeon id gives its first floor's); 0 without one.
std::int32_t stage_id(std::int32_t floor);
// The dungeon's name, through text 169 when the floor's flag byte asks for it; empty when unknown.
std::string floor_name(std::int32_t floor);
// The dungeon's name through the template of the current floor kind; the plain name without one.
std::string floor_name_ex(std::int32_t floor);
// The label of a save made on the floor: its extended name (floor_name_ex) through text 142, or
// text 33 when that name is empty.
std::string floor_save_label(std::int32_t floor);
// The name of the drop table of the floor-entry record's maze kind and level.
std::string drop_info_name();
// The first floor of the floor's (or dungeon's) dungeon; 0 when none.
std::int32_t find_entry_floor_serial(std::int32_t id);
// From the floor's record on, through its dungeon, the first floor of kind 3; 0 when none.
std::int32_t find_boss_floor_serial(std::int32_t floor);
// The field record's terrain word for dungeons with bits 20 to 23, else the dungeon word.
std::int32_t floor_terrain(std::int32_t floor);
// The floor number; the id itself without a record.
std::int32_t floor_no(std::int32_t floor);
// The floor's level; 0 without a record.
std::int32_t floor_level(std::int32_t floor);
// Floor 0: the running battle's flag; else bit 1 of the floor's field record flags.
bool is_accel_hungry(std::int32_t floor);

}  // namespace sorvane::battle
