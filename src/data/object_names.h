// Printable names of object ids and seal kinds for the log, the developer console and scripts.
// Names come from the battle text table, which the battle system installs; an id without a text
// prints as its fixed-width hexadecimal number.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace sorvane::data {

// Element `element` of entry `entry` of group `group` of the battle text table (element 0 is the
// plain entry); nothing when absent.
using battle_text_lookup_t = std::function<std::optional<std::string>(int group, int entry, int element)>;
void set_battle_text_lookup(battle_text_lookup_t lookup);
// The text through the installed lookup; nothing when absent or empty.
std::optional<std::string> battle_text(int group, int entry, int element);

// "0x%08x" of the id (always ten characters, lower-case digits) in the next of eight rotating
// buffers, so that a C text outlives the call (the script boundary); valid until eight more calls.
const char* id_to_hex_text(std::int32_t id);

// The battle text (group 1) of the id; classes 0x26, 0x29 and 0x2A by their low 24 bits; nothing
// when there is none.
std::optional<std::string> object_name(std::uint32_t id);
// The same, or the hex text of the id when there is none.
std::string object_name_text(std::uint32_t id);
// The name of a seal kind of the battle rules.
std::string seal_kind_name(int kind);

}  // namespace sorvane::data
