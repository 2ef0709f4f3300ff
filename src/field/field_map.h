// CFieldMap: holds one loaded X-mesh model for the field and every 3D object that shows a mesh. All
// maps sit in one list, through which a mesh already loaded under a path is found and shared. The
// same unit owns the field render state the renderer works on (FieldRenderState): the first map
// made while the list is empty clears it, and the last map to go releases its shared resources.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "device/texture/d3d_texture.h"
#include "field/model.h"
#include "platform/counted_object.h"
#include "platform/d3dx9_math.h"

class CXFileExtend;
struct SFieldDefine;

// Field flag bits beyond the material ones (see material_flag): what every first load of a mesh asks
// for.
namespace field_flag {
inline constexpr std::uint32_t kBackground = 0x1000000;
inline constexpr std::uint32_t kSkyPlane = 0x2000000;
inline constexpr std::uint32_t kUnderWater = 0x4000000;
inline constexpr std::uint32_t kGlare = 0x8000000;
inline constexpr std::uint32_t kShadowCaster = 0x10000000;
inline constexpr std::uint32_t kShadowReceiver = 0x20000000;
inline constexpr std::uint32_t kFirstLoad = kBackground | kSkyPlane | kGlare | kShadowCaster | kShadowReceiver;
}  // namespace field_flag

// The resources the field render state owns and destroys with the last map.
class FieldMaterialEffect;
class FieldShadowMap;

class CFieldMap;
// The draw hook: a stage code, the pass mask and the map; 0 stops the model drawing of that pass.
using FieldDrawHook = int (*)(int stage, std::uint32_t pass_mask, CFieldMap* map);

// A glare's direction and step counts.
struct glare_counts_t {
  std::int32_t directions = 0, steps = 0;
};

struct FieldRenderState {
  // The slots of the shared textures.
  enum texture_slot_t { kBackgroundImage, kReflect, kUnder, kSkyPlane, kScene, kGlare, kTextureSlots };

  std::uint32_t flags = 0;
  std::array<D3DTexture*, kTextureSlots> textures{};  // each an owned reference
  std::unique_ptr<FieldMaterialEffect> effect_holder;
  std::unique_ptr<FieldShadowMap> shadow_map;
  std::uint32_t pass_mask = 0;
  std::int64_t base_size = 0;  // the targets' base side at the last set-up
  FieldDrawHook hook = nullptr;
  void* hook_context = nullptr;
  D3DXVECTOR3 water_top{0, 0, 0};
  D3DXVECTOR3 water_point{0, 0, 0};
  D3DXVECTOR3 water_normal{0, 0, 0};
  D3DXPLANE water_plane{0, 0, 0, 0};
  glare_counts_t glare_bound_told;  // the counts whose bounded glare the log last told of

  FieldRenderState();
  FieldRenderState& operator=(FieldRenderState&&) noexcept;
  ~FieldRenderState();

  // Drops the textures (each slot cleared), the shadow map and the effect holder.
  void ReleaseResources();
};

// The one field render state.
FieldRenderState& GetFieldRenderState();

// What CFieldMap::LoadModel hands to the material preparation of each subset.
struct FieldLoadInfo {
  CXFileExtend* extension = nullptr;
  SFieldDefine* define = nullptr;
  std::uint32_t subset_flags = 0;
  D3DXVECTOR3 top{0, 0, 0};     // x and z summed over the water and mirror subsets, y the highest top
  D3DXVECTOR3 bottom{0, 0, 0};  // x and z summed, y the lowest bottom
  D3DXVECTOR3 normal{0, 0, 0};  // the most upward vertex normal of those subsets
  unsigned count = 0;
};

class CFieldMap : public CountedObject<> {
 public:
  CFieldMap();

  // The first map whose model's object was loaded from `path` (ignoring case), or null.
  static CFieldMap* Find(const char* path);
  // Loads the mesh of `path` into a new model of this map, preparing its materials with `extension`
  // (restored afterwards); `matrix` goes into the model's adjustment and `unique` asks for a private
  // copy of the mesh object. The first load of a mesh in the process adds its features and water
  // plane to the field render state. Null on failure.
  CModel* LoadModel(const char* path, CXFileExtend* extension, SFieldDefine* define, const D3DXMATRIX* matrix,
                    bool unique);

  // The maps in creation order.
  static const std::vector<CFieldMap*>& List();

  CModel* model = nullptr;  // an owned reference

 protected:
  ~CFieldMap() override;
};
