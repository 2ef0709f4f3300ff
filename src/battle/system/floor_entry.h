// Entering a floor: making a btFloor record the current floor in the game variables, choosing the
// next floor, and building the battle's grid for the current floor (a generated floor of the
// record's rank or a floor of a fixed size) with the record of how it was built. Also the battle's
// own reading of a dungeon id's maze kind (which differs from the floor holder's, read by the data
// model).
#pragma once

#include <cstdint>
#include <string>

#include "data/records.h"
#include "vlib/vdl_node.h"
#include "vlib/vdl_writer.h"

namespace sorvane::battle {

class system_t;

// 1 for 0x25100004, 2 for 0x25100005, 3 for 0x25100006 and 0x25100007, else 0.
int maze_kind(std::int32_t dungeon_id);

// Integer game variables of the current floor.
inline constexpr int floor_kind_variable = 6;
inline constexpr int floor_id_variable = 7;
inline constexpr int floor_level_variable = 18;
inline constexpr int side_trip_variable = 22;
inline constexpr int jump_target_variable = 33;

// The floor kind (byte 2) of a kind word.
inline int floor_kind_of(std::int32_t word) {
  return static_cast<int>((static_cast<std::uint32_t>(word) >> 16) & 0xFFu);
}

// Makes the record the current floor (variables 6, 7, 18; 22 cleared off side floors). A kind-3
// record without bit 26 is entered as kind 2 with bit 25; a kind-2 floor in a mode above 0 as kind 3.
bool enter_floor_record(const data::floor_record_t& record);
// Advances the variables to the next floor; false without a current floor or past the last one.
bool next_floor(bool first_flag, bool second_flag, bool escape_flag);

// How the current grid was built: 1 generated (rank), 2 of a fixed size (x, z); with the floor's
// file name and the version.
struct stratum_source_t {
  std::int32_t type = 0;
  std::int32_t ver = 0;
  std::int32_t rank = 0;
  std::uint16_t x = 0;
  std::uint16_t z = 0;
  std::string name;
};
void save_stratum_source(vdl::writer_t& object, const stratum_source_t& source);
stratum_source_t read_stratum_source(const vdl::node_t& object);

// The floor's file name (the text at byte 20 of its record).
std::string floor_file_name(const data::floor_record_t& record);
// Bit 1 of the flag byte of the floor's field record (the default field record when the floor's
// own field has none): the floor is drawn as a field of its own.
bool floor_field_flag(const data::floor_record_t& record);

// Copies the current floor (game variables 6, 7 and 18 and its btFloor record) into the battle's
// floor holder and sets field_flag.
void refresh_floor_holder(system_t& battle);
// Copies the current floor into the battle's floor holder and builds its grid; false without a
// btFloor record or when the build fails.
bool load_stratum(system_t& battle, bool pass_through);
bool build_random(system_t& battle, int layout_mode, std::int32_t rank, const std::string& name, std::int32_t ver,
                  bool pass_through);
bool build_sized(system_t& battle, int x, int z, const std::string& name, std::int32_t ver, bool pass_through);

}  // namespace sorvane::battle
