// Reading and writing one element of a vertex as four floats, whatever its declaration type, and
// finding an element of a declaration by usage and usage index.
#pragma once

#include <cstdint>

#include "platform/d3d9/vertex_declaration.h"

namespace mesh {

// The element's components as floats; missing ones read (0, 0, 0, 1). A D3DCOLOR reads as r, g, b, a
// in 0..1; the N types normalised; the integer types as their numbers.
void ReadElement(const std::uint8_t* at, BYTE type, float out[4]);
void WriteElement(std::uint8_t* at, BYTE type, const float in[4]);
// The element of that usage and index, or null.
const D3DVERTEXELEMENT9* FindElement(const D3DVERTEXELEMENT9* declaration, BYTE usage, BYTE index);
// Its byte offset, or -1.
int ElementOffset(const D3DVERTEXELEMENT9* declaration, BYTE usage, BYTE index);

}  // namespace mesh
