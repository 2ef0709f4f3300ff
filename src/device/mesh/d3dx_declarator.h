// The D3DX helpers between flexible vertex formats and vertex declarations, over the device's own
// conversions.
#pragma once

#include "platform/d3d9/vertex_declaration.h"

// The declaration of an FVF (room for MAX_FVF_DECL_SIZE elements); D3DERR_INVALIDCALL when it has none.
HRESULT D3DXDeclaratorFromFVF(DWORD fvf, D3DVERTEXELEMENT9* declaration);
// The FVF of a declaration; D3DERR_INVALIDCALL (and 0) when no FVF lays vertices out the same way.
HRESULT D3DXFVFFromDeclarator(const D3DVERTEXELEMENT9* declaration, DWORD* fvf);
UINT D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* declaration, DWORD stream);
UINT D3DXGetFVFVertexSize(DWORD fvf);
// Elements before the end marker.
UINT D3DXGetDeclLength(const D3DVERTEXELEMENT9* declaration);
