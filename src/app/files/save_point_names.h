// The names of a save point as a save's header keeps them: the script to enter and the label in it,
// each in 32 bytes with its closing zero. A name the header cannot hold whole, or one no script of
// the game folder could carry (control bytes; in a script name also a folder or a drive), would make
// a save that cannot load back: the save point refuses it, and the load refuses it before it touches
// the running game. One rule for both sides.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kSavePointNameLimit = 31;

// Why the label cannot be a save point's ("is 40 bytes long; a save holds at most 31", "holds the
// control byte 0x09"); empty when it can. The empty label can: it stands for the label the script was
// entered at.
std::string SavePointLabelFault(std::string_view label);
// The same for a script name, which is a plain file name: not empty, not "." or "..", no folder
// separator or drive colon outside the second bytes of double-byte characters.
std::string SavePointScriptFault(std::string_view name);
