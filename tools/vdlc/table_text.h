// The readable source of a game-data record table, compiled into its FLD1 data file by the field
// definitions of data/record_layouts.h (vdlc picks this form when the source begins with "records"):
//
//   records btUnit                      # the table (its layout gives the record size)
//   record id=0x01000001 kind=1 stat[0]=12.5 flags68=0x01
//
// One "records" line, then one "record" line per record: name=value pairs, `name[i]` for element i
// of a field with a count; a text field takes the word as it stands. Fields not named are 0. '#'
// starts a comment.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "vdlc/vdl_text.h"

namespace vdlc {

// Throws compile_error for a fault in the source.
std::vector<std::uint8_t> compile_table(std::string_view source);

// True when the source's first word is "records".
bool is_table_source(std::string_view source);

}  // namespace vdlc
