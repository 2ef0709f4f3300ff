/*
 * Prepares the subsets of a loaded mesh for the field's drawing. PrepareFieldMaterial finds the
 * extension entry that fits a subset's material, drops features the device cannot serve, picks the
 * draw function and loads extra textures. It then widens the container's vertex layout, which can
 * replace the mesh, so the steps that touch vertices come afterwards and fetch the mesh again.
 * What the subset needs for drawing is kept in the record that becomes its extend, while feature
 * flags and water figures go into the FieldLoadInfo for the caller.
 */
#include "field/field_material.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/log.h"
#include "device/d3d/d3d_application.h"
#include "device/mesh/d3dx_declarator.h"
#include "device/mesh/d3dx_mesh_geometry.h"
#include "device/mesh/vertex_element.h"
#include "field/field_map.h"
#include "field/vector_math.h"
#include "field/xfile_extend.h"

namespace {

namespace flag = material_flag;

// Flags a device without pixel (vertex) shader 2.0 cannot serve.
constexpr std::uint32_t kPixelShaderFlags = flag::kReflect | flag::kNormalMap | flag::kCubeMap | flag::kWaterBelow |
                                            field_flag::kShadowCaster | field_flag::kShadowReceiver;
// The two shadow bits are absent here, so a device that lacks only vertex shader 2.0 keeps them.
constexpr std::uint32_t kVertexShaderFlags = flag::kReflect | flag::kNormalMap | flag::kCubeMap | flag::kWaterBelow;
constexpr std::uint32_t kStencilFlags = flag::kPocket | flag::kClip;

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The entry of the subset's material: the container's "@material" entry, else the "@texture" entry
// of the material's texture file, else the defaults.
SXFileMaterialEntry MatchEntry(const CXFileExtend* extension, const D3DMesh& c, DWORD material) {
  if (extension) {
    const SXFileMaterialEntry* found = nullptr;
    if (c.Name) found = extension->FindEntry(kMaterialEntryMaterial, c.Name);
    // Texture entries are matched by bare file name, so the directory written in the mesh does not
    // matter.
    if (!found && material < c.texture_names.size() && !c.texture_names[material].empty())
      found = extension->FindEntry(kMaterialEntryTexture, FileNameOf(c.texture_names[material]));
    if (found) return *found;
  }
  return SXFileMaterialEntry{};
}

// The entry has already sized anime_frames, and that size is the number of frames to look for. A
// frame that fails to load leaves its slot as it was, and the later frames are still tried.
void LoadFrames(const D3DObject& object, const D3DMesh& c, DWORD material, SFieldMaterialExtend* record) {
  if (record->anime_frames.empty() || material >= c.texture_names.size() || c.texture_names[material].empty()) return;
  const std::vector<std::string> names =
      AnimationFrameNames(FileNameOf(c.texture_names[material]), static_cast<int>(record->anime_frames.size()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    D3DTexture* t = nullptr;
    if (SUCCEEDED(LoadTexture(FieldTexturePath(object, c, material, names[i]).c_str(), &t)) && t)
      record->anime_frames[i] = D3DTextureRef::Adopt(t);
  }
}

// GetDevice hands out a reference of its own, which is released here once the clone is made. The
// caller owns the returned mesh; null means that the clone failed and the old mesh is still in
// use.
ID3DXMesh* CloneWith(ID3DXMesh* mesh, const D3DVERTEXELEMENT9* declaration) {
  IDirect3DDevice9* device = nullptr;
  mesh->GetDevice(&device);
  ID3DXMesh* clone = nullptr;
  const HRESULT hr = mesh->CloneMesh(mesh->GetOptions(), declaration, device, &clone);
  if (device) device->Release();
  return SUCCEEDED(hr) ? clone : nullptr;
}

void SetAllColors(ID3DXMesh* mesh, D3DCOLOR color) {
  const D3DVERTEXELEMENT9* e = mesh::FindElement(mesh->Declaration().data(), D3DDECLUSAGE_COLOR, 0);
  if (!e) return;
  // The components go in red, green, blue, alpha order, the same order in which SaveColors reads
  // them back.
  const float white[4] = {((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                          (color >> 24) / 255.0f};
  for (DWORD v = 0; v < mesh->GetNumVertices(); ++v)
    mesh::WriteElement(mesh->VertexData() + static_cast<std::size_t>(v) * mesh->GetNumBytesPerVertex() + e->Offset,
                       e->Type, white);
}

// The container's mesh becomes `clone` (which it adopts); skin weights take its layout and the
// object's skinned copy is made again from it.
void ReplaceMesh(D3DObject* object, D3DMesh* c, ID3DXMesh* clone) {
  // Pointers to the old mesh taken before this call are dead afterwards, so callers must ask the
  // container again.
  c->MeshData.pMesh->Release();
  c->MeshData.pMesh = clone;
  if (ID3DXSkinInfo* skin = c->Skin()) {
    // The skin's layout has to match the clone before the skinned copy is made from it.
    skin->SetDeclaration(clone->Declaration().data());
    SkinMeshContainer(object, c);
  }
}

// Widens the vertex layout for the field's shaders (a colour, the second texture coordinates, the
// tangent frame), computing what the mesh lacked.
void WidenVertices(D3DObject* object, D3DMesh* c, std::uint32_t flags) {
  ID3DXMesh* mesh = c->Mesh();
  if (!mesh) return;
  if (CanUsePixelShader2()) {
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    mesh->GetDeclaration(declaration);
    const UINT before = D3DXGetDeclLength(declaration);
    const bool had_normal = mesh::FindElement(declaration, D3DDECLUSAGE_NORMAL, 0) != nullptr;
    const bool had_color = mesh::FindElement(declaration, D3DDECLUSAGE_COLOR, 0) != nullptr;
    AddVertexElement(declaration, D3DDECLUSAGE_COLOR, 0, D3DDECLTYPE_D3DCOLOR);
    if (flags & flag::kMulti) AddVertexElement(declaration, D3DDECLUSAGE_TEXCOORD, 1, D3DDECLTYPE_FLOAT2);
    if (flags & flag::kNormalMap)
      for (const BYTE usage : {D3DDECLUSAGE_NORMAL, D3DDECLUSAGE_TANGENT, D3DDECLUSAGE_BINORMAL})
        AddVertexElement(declaration, usage, 0, D3DDECLTYPE_FLOAT3);
    // An unchanged length means that the mesh already has every element asked for. Subsets of one
    // container are prepared one by one, so this also spares a second clone when an earlier subset
    // has widened the mesh.
    if (D3DXGetDeclLength(declaration) == before) return;
    ID3DXMesh* clone = CloneWith(mesh, declaration);
    if (!clone) return;
    if (flags & flag::kNormalMap) {
      const DWORD* adjacency = c->adjacency.empty() ? nullptr : c->adjacency.data();
      // Normals must exist before the tangents are computed. Normals that came with the mesh are
      // kept.
      if (!had_normal && FAILED(D3DXComputeNormals(clone, adjacency))) DebugPrintf("D3DXComputeNormals: error.");
      if (FAILED(D3DXComputeTangent(clone, 0, 0, 0, 1, adjacency)))
        DebugPrintf("D3DXComputeTangent: error.");
      else
        RebuildTangentFrame(clone);
    }
    // A colour element that was just added has no content yet; white leaves a colour that is
    // multiplied by it unchanged.
    if (!had_color) SetAllColors(clone, 0xFFFFFFFF);
    ReplaceMesh(object, c, clone);
    return;
  }
  const DWORD old_fvf = mesh->GetFVF();
  // A layout that no FVF code can express reports 0 and is left as it is, as this path can only
  // widen through FVF codes.
  if (old_fvf == 0) return;
  DWORD fvf = old_fvf | D3DFVF_DIFFUSE;
  if (flags & flag::kMulti) fvf |= 0x100;
  if (fvf == old_fvf) return;
  D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
  if (FAILED(D3DXDeclaratorFromFVF(fvf, declaration))) return;
  ID3DXMesh* clone = CloneWith(mesh, declaration);
  if (!clone) return;
  if (!(old_fvf & D3DFVF_DIFFUSE)) SetAllColors(clone, 0xFFFFFFFF);
  ReplaceMesh(object, c, clone);
}

// Keeps one colour for each vertex of the whole mesh, not just the subset's, so the list can be
// indexed by vertex number. A mesh without a colour element yields white throughout.
void SaveColors(ID3DXMesh* mesh, SFieldMaterialExtend* record) {
  const D3DVERTEXELEMENT9* e = mesh::FindElement(mesh->Declaration().data(), D3DDECLUSAGE_COLOR, 0);
  record->saved_colors.assign(mesh->GetNumVertices(), 0xFFFFFFFFu);
  if (!e) return;
  for (DWORD v = 0; v < mesh->GetNumVertices(); ++v) {
    const std::uint8_t* at =
        mesh->VertexData() + static_cast<std::size_t>(v) * mesh->GetNumBytesPerVertex() + e->Offset;
    if (e->Type == D3DDECLTYPE_D3DCOLOR) {
      std::memcpy(&record->saved_colors[v], at, 4);
      continue;
    }
    float f[4];
    mesh::ReadElement(at, e->Type, f);
    // Clamping first keeps the result within one byte: 0.5 gives 127.5 and rounds to 128, while
    // 1.7 gives 255.
    auto byte = [](float x) { return static_cast<unsigned>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255)); };
    record->saved_colors[v] = D3DCOLOR_ARGB(byte(f[3]), byte(f[0]), byte(f[1]), byte(f[2]));
  }
}

// Writes the second coordinates as the first ones times the entry's two factors, so 0.5 with a
// factor of 4 becomes 2. As it reads one set and writes the other, a vertex that is listed several
// times still gets the same result.
void RepeatSecondLayer(ID3DXMesh* mesh, const SModelSubset& s, const SFieldMaterialExtend& record) {
  const D3DVERTEXELEMENT9* t0 = mesh::FindElement(mesh->Declaration().data(), D3DDECLUSAGE_TEXCOORD, 0);
  const D3DVERTEXELEMENT9* t1 = mesh::FindElement(mesh->Declaration().data(), D3DDECLUSAGE_TEXCOORD, 1);
  if (!t0 || !t1) return;
  for (std::uint16_t v : s.indices) {
    if (v >= mesh->GetNumVertices()) continue;
    std::uint8_t* vertex = mesh->VertexData() + static_cast<std::size_t>(v) * mesh->GetNumBytesPerVertex();
    float uv[4];
    mesh::ReadElement(vertex + t0->Offset, t0->Type, uv);
    uv[0] *= record.second_layer.values[0];
    uv[1] *= record.second_layer.values[1];
    mesh::WriteElement(vertex + t1->Offset, t1->Type, uv);
  }
}

// Adds a water or mirror subset to the load record's water plane.
void GatherWater(const D3DMesh& c, ID3DXMesh* mesh, const SModelSubset& s, FieldLoadInfo* info) {
  bool ranged = false;
  for (DWORD r = 0; r < c.attribute_count; ++r)
    ranged = ranged || c.attribute_table[r].AttribId == static_cast<DWORD>(s.material);
  D3DXVECTOR3 lo, hi;
  // Only a subset whose material is in the attribute table and that has at least one valid vertex
  // is counted. Centres are summed for AddToField to average later, whereas heights keep the
  // highest top and the lowest bottom.
  if (ranged && SubsetBox(mesh, s, &lo, &hi)) {
    info->top.x += s.centre.x;
    info->top.z += s.centre.z;
    info->bottom.x += s.centre.x;
    info->bottom.z += s.centre.z;
    // The first subset gives the heights as they are; an untouched 0 is no height of any water.
    info->top.y = info->count == 0 ? hi.y : std::max(info->top.y, hi.y);
    info->bottom.y = info->count == 0 ? lo.y : std::min(info->bottom.y, lo.y);
    ++info->count;
  }
  const D3DVERTEXELEMENT9* n = mesh::FindElement(mesh->Declaration().data(), D3DDECLUSAGE_NORMAL, 0);
  if (!n) return;
  for (std::uint16_t v : s.indices) {
    if (v >= mesh->GetNumVertices()) continue;
    float f[4];
    mesh::ReadElement(mesh->VertexData() + static_cast<std::size_t>(v) * mesh->GetNumBytesPerVertex() + n->Offset,
                      n->Type, f);
    // The record's normal starts at zero, so only normals with a positive y can be taken, and the
    // steepest upward one wins.
    if (f[1] > info->normal.y) info->normal = D3DXVECTOR3(f[0], f[1], f[2]);
  }
}

}  // namespace

// Works in two steps: the material's own texture name is resolved against the object's path, and
// the wanted name against that result. If the material has no texture, the wanted name is resolved
// against the object's path directly.
std::string FieldTexturePath(const D3DObject& object, const D3DMesh& c, DWORD material, const std::string& name) {
  std::string texture = object.path;
  if (material < c.texture_names.size() && !c.texture_names[material].empty())
    replace_file_name(texture, object.path, c.texture_names[material]);
  std::string out;
  return replace_file_name(out, texture, name);
}

bool SubsetBox(ID3DXMesh* mesh, const SModelSubset& s, D3DXVECTOR3* lo, D3DXVECTOR3* hi) {
  void* data = nullptr;
  if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data)) || !data) return false;
  // A negative offset, given when no position element is found, is treated as the start of the
  // vertex.
  const int at = std::max(0, GetMeshVertexElementOffset(mesh, D3DDECLUSAGE_POSITION, 0));
  *lo = D3DXVECTOR3(FLT_MAX, FLT_MAX, FLT_MAX);
  *hi = D3DXVECTOR3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  for (std::uint16_t v : s.indices) {
    if (v >= mesh->GetNumVertices()) continue;
    D3DXVECTOR3 p;
    std::memcpy(
        &p, static_cast<const std::uint8_t*>(data) + static_cast<std::size_t>(v) * mesh->GetNumBytesPerVertex() + at,
        sizeof p);
    lo->x = std::min(lo->x, p.x), lo->y = std::min(lo->y, p.y), lo->z = std::min(lo->z, p.z);
    hi->x = std::max(hi->x, p.x), hi->y = std::max(hi->y, p.y), hi->z = std::max(hi->z, p.z);
  }
  mesh->UnlockVertexBuffer();
  // With no valid index the box is still inverted (FLT_MAX against -FLT_MAX), which is reported as
  // false. Callers must not use the corners then.
  return lo->x <= hi->x;
}

