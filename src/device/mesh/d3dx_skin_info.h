// ID3DXSkinInfo: the skin weights of one mesh — its bones by name, each with the offset matrix that
// takes the mesh from its bind pose into the bone's space and the vertices it moves with their
// weights — and software skinning: every vertex's position and normal become the weighted sum of
// the vertex moved by each bone that holds it. Vertices read and written are laid out by the
// declaration given (SetDeclaration or SetFVF); a vertex no bone holds keeps its position and normal.
#pragma once

#include <string>
#include <vector>

#include "platform/counted_object.h"
#include "platform/d3d9/vertex_declaration.h"
#include "platform/d3dx9_math.h"

class ID3DXSkinInfo final : public CountedObject<counted::CountAtomically> {
 public:
  struct Bone {
    std::string name;  // the frame that moves the bone
    D3DXMATRIX offset;
    std::vector<DWORD> vertices;
    std::vector<float> weights;
  };

  // Skin weights over `vertex_count` vertices laid out by `declaration`. Influences naming a vertex
  // past the count are dropped.
  static HRESULT Create(DWORD vertex_count, const D3DVERTEXELEMENT9* declaration, std::vector<Bone> bones,
                        ID3DXSkinInfo** out);

  DWORD GetNumBones() const { return static_cast<DWORD>(bones_.size()); }
  DWORD GetNumVertices() const { return vertex_count_; }
  // The bone's frame name, or null past the last bone.
  const char* GetBoneName(DWORD bone) const;
  // The bone's offset matrix, or null past the last bone.
  const D3DXMATRIX* GetBoneOffsetMatrix(DWORD bone) const;
  DWORD GetNumBoneInfluences(DWORD bone) const;
  // Copies the bone's vertices and weights (room for GetNumBoneInfluences each).
  HRESULT GetBoneInfluence(DWORD bone, DWORD* vertices, float* weights) const;
  // The largest number of bones that hold one vertex.
  DWORD GetMaxVertexInfluences() const;

  // The layout the vertices of UpdateSkinnedMesh have: it must hold a FLOAT3 position.
  HRESULT SetDeclaration(const D3DVERTEXELEMENT9* declaration);
  HRESULT SetFVF(DWORD fvf);
  HRESULT GetDeclaration(D3DVERTEXELEMENT9* declaration) const;

  // Writes the skinned positions (and normals, when the layout has FLOAT3 ones) of every vertex of
  // `source` into `destination`, one matrix per bone; `normal_transforms` (the inverse transposes)
  // may be null, the bone matrices then turning the normals. Other elements are left alone.
  HRESULT UpdateSkinnedMesh(const D3DXMATRIX* bone_transforms, const D3DXMATRIX* normal_transforms, const void* source,
                            void* destination) const;

 private:
  ID3DXSkinInfo() = default;
  ~ID3DXSkinInfo() override = default;
  struct Influence {
    DWORD bone;
    float weight;
  };

  DWORD vertex_count_ = 0;
  std::vector<Bone> bones_;
  // Influences by vertex: those of vertex v are influences_[first_[v] .. first_[v + 1]).
  std::vector<DWORD> first_;
  std::vector<Influence> influences_;
  std::vector<D3DVERTEXELEMENT9> declaration_;
  DWORD stride_ = 0;
  int position_ = -1, normal_ = -1;
};

HRESULT D3DXCreateSkinInfo(DWORD vertex_count, const D3DVERTEXELEMENT9* declaration,
                           std::vector<ID3DXSkinInfo::Bone> bones, ID3DXSkinInfo** out);
