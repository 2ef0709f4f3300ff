// Reading and writing one element of a vertex as four floats, whatever its declaration type,
// finding an element of a declaration by usage and usage index, and adding one at the end of the
// vertex.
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

class ID3DXMesh;

// The byte offset of the element of that usage and index in a declaration (or a mesh's), or -1.
int GetVertexElementOffset(const D3DVERTEXELEMENT9* declaration, BYTE usage, BYTE index);
int GetMeshVertexElementOffset(const ID3DXMesh* mesh, BYTE usage, BYTE index);
// Appends the element at the end of the vertex (its offset becomes the old vertex size) unless one
// of the same usage and index is there; the declaration needs room for MAX_FVF_DECL_SIZE elements.
// Answers the vertex size afterwards, or -1 for a broken or full declaration.
int AddVertexElement(D3DVERTEXELEMENT9* declaration, const D3DVERTEXELEMENT9& element);
int AddVertexElement(D3DVERTEXELEMENT9* declaration, BYTE usage, BYTE index, BYTE type);