// Builds `count` names that count on from the file's trailing digits: "fire08.png" with 3 gives
// fire08.png, fire09.png and fire10.png. A name without trailing digits starts at 0, so "fire.png"
// gives fire0.png, fire1.png and so on. A count of 0 gives an empty list.
std::vector<std::string> AnimationFrameNames(const std::string& file_name, int count) {
  const std::size_t dot = file_name.find_last_of('.');
  const std::string stem = dot == std::string::npos ? file_name : file_name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : file_name.substr(dot);
  std::size_t digits = 0;
  while (digits < stem.size() && std::isdigit(static_cast<unsigned char>(stem[stem.size() - 1 - digits]))) ++digits;
  // For example, "12.png" continues as 120.png and 121.png, not as 12.png and 13.png.
  if (digits == stem.size()) digits = 0;  // digits alone are a name, not a frame number
  const std::string prefix = stem.substr(0, stem.size() - digits);
  // The frame number is counted in its own digits, so a run of digits longer than any integer holds
  // still counts on (the width kept, growing by a digit where it carries over).
  std::string number = digits > 0 ? stem.substr(stem.size() - digits) : std::string("0");
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    names.push_back(prefix + number + extension);
    // Adds one in decimal from the right: trailing nines turn to 0 and the digit before them goes
    // up, so "199" becomes "200". If every digit was a nine, a 1 is put in front, so "99" becomes
    // "100".
    std::size_t at = number.size();
    while (at > 0 && number[at - 1] == '9') number[--at] = '0';
    if (at == 0)
      number.insert(0, 1, '1');
    else
      ++number[at - 1];
  }
  return names;
}

