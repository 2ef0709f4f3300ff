// Effect assets: pictures loaded by name from the effect image folder and shared through the texture
// list, X meshes from the object and enemy mesh folders, and the resource list in which an effect
// keeps what it preloads so that its particles find it loaded. Each load shrinks pictures by 2 to the
// power of a graphics setting ("FieldReduce", or "CharReduce" for LoadEffectTextureAs); the divisor is
// 1 again after every load.
#pragma once

#include <vector>

#include "device/object/d3d_object.h"
#include "device/texture/d3d_texture.h"

// A counted reference to a D3DObject.
class D3DObjectPtr {
 public:
  D3DObjectPtr() = default;
  explicit D3DObjectPtr(D3DObject* object) : object_(object) {}
  D3DObjectPtr(D3DObjectPtr&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  D3DObjectPtr& operator=(D3DObjectPtr&& other) noexcept;
  D3DObjectPtr(const D3DObjectPtr&) = delete;
  D3DObjectPtr& operator=(const D3DObjectPtr&) = delete;
  ~D3DObjectPtr() { Release(); }

  // One reference less; the object goes with its last one.
  void Release();
  D3DObject* get() const { return object_; }

 private:
  D3DObject* object_ = nullptr;
};

// A picture of the effect folder by name (a name starting with a backslash or with a drive colon is a
// path as it stands): a loaded one gets one more reference, else it loads shared. False on failure,
// with *out null.
bool LoadEffectTexture(D3DTexture** out, const char* name);
// Through the effect folder, in the format GetEffectTextureFormat chooses, under "CharReduce".
bool LoadEffectTextureAs(D3DTexture** out, const char* name);
// The texture format for the picture file: its own format as its header gives it (read from its first
// 2048 bytes, else from the whole file), adapted to the back-buffer format.
D3DFORMAT GetEffectTextureFormat(const char* path);
// An X mesh by name: the loaded object of `shared_name` with one more reference, or "mesh\obj" (else
// "mesh\enemy") loaded and, with a shared name, named so.
bool LoadEffectMesh(D3DObject** out, const char* name, const char* shared_name);

// What an effect keeps loaded while it lives: one counted reference per entry.
class EffectResourceList {
 public:
  EffectResourceList() = default;
  EffectResourceList(const EffectResourceList&) = delete;
  EffectResourceList& operator=(const EffectResourceList&) = delete;
  ~EffectResourceList() { Clear(); }

  // Loads the picture as effect constructors preload it and keeps it; false when it does not load.
  // The divisor is 1 again afterwards.
  bool PreloadTexture(const char* name);
  // Releases every reference and empties both lists.
  void Clear();

  std::vector<D3DTexture*> textures;
  std::vector<D3DObjectPtr> meshes;
};

// The runtime's own list, cleared by ClearAllEffects.
EffectResourceList& effect_resources();
