/*
 * Keeps a mesh's skin weights in two forms and blends vertices with them on the CPU. Creation
 * filters the weights given by bone and regroups them by vertex, so that skinning can go through
 * the vertices once and find each one's influences side by side. The vertex layout is held apart
 * from the weights: it can be replaced later without regrouping, and it decides the stride and
 * offsets that skinning reads and writes with.
 */
#include "device/mesh/d3dx_skin_info.h"

#include <cstring>
#include <new>

#include "device/mesh/vertex_element.h"

HRESULT ID3DXSkinInfo::Create(DWORD vertex_count, const D3DVERTEXELEMENT9* declaration, std::vector<Bone> bones,
                              ID3DXSkinInfo** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  auto* skin = new (std::nothrow) ID3DXSkinInfo();
  if (!skin) return E_OUTOFMEMORY;
  skin->vertex_count_ = vertex_count;
  // Packs the valid influences to the front in place, and drops the surplus when the two lists
  // differ in length. With 4 vertices, {1, 9, 3} weighted {0.5, 0.2, 0.3} becomes {1, 3} and {0.5,
  // 0.3}. This must come before the grouping, which uses the vertex numbers as indices.
  for (Bone& b : bones) {
    const std::size_t n = std::min(b.vertices.size(), b.weights.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (b.vertices[i] >= vertex_count) continue;
      b.vertices[kept] = b.vertices[i];
      b.weights[kept] = b.weights[i];
      ++kept;
    }
    b.vertices.resize(kept);
    b.weights.resize(kept);
  }
  skin->bones_ = std::move(bones);
  // Influences grouped by vertex, bones in order.
  std::vector<DWORD> count(vertex_count + 1, 0);
  for (const Bone& b : skin->bones_)
    for (DWORD v : b.vertices) ++count[v];
  skin->first_.assign(vertex_count + 1, 0);
  // A running sum turns counts into starts: counts 2, 0, 1 give 0, 2, 2, 3. Vertex 1 has equal
  // start and end, which marks it as held by no bone.
  for (DWORD v = 0; v < vertex_count; ++v) skin->first_[v + 1] = skin->first_[v] + count[v];
  skin->influences_.resize(skin->first_[vertex_count]);
  // One write position per vertex, moved on as its influences are placed; `first_` itself must
  // stay unchanged.
  std::vector<DWORD> at(skin->first_.begin(), skin->first_.end() - 1);
  for (DWORD b = 0; b < skin->bones_.size(); ++b) {
    const Bone& bone = skin->bones_[b];
    for (std::size_t i = 0; i < bone.vertices.size(); ++i)
      skin->influences_[at[bone.vertices[i]]++] = Influence{b, bone.weights[i]};
  }
  const HRESULT hr = skin->SetDeclaration(declaration);
  if (FAILED(hr)) {
    skin->Release();
    return hr;
  }
  *out = skin;
  return D3D_OK;
}

HRESULT D3DXCreateSkinInfo(DWORD vertex_count, const D3DVERTEXELEMENT9* declaration,
                           std::vector<ID3DXSkinInfo::Bone> bones, ID3DXSkinInfo** out) {
  return ID3DXSkinInfo::Create(vertex_count, declaration, std::move(bones), out);
}

// The pointer leads into this object and is good only while the object lives; the same goes for
// the offset matrix.
const char* ID3DXSkinInfo::GetBoneName(DWORD bone) const {
  return bone < bones_.size() ? bones_[bone].name.c_str() : nullptr;
}

const D3DXMATRIX* ID3DXSkinInfo::GetBoneOffsetMatrix(DWORD bone) const {
  return bone < bones_.size() ? &bones_[bone].offset : nullptr;
}

DWORD ID3DXSkinInfo::GetNumBoneInfluences(DWORD bone) const {
  return bone < bones_.size() ? static_cast<DWORD>(bones_[bone].vertices.size()) : 0;
}

HRESULT ID3DXSkinInfo::GetBoneInfluence(DWORD bone, DWORD* vertices, float* weights) const {
  if (bone >= bones_.size() || !vertices || !weights) return D3DERR_INVALIDCALL;
  const Bone& b = bones_[bone];
  std::copy(b.vertices.begin(), b.vertices.end(), vertices);
  std::copy(b.weights.begin(), b.weights.end(), weights);
  return D3D_OK;
}

DWORD ID3DXSkinInfo::GetMaxVertexInfluences() const {
  DWORD most = 0;
  // An influence run's length is the distance between neighbouring starts; without influences the
  // answer is 0.
  for (DWORD v = 0; v < vertex_count_; ++v) most = std::max(most, first_[v + 1] - first_[v]);
  return most;
}