int PrepareFieldMaterial(CModel* model, D3DXFRAME* /*frame*/, D3DMesh* c, SModelSubset* s, void* load_info) {
  // A subset that already has a draw function or a record is left alone, so nothing is prepared
  // twice. A container without materials offers nothing to match.
  if (!model || !model->object || !c || !s || s->draw || s->extend || c->NumMaterials == 0) return 0;
  auto* info = static_cast<FieldLoadInfo*>(load_info);
  D3DObject* object = model->object;
  const auto material = static_cast<DWORD>(s->material);
  const SXFileMaterialEntry entry = MatchEntry(info ? info->extension : nullptr, *c, material);

  auto record = std::make_unique<SFieldMaterialExtend>();
  // Only the common part is copied from the entry; the other fields of the record keep their
  // initial values until the steps below fill them.
  static_cast<SCommonMaterialExtend&>(*record) = entry;
  s->category = entry.blend;
  s->layer = entry.layer;
  s->flags = entry.flags;

  // Unsupported features go before a draw function is picked, so the branches below see only what
  // the device can do.
  if (!CanUsePixelShader2()) s->flags &= ~kPixelShaderFlags;
  if (!CanUseVertexShader2()) s->flags &= ~kVertexShaderFlags;
  if (!depth_format_has_stencil() && (s->flags & kStencilFlags)) {
    // Without stencil the marks cannot be drawn: the subset draws as a plain one.
    s->flags = (s->flags & ~kStencilFlags) | flag::kPlain;
    s->category = kBlendCopy;
  }

  std::uint32_t record_flags = 0;
  // The first matching mark wins, in the order trans, pocket, clip, water; a subset marked both
  // trans and water is drawn as trans. Pocket and clip also override the entry's blend with plain
  // copying.
  if (s->flags & flag::kTrans) {
    record_flags |= flag::kTrans;
    s->update = UpdateTransSubset;
    s->draw = DrawTransSubset;
    if (material < c->materials.size()) record->trans_base_alpha = c->materials[material].MatD3D.Diffuse.a;
  } else if (s->flags & flag::kPocket) {
    record_flags |= flag::kPocket;
    s->category = kBlendCopy;
    s->draw = DrawFieldMaterial;
  } else if (s->flags & flag::kClip) {
    record_flags |= flag::kClip;
    s->category = kBlendCopy;
    s->draw = DrawFieldClipSubset;
  } else if (s->flags & flag::kWater) {
    record_flags |= flag::kWater;
    s->draw = DrawFieldMaterial;
    // The below-water pass is asked for only together with a normal map. Both bits are stripped on
    // a device without the shaders, so it is not requested there.
    if ((s->flags & flag::kWaterBelow) && (s->flags & flag::kNormalMap)) record_flags |= flag::kWaterBelow;
  } else {
    s->draw = DrawFieldMaterial;
  }

  if (s->flags & flag::kReflect) record_flags |= flag::kReflect;
  if (s->flags & flag::kMulti) {
    record_flags |= flag::kMulti;
    D3DTexture* t = nullptr;
    if (!entry.second_layer.name.empty() &&
        SUCCEEDED(LoadTexture(FieldTexturePath(*object, *c, material, entry.second_layer.name).c_str(), &t)) && t) {
      // The slot holds an owned reference, so the old texture is released before the new one takes
      // its place. This happens only after a successful load; otherwise the material keeps the
      // texture it had.
      if (c->material_slots[material]) static_cast<D3DTexture*>(c->material_slots[material])->Release();
      c->material_slots[material] = t;
    }
  }
  if (s->flags & flag::kBump) record_flags |= flag::kBump;
  if (s->flags & flag::kNormalMap) record_flags |= flag::kNormalMap;
  if (s->flags & flag::kCubeMap) {
    record_flags |= flag::kCubeMap;
    D3DCubeTexture* cube = nullptr;
    if (!entry.cube_map.name.empty() &&
        SUCCEEDED(LoadCubeTexture(FieldTexturePath(*object, *c, material, entry.cube_map.name).c_str(), &cube)) && cube)
      record->cube_map.value = CountedRef<D3DCubeTexture>::Adopt(cube);
  }
  LoadFrames(*object, *c, material, record.get());
  // Taken after the branches above, as they may have changed the category.
  record->draw_category = s->category;

  // This must precede the steps below: SaveColors and RepeatSecondLayer work on elements that it
  // may add, and the mesh has to be fetched afterwards because it may have been replaced.
  WidenVertices(object, c, s->flags);
  ID3DXMesh* mesh = c->Mesh();
  if ((s->flags & flag::kBump) && record->saved_colors.empty()) SaveColors(mesh, record.get());
  if (s->flags & flag::kMulti) RepeatSecondLayer(mesh, *s, *record);
  if (info && (s->flags & (flag::kWaterBelow | flag::kReflect))) GatherWater(*c, mesh, *s, info);
  if ((s->flags & flag::kTrans) &&
      !SubsetBox(mesh, *s, reinterpret_cast<D3DXVECTOR3*>(record->trans_box.minimum.data()),
                 reinterpret_cast<D3DXVECTOR3*>(record->trans_box.maximum.data()))) {
    s->flags &= ~flag::kTrans;
    s->draw = DrawFieldMaterial;
  }
  // These bits reach the field-wide flags through AddToField when the mesh is loaded for the first
  // time.
  if (info) info->subset_flags |= record_flags;
  // From here on the subset owns the record, and its presence makes a further call return at once.
  s->extend = std::move(record);
  return 0;
}

