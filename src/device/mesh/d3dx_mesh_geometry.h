// The D3DX geometry calls on meshes: vertex normals and tangent frames, the nearest ray hit of one
// attribute's faces, and the box around a run of points.
#pragma once

#include "device/mesh/d3dx_buffer.h"
#include "device/mesh/d3dx_mesh.h"

constexpr DWORD D3DX_DEFAULT = 0xFFFFFFFF;

// Per-vertex normals (the NORMAL element) from the face normals of the faces around each vertex,
// each weighted by the face's angle at that corner. With `adjacency` vertices at the same corner of
// faces that meet are one point and share a normal; without it only equal indices are.
HRESULT D3DXComputeNormals(ID3DXMesh* mesh, const DWORD* adjacency);

// Tangents (TANGENT `tangent_index`) and binormals (BINORMAL `binormal_index`, when the layout has it)
// from how texture-coordinate set `tex_stage` runs over each face: the tangent follows u, the
// binormal v, both made perpendicular to the normal (when there is one) and of unit length.
// `wrap` is accepted for the callers' sake; coordinates are taken as they are.
HRESULT D3DXComputeTangent(ID3DXMesh* mesh, DWORD tex_stage, DWORD tangent_index, DWORD binormal_index, DWORD wrap,
                           const DWORD* adjacency);

// The nearest face of attribute `attribute` the ray meets: its face number, its barycentric u and v
// (the point is v0 + u (v1 - v0) + v (v2 - v0)) and the distance along the ray in units of its
// direction. `all_hits` and `hit_count` are given null and 0 (no caller asks for every hit).
HRESULT D3DXIntersectSubset(ID3DXMesh* mesh, DWORD attribute, const D3DXVECTOR3* ray_position,
                            const D3DXVECTOR3* ray_direction, BOOL* hit, DWORD* face, float* u, float* v,
                            float* distance, LPD3DXBUFFER* all_hits, DWORD* hit_count);

HRESULT D3DXComputeBoundingBox(const D3DXVECTOR3* first, DWORD count, DWORD stride, D3DXVECTOR3* minimum,
                               D3DXVECTOR3* maximum);

namespace mesh {

// For every vertex the lowest vertex that is the same point: equal indices, or the same corner of
// faces the adjacency joins.
std::vector<DWORD> PointRepresentatives(const ID3DXMesh& mesh, const DWORD* adjacency);

}  // namespace mesh
