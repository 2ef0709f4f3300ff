// The frames and mesh containers of a loaded X model. D3DFrame numbers each frame of its hierarchy,
// so that every object playing the hierarchy keeps its own matrices by that number. D3DMesh is one
// mesh of a frame: the device mesh, its materials with a texture each (shared, loaded from the X
// file's folder), its skin weights when it has any, and the slots the model instances fill.
// Containers are shared by every duplicate of an object.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "device/mesh/d3dx_mesh_loader.h"
#include "device/mesh/d3dx_skin_info.h"
#include "device/texture/d3d_texture.h"

struct SModelSubset;

struct D3DFrame : D3DXFRAME {
  int index = 0;  // depth-first number in the hierarchy (the root is 0)
};

// Owns its name (new[]), mesh, skin weights and textures.
struct D3DMesh : D3DXMESHCONTAINER {
  D3DMesh();
  ~D3DMesh();
  D3DMesh(const D3DMesh&) = delete;
  D3DMesh& operator=(const D3DMesh&) = delete;

  // Every vertex colour becomes its colour as loaded with alpha = loaded alpha × alpha ÷ 255 (alpha
  // clamped to 0..255). A mesh without colours is first cloned with a COLOR0 element whose colours
  // start white. Runs the queued skinning jobs and waits for the running ones, which read the mesh.
  HRESULT SetAlpha(int alpha);
  // The same colour element and loaded colours, each vertex's alpha = loaded alpha × factor(its
  // position) with the factor clamped to 0..1, truncated (a gradient over the mesh).
  HRESULT SetAlphaByPosition(const std::function<float(const D3DXVECTOR3&)>& factor);

  ID3DXMesh* Mesh() const { return MeshData.pMesh; }
  ID3DXSkinInfo* Skin() const { return static_cast<ID3DXSkinInfo*>(pSkinInfo); }

  int index = 0;                           // number among the containers of its hierarchy
  std::vector<D3DXMATERIAL> materials;     // pMaterials points here
  std::vector<std::string> texture_names;  // the materials' file names
  std::vector<D3DTexture*> textures;       // per material, null when none or not loaded
  std::vector<DWORD> adjacency;            // pAdjacency points here
  std::vector<int> bone_frames;            // per bone, the number of the frame that moves it (-1: none)

  // Filled by the model instances.
  DWORD attribute_count = 0;
  D3DXATTRIBUTERANGE* attribute_table = nullptr;
  void** material_slots = nullptr;
  SModelSubset* subsets = nullptr;
  int subset_uses = 0;

 private:
  std::vector<D3DCOLOR> loaded_colors_;  // the vertex colours before the first SetAlpha
  bool colors_kept_ = false;
};
