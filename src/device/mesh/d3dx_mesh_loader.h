// Loading X files (text, binary or MSZIP-compressed) into meshes. D3DXLoadMeshFromXInMemory joins
// every mesh of the file under its frames' transforms into one mesh with its materials and
// adjacency; D3DXLoadMeshHierarchyFromXInMemory hands the frames, each frame's meshes with their
// skin weights, and the animation sets to the caller's allocate-hierarchy interface, which builds
// the objects that animate and skin them. A broken file fails the load with one logged line naming
// the file and the fault.
#pragma once

#include <string>
#include <vector>

#include "device/mesh/d3dx_buffer.h"
#include "device/mesh/d3dx_mesh.h"
#include "device/xfile/x_scene.h"

// Loads every mesh of the file as one. `adjacency`: three DWORDs a face; `materials`: the
// D3DXMATERIALs (texture names inside the same buffer); `effect_instances` is given null. Above
// 65,535 vertices the mesh gets 32-bit indices whatever `options` say. `name` names the file in the
// log line of a failed load.
HRESULT D3DXLoadMeshFromXInMemory(const void* data, DWORD size, DWORD options, IDirect3DDevice9* device,
                                  LPD3DXBUFFER* adjacency, LPD3DXBUFFER* materials, LPD3DXBUFFER* effect_instances,
                                  DWORD* material_count, ID3DXMesh** mesh, const char* name = nullptr);

struct D3DXMESHCONTAINER;

struct D3DXFRAME {
  char* Name;
  D3DXMATRIX TransformationMatrix;
  D3DXMESHCONTAINER* pMeshContainer;
  D3DXFRAME* pFrameSibling;
  D3DXFRAME* pFrameFirstChild;
};

enum D3DXMESHDATATYPE : DWORD { D3DXMESHTYPE_MESH = 1 };

struct D3DXMESHDATA {
  D3DXMESHDATATYPE Type;
  ID3DXMesh* pMesh;
};

// The skin weights of one mesh, by the mesh's own vertex numbers (as the file gives them, with each
// split vertex weighted like the file vertex it came from).
struct XSkinWeights {
  DWORD max_vertex_influences = 0;
  DWORD max_face_influences = 0;
  std::vector<xfile::SkinBone> bones;
};

struct D3DXMESHCONTAINER {
  char* Name;
  D3DXMESHDATA MeshData;
  D3DXMATERIAL* pMaterials;
  void* pEffects;
  DWORD NumMaterials;
  DWORD* pAdjacency;
  void* pSkinInfo;  // what the allocator made of the skin weights, or null
  D3DXMESHCONTAINER* pNextMeshContainer;
};

// What the caller builds a loaded hierarchy with. The loader links what it gets: a frame's
// matrix, mesh containers, siblings and children; it calls Destroy* for every object it was given
// when the load fails later. Animation sets and the tick rate go to the same interface, for the
// animation controller that plays them.
class ID3DXAllocateHierarchy {
 public:
  virtual HRESULT CreateFrame(const char* name, D3DXFRAME** frame) = 0;
  // `skin` is null for a mesh without skin weights.
  virtual HRESULT CreateMeshContainer(const char* name, const D3DXMESHDATA* mesh_data, const D3DXMATERIAL* materials,
                                      const void* effect_instances, DWORD material_count, const DWORD* adjacency,
                                      const XSkinWeights* skin, D3DXMESHCONTAINER** container) = 0;
  virtual HRESULT DestroyFrame(D3DXFRAME* frame) = 0;
  virtual HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* container) = 0;
  virtual HRESULT AddAnimationSets(const std::vector<xfile::AnimationSet>& sets, DWORD ticks_per_second) = 0;

 protected:
  ~ID3DXAllocateHierarchy() = default;
};

// Loads the file's frames (under one unnamed root frame) with their meshes; each mesh of a frame
// becomes one container. Animation sets go to AddAnimationSets when the file has any.
HRESULT D3DXLoadMeshHierarchyFromXInMemory(const void* data, DWORD size, DWORD options, IDirect3DDevice9* device,
                                           ID3DXAllocateHierarchy* allocate, D3DXFRAME** root,
                                           const char* name = nullptr);
// Gives every frame and container of a loaded hierarchy back to the allocator.
HRESULT D3DXFrameDestroy(D3DXFRAME* root, ID3DXAllocateHierarchy* allocate);

namespace mesh {

// Reads and understands a whole X file; false with the reason in `error`.
bool ReadXScene(const void* data, std::size_t size, xfile::Scene* scene, std::string* error);
// Makes the device mesh of one understood mesh, with its adjacency (epsilon 0).
HRESULT MakeMesh(const xfile::Mesh& source, DWORD options, IDirect3DDevice9* device, ID3DXMesh** mesh,
                 std::vector<DWORD>* adjacency);
// The D3DXMATERIAL array of a mesh in one buffer, the texture names behind it.
ID3DXBuffer* MakeMaterialBuffer(const std::vector<xfile::Material>& materials);

}  // namespace mesh
