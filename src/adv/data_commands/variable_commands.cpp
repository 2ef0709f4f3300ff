/*
 * Passes script reads and writes on to the game-variable store, converting between the script's
 * types and the stored ones, and takes the maze rank from the current floor's info.
 */
#include "adv/data_commands/variable_commands.h"

#include "data/floor_kinds.h"
#include "data/state/element_routines.h"
#include "data/state/game_variables.h"

namespace sorvane::data::lua {

std::int32_t get_signed(std::uint32_t index) { return get_variable(index); }

// The cast keeps the 32 bits and so undoes the one in set_unsigned: a stored -1 reads as
// 4294967295.
std::uint32_t get_unsigned(std::uint32_t index) { return static_cast<std::uint32_t>(get_variable(index)); }

void set_signed(std::uint32_t index, std::int32_t value) { set_int_var(index, value); }

void set_unsigned(std::uint32_t index, std::uint32_t value) { set_int_var(index, static_cast<std::int32_t>(value)); }

double get_real(std::uint32_t index) { return get_real_variable(index); }

void set_real(std::uint32_t index, double value) { set_real_var(index, value); }

std::string get_string(std::uint32_t index) { return to_lua_string(get_string_variable(index)); }

void set_string(std::uint32_t index, const char* text) { set_string_var(index, text ? text : ""); }

std::int32_t get_maze_rank() { return floor_info().rank; }

bool is_maze_like() { return get_maze_rank() > 0; }

}  // namespace sorvane::data::lua
