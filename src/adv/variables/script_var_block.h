// The "SCR " block of a save image: a 12-byte header (the magic "SCR ", version 1, the block size
// with the header) and one entry per variable in map order: the name, a zero byte, then the first
// and second value. All numbers are 32-bit little-endian.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "adv/variables/script_variables.h"

// Appends the block of `map` to `image`.
void WriteScriptVarBlock(const ScriptVarMap& map, std::vector<std::uint8_t>& image);
// Appends the block of the script variables to the save image; true.
bool SaveVar(std::vector<std::uint8_t>& image);

// Empties `map` and fills it from the block at the start of `bytes` (the bytes may run on past the
// block). When a name occurs twice the first occurrence wins. A block that is not well formed (no
// magic, a size field below the header or past `bytes`, a name without its zero byte, values cut
// off by the block end) is logged and refused: `map` stays empty and the result is false.
bool LoadScriptVars(ScriptVarMap& map, std::span<const std::uint8_t> bytes);

// Overwrites inside the block the two values of every entry whose name is in `map`; the other
// entries and the layout stay. False, with nothing written, when `map` is empty or the block is
// not well formed.
bool UpdateScriptVarBlock(std::span<std::uint8_t> bytes, const ScriptVarMap& map);