// Derives a new tangent and binormal for each vertex from its normal and tangent; the old binormal
// is not read. The result replaces the input, so a second run would start from changed tangents
// and give a different frame: call it once after the tangents are computed.
HRESULT RebuildTangentFrame(ID3DXMesh* mesh) {
  if (!mesh) return E_FAIL;
  const D3DVERTEXELEMENT9* declaration = mesh->Declaration().data();
  const D3DVERTEXELEMENT9* n = mesh::FindElement(declaration, D3DDECLUSAGE_NORMAL, 0);
  const D3DVERTEXELEMENT9* t = mesh::FindElement(declaration, D3DDECLUSAGE_TANGENT, 0);
  const D3DVERTEXELEMENT9* b = mesh::FindElement(declaration, D3DDECLUSAGE_BINORMAL, 0);
  // All three elements are required, and without them nothing is written.
  if (!n || !t || !b) return E_FAIL;
  for (DWORD v = 0; v < mesh->GetNumVertices(); ++v) {
    std::uint8_t* vertex = mesh->VertexData() + static_cast<std::size_t>(v) * mesh->GetNumBytesPerVertex();
    float fn[4], ft[4];
    mesh::ReadElement(vertex + n->Offset, n->Type, fn);
    mesh::ReadElement(vertex + t->Offset, t->Type, ft);
    const D3DXVECTOR3 normal(fn[0], fn[1], fn[2]), tangent(ft[0], ft[1], ft[2]);
    D3DXVECTOR3 binormal;
    D3DXVec3Cross(&binormal, &normal, &tangent);
    binormal = -binormal;
    D3DXMATRIX turn;
    // The turn about the normal depends on the normal's direction in the x-z plane. For a normal
    // straight along y both arguments are zero, the angle is zero and the tangent stays as it was.
    D3DXMatrixRotationAxis(&turn, &normal, std::atan2(-normal.z, normal.x));
    D3DXVECTOR3 turned;
    D3DXVec3TransformNormal(&turned, &tangent, &turn);
    // The two directions swap places: the negated cross product becomes the tangent, and the
    // turned tangent becomes the binormal. A normal of (0, 1, 0) with tangent (1, 0, 0) yields
    // tangent (0, 0, 1) and binormal (1, 0, 0).
    const float out_tangent[4] = {binormal.x, binormal.y, binormal.z, 0};
    const float out_binormal[4] = {turned.x, turned.y, turned.z, 0};
    mesh::WriteElement(vertex + t->Offset, t->Type, out_tangent);
    mesh::WriteElement(vertex + b->Offset, b->Type, out_binormal);
  }
  return D3D_OK;
}
