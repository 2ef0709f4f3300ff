// The bit32 and flag32 tables: bit operations on 32-bit values, and set, clear, assign and test of
// groups of bits in a flag word.
#pragma once

#include <cstdint>

#include "script/lua_api.h"

// Stores the global tables bit32 and flag32.
void RegisterBitLibraries(lua_State* state);

// A Lua number as 32 bits: truncated toward zero, the low 32 bits of the whole number (so -1 gives
// all bits set and 2^32 + 5 gives 5). Numbers without a value (NaN, infinities) give 0.
std::uint32_t ToBits(lua_Number number);

// The shift and rotate count: the number truncated toward zero to a signed 32-bit integer; NaN and
// numbers outside that range give -2^31, as the processor's conversion does.
std::int32_t ToDisplacement(lua_Number number);
