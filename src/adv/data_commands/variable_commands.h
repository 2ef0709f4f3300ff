// The script commands of the game variables and of the current floor's maze rank. Scripts name a
// variable by an unsigned index: reads outside the store give the empty value, writes outside
// 0..65535 are refused (logged) by the store, so a script's -1 (read as 4294967295) never grows it.
#pragma once

#include <cstdint>
#include <string>

namespace sorvane::data::lua {

std::int32_t get_signed(std::uint32_t index);
std::uint32_t get_unsigned(std::uint32_t index);
void set_signed(std::uint32_t index, std::int32_t value);
// The value's 32-bit pattern is stored (4294967295 stores the pattern of -1).
void set_unsigned(std::uint32_t index, std::uint32_t value);
double get_real(std::uint32_t index);
void set_real(std::uint32_t index, double value);
// The text, or "" when the variable is unset or out of range (never nil).
std::string get_string(std::uint32_t index);
// An empty text or nil (null) clears the variable.
void set_string(std::uint32_t index, const char* text);

// The current floor's maze rank: 0 on an ordinary floor, 1 to 3 on a maze-like one.
std::int32_t get_maze_rank();
bool is_maze_like();

}  // namespace sorvane::data::lua
