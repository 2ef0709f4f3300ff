// The drawing of a field model's subsets: the draw callbacks the material preparation installs
// (the standard one, the stencil marks of "@clip", the fading "@trans" pair), the subset draw with
// the material's depth and cull overrides, texture scrolling and the writers of a subset's vertex
// colours and normals. Every draw callback answers 1, also for a subset it skips, so that CModel never
// draws a field subset its own way.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "field/model.h"

// The standard callback: pass exclusions, fog and light exclusions, animation frames, turned normals,
// depth bias, scrolling, turning toward the camera ("@trace"), the shadow passes, the material effect
// or the fixed-function stages, then the subset.
int DrawFieldMaterial(CModel* model, D3DXFRAME* frame, D3DMesh* container, SModelSubset* subset, void* context);
// Draws the subset and nothing else (the stencil marks of "@clip").
int DrawFieldClipSubset(CModel* model, D3DXFRAME* frame, D3DMesh* container, SModelSubset* subset, void* context);
// A "@trans" subset while it is faded: a depth pre-pass or two-sided alpha-tested draws around the
// standard one.
int DrawTransSubset(CModel* model, D3DXFRAME* frame, D3DMesh* container, SModelSubset* subset, void* context);
// Once a frame: a "@trans" subset on the sight ray from the look-at point through the eye fades 2 per
// second down to its lowest alpha, and back up to 1 once clear; it draws as "alpha" meanwhile.
void UpdateTransSubset(CModel* model, D3DXFRAME* frame, D3DMesh* container, SModelSubset* subset, void* context,
                       double step);

// Draws the subset of the object's mesh for the container with the material's depth-test,
// depth-write and cull overrides; `reflection` (the reflection pass) and `mirrored` (the model's)
// each turn the winding. Categories 8 to 11 draw back faces first; "copya" lays its depth first.
void DrawFieldSubset(D3DObject* object, D3DMesh* container, const SModelSubset& subset, bool reflection, bool mirrored);

// The texture transform of a scroll stage: speeds (u, v) and period; `animated` (the material has
// animation frames) chooses the scale of the stages after the first.
D3DXMATRIX MakeScrollMatrix(int stage, float u, float v, double scroll_time, bool animated);
// Sets the scroll stage's texture transform at `time`: with a period the scroll swings to and fro.
void SetScrollTransform(int stage, const std::array<float, 3>& scroll, double time, bool animated);

// The animation frame shown at `time`: count × time ÷ period whole, modulo count; 0 for a period of
// 0 (or a time that gives no frame).
std::size_t AnimationFrameAt(std::size_t count, double time, float period);

// Writes `alpha` into the top byte of the vertex colours of the listed vertices of the mesh the
// container draws for the object (its skinned copy when the container is skinned), keeping the
// colour, or `normal` into their normals; also into the container's own mesh, which the next
// skinning copies. E_FAIL without such an element.
HRESULT SetSubsetVertexAlpha(D3DObject* object, D3DMesh* container, const std::vector<std::uint16_t>& vertices,
                             std::uint8_t alpha);
HRESULT SetSubsetVertexNormals(D3DObject* object, D3DMesh* container, const std::vector<std::uint16_t>& vertices,
                               const D3DXVECTOR3& normal);

// The float depth bias "@zbias n" gives while the subset draws (−n ÷ 65536: higher in front).
float FieldDepthBias(float zbias);
