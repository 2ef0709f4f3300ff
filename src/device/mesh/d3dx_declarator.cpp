/*
 * Wraps the device layer's conversions between vertex formats and declarations, turning their
 * results into HRESULTs or sizes.
 */
#include "device/mesh/d3dx_declarator.h"

HRESULT D3DXDeclaratorFromFVF(DWORD fvf, D3DVERTEXELEMENT9* declaration) {
  if (!declaration || !d3d9::DeclarationFromFvf(fvf, declaration)) return D3DERR_INVALIDCALL;
  return D3D_OK;
}

HRESULT D3DXFVFFromDeclarator(const D3DVERTEXELEMENT9* declaration, DWORD* fvf) {
  if (!fvf) return D3DERR_INVALIDCALL;
  return d3d9::FvfFromDeclaration(declaration, fvf) ? D3D_OK : D3DERR_INVALIDCALL;
}

UINT D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* declaration, DWORD stream) {
  // Stream 0 alone is measured; other streams report 0.
  return stream == 0 ? d3d9::DeclVertexSize(declaration) : 0;
}

UINT D3DXGetFVFVertexSize(DWORD fvf) { return d3d9::FvfVertexSize(fvf); }

UINT D3DXGetDeclLength(const D3DVERTEXELEMENT9* declaration) {
  const int n = d3d9::DeclLength(declaration);
  // A negative length becomes 0, as a cast of -1 would give 4294967295.
  return n < 0 ? 0 : static_cast<UINT>(n);
}
