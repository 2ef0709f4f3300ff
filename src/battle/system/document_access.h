// Readers and writers of the members the battle's documents share (the floor-identity record and
// the battle state that holds it under "stratum"): ints and the name with their defaults, the
// "stratum" object, and a 16-bit value in the document's compact integer form. A member that is
// missing or holds a value of another type reads as the default.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vlib/vdl_node.h"
#include "vlib/vdl_writer.h"

namespace sorvane::battle {

std::int32_t read_int(const vdl::node_t& object, std::string_view key, std::int32_t fallback);
inline std::int32_t read_type(const vdl::node_t& object, std::int32_t fallback) {
  return read_int(object, "type", fallback);
}
// The text of "name"; the default, moved in, when there is none.
std::string read_name(const vdl::node_t& object, std::string fallback);
void write_name(vdl::writer_t& object, std::string_view name);

// Writes the key "stratum" and opens an object under it.
vdl::writer_t begin_stratum(vdl::writer_t& object);
// The object under "stratum"; null when it is missing or not an object.
const vdl::node_t* find_stratum(const vdl::node_t& object);

// A signed 16-bit value in the compact integer form (no payload for 0, else one or two bytes).
void write_int16(vdl::writer_t& object, std::int16_t value);

}  // namespace sorvane::battle
