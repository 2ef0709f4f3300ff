// The preparation of a field mesh's materials: once for every subset record that CModel::Load sets
// up for CFieldMap::LoadModel, it joins the subset to its entry of the material extension file,
// decides how the subset is drawn (draw category, layer, flags, callbacks), loads the extra textures
// the entry names, widens the vertex layout for the shaders, computes normals and tangents, and
// gathers the field's water plane into the load record.
#pragma once

#include <string>
#include <vector>

#include "field/field_material_draw.h"
#include "field/model.h"

class ID3DXMesh;

// The set-up callback of the field map; `load_info` is the FieldLoadInfo of the load. Answers 0.
int PrepareFieldMaterial(CModel* model, D3DXFRAME* frame, D3DMesh* container, SModelSubset* subset, void* load_info);

// Rebuilds the tangent frame of every vertex after the tangents were computed: binormal =
// −(normal × tangent), the tangent turned about the normal by atan2(−normal.z, normal.x), then
// tangent and binormal exchanged. E_FAIL without NORMAL, TANGENT and BINORMAL elements.
HRESULT RebuildTangentFrame(ID3DXMesh* mesh);

// The box of the vertices of the subset's index list in the mesh's own coordinates; false when the
// vertices cannot be read or the list names none.
bool SubsetBox(ID3DXMesh* mesh, const SModelSubset& s, D3DXVECTOR3* lo, D3DXVECTOR3* hi);

// The path of a file named `name` in the folder of the material's texture (the mesh's folder when the
// material has none).
std::string FieldTexturePath(const D3DObject& object, const D3DMesh& c, DWORD material, const std::string& name);

// The file names of `count` animation frames of a texture file name (no folder): the trailing digits
// of the name count up from their value in their width; a name without digits gets 0, 1, ... after
// it. Names are joined as text, so any character of the name stands as it is.
std::vector<std::string> AnimationFrameNames(const std::string& file_name, int count);
