// Small routines over loaded data-language documents that the saved game state and the battle's
// own save share: member lookups by kind, the optional 64-bit value, the reader of saved cells, the
// one log line of the saved state's errors, and the copy of a text that a data command hands back to
// a script.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/basic_string.h"
#include "vlib/vdl_node.h"
#include "vlib/vdl_value.h"
#include "vlib/vdl_writer.h"

namespace sorvane::data {

// The member's node, or null when the object has no member of that name.
const vdl::node_t* find_member(const vdl::node_t& object, std::string_view name);
// The elements of the member when it is an array; null when it is absent or of another kind.
const vdl::node_t* find_array_member(const vdl::node_t& object, std::string_view name);
// The bytes of the member when it is a binary value; {null, null} otherwise.
vdl::byte_range_t find_blob_member(const vdl::node_t& object, std::string_view name);

// Reads the element under the cursor as an optional unsigned 64-bit value. At the end: false, nothing
// changes. A null element empties the owner (true). A number goes into the held value, or into a new
// one that the owner takes; anything else gives false and keeps what the owner held.
bool read_optional_object(std::unique_ptr<std::uint64_t>& owner, vdl::element_iterator& cursor,
                          vdl::element_iterator end);

// A text handed back to a script: its characters (its stored length) copied into a standard string,
// "" for a null text, never nothing. The script host keeps the copy in its ring of 32 texts, so what
// the script reads stays valid until 32 further texts have been handed back.
std::string to_lua_string(const sorvane::basic_string_t<char>& text);
std::string to_lua_string(const std::optional<std::string>& text);

// A grid cell saved as an unsigned value written with the signed width rule. A negative cell that an
// older writer stored in one or two bytes (−1 as the byte 0xFF) comes back sign-extended, so that it
// still reads as 0xFFFFFFFF, "no cell". Empty when the value is missing or not a number.
std::optional<std::uint32_t> read_cell(const vdl::value_t& value);

// One error line of the saved state: "data\state(<line>): error: <message>".
void log_state_error(int line, std::string_view message);

// The element at index, or the shared empty node past the end.
inline const vdl::node_t& element_at(const vdl::node_t& array, std::size_t index) { return array[index]; }

// A boolean as the false or true tag.
void put_bool(vdl::writer_t& writer, bool value);
// A non-zero integer as a signed integer, zero as null (the sparse stores and the party).
void put_int_or_null(vdl::writer_t& writer, std::int32_t value);

// Readers that replace a field only when the element converts (missing or mistyped keeps it).
inline void read_into(std::int32_t& field, const vdl::node_t& element) {
  if (auto v = vdl::as_int(element.value())) field = *v;
}
inline void read_into(std::uint32_t& field, const vdl::node_t& element) {
  if (auto v = vdl::as_uint(element.value())) field = *v;
}
inline void read_into(bool& field, const vdl::node_t& element) {
  if (auto v = vdl::as_bool(element.value())) field = *v;
}
inline void read_into(double& field, const vdl::node_t& element) {
  if (auto v = vdl::as_double(element.value())) field = *v;
}
inline void read_cell_into(std::uint32_t& field, const vdl::node_t& element) {
  if (auto v = read_cell(element.value())) field = *v;
}

}  // namespace sorvane::data