// Everything is checked before anything is stored, so a refused declaration leaves the earlier
// layout in force.
HRESULT ID3DXSkinInfo::SetDeclaration(const D3DVERTEXELEMENT9* declaration) {
  if (!declaration) return D3DERR_INVALIDCALL;
  const int n = d3d9::DeclLength(declaration);
  if (n < 0) return D3DERR_INVALIDCALL;
  const D3DVERTEXELEMENT9* position = mesh::FindElement(declaration, D3DDECLUSAGE_POSITION, 0);
  if (!position || position->Type != D3DDECLTYPE_FLOAT3) return D3DERR_INVALIDCALL;
  const D3DVERTEXELEMENT9* normal = mesh::FindElement(declaration, D3DDECLUSAGE_NORMAL, 0);
  // The extra element is the end marker, so GetDeclaration hands out a complete declaration and
  // needs room for it too.
  declaration_.assign(declaration, declaration + n + 1);
  stride_ = d3d9::DeclVertexSize(declaration);
  position_ = position->Offset;
  // -1 stands for no usable normal; one of another type is treated as absent and its bytes are
  // left alone.
  normal_ = normal && normal->Type == D3DDECLTYPE_FLOAT3 ? normal->Offset : -1;
  return D3D_OK;
}

HRESULT ID3DXSkinInfo::SetFVF(DWORD fvf) {
  D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
  if (!d3d9::DeclarationFromFvf(fvf, declaration)) return D3DERR_INVALIDCALL;
  return SetDeclaration(declaration);
}

HRESULT ID3DXSkinInfo::GetDeclaration(D3DVERTEXELEMENT9* declaration) const {
  if (!declaration) return D3DERR_INVALIDCALL;
  std::copy(declaration_.begin(), declaration_.end(), declaration);
  return D3D_OK;
}

// `bone_transforms` needs one matrix for each bone and must already include the bone's offset
// matrix, which is not applied here. Weights are used as given, without scaling their sum to 1.
HRESULT ID3DXSkinInfo::UpdateSkinnedMesh(const D3DXMATRIX* bone_transforms, const D3DXMATRIX* normal_transforms,
                                         const void* source, void* destination) const {
  if (!bone_transforms || !source || !destination) return D3DERR_INVALIDCALL;
  const auto* in = static_cast<const std::uint8_t*>(source);
  auto* out = static_cast<std::uint8_t*>(destination);
  const D3DXMATRIX* turn = normal_transforms ? normal_transforms : bone_transforms;
  for (DWORD v = 0; v < vertex_count_; ++v) {
    const std::uint8_t* from = in + static_cast<std::size_t>(v) * stride_;
    std::uint8_t* to = out + static_cast<std::size_t>(v) * stride_;
    D3DXVECTOR3 p, n(0, 0, 0);
    // Position and normal are read out before anything is written, so source and destination may
    // be the same buffer.
    std::memcpy(&p, from + position_, sizeof p);
    if (normal_ >= 0) std::memcpy(&n, from + normal_, sizeof n);
    // Without this case the empty sum would put the vertex at the origin.
    if (first_[v] == first_[v + 1]) {
      if (from != to) {
        std::memcpy(to + position_, &p, sizeof p);
        if (normal_ >= 0) std::memcpy(to + normal_, &n, sizeof n);
      }
      continue;
    }
    D3DXVECTOR3 sum_p(0, 0, 0), sum_n(0, 0, 0), moved;
    // For x = 2, a bone that moves it to 3 with weight 0.75 and one that moves it to 7 with weight
    // 0.25 give 2.25 + 1.75 = 4.
    for (DWORD i = first_[v]; i < first_[v + 1]; ++i) {
      const Influence& f = influences_[i];
      D3DXVec3TransformCoord(&moved, &p, &bone_transforms[f.bone]);
      sum_p += moved * f.weight;
      if (normal_ >= 0) {
        D3DXVec3TransformNormal(&moved, &n, &turn[f.bone]);
        sum_n += moved * f.weight;
      }
    }
    std::memcpy(to + position_, &sum_p, sizeof sum_p);
    if (normal_ >= 0) {
      // Blending shortens normals that point apart, so the length is restored; a sum of exactly
      // zero has no direction and is written as zero.
      if (D3DXVec3LengthSq(&sum_n) > 0) D3DXVec3Normalize(&sum_n, &sum_n);
      std::memcpy(to + normal_, &sum_n, sizeof sum_n);
    }
  }
  return D3D_OK;
}
