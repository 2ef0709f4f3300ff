// The floor line of the program log: which floor the battle stands on (its serial, number, level,
// type with its flags, the maze style, the appearance ranks and the difficulty), written by the
// developer console before and after each command that changes the battle, so that a log shows
// which command was used on which floor. The battle's own line is system_t::log_floor, written in
// floor_line.cpp with the common part declared here.
#pragma once

#include <cstdint>
#include <ostream>

#include "data/records.h"

namespace sorvane::battle {

// Floor types (the low byte of a floor's type word) and the flags above them.
inline constexpr std::uint16_t floor_type_mask = 0x00FF;
inline constexpr std::uint16_t floor_flag_last = 0x0100;
inline constexpr std::uint16_t floor_flag_pre_boss = 0x0200;
inline constexpr std::uint16_t floor_flag_no_rest = 0x0400;
inline constexpr std::uint16_t floor_flag_all_last = 0x0800;
inline constexpr std::uint16_t floor_flag_pre_rest = 0x1000;

// The common part of a floor line, in the classic locale: the prefix and a tab when one is given,
// then "serial:", " floor:", " level:" and " type:" with the type's name ("(n)" for a type outside
// 0 to 5) and its flag suffixes.
void write_floor_line(std::ostream& out, const char* prefix, std::int32_t serial, std::int32_t level,
                      std::uint16_t number, std::uint16_t type_word);

// "after " and the common part of a floor table record, to the program log with CR LF.
void log_floor_record(const data::floor_record_t& record);

}  // namespace sorvane::battle
