// The drawing properties a material extension file adds to the materials and textures of an X mesh:
// the record every material shares (SCommonMaterialExtend), one entry of the file
// (SXFileMaterialEntry: which texture or material it applies to, its blend mode, layer and flags),
// and the field map's own material record (SFieldMaterialExtend). Copying a record copies every
// field, names deeply, and takes a reference of its own on each texture; destroying it drops them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "device/texture/cube_texture.h"
#include "device/texture/d3d_texture.h"
#include "platform/counted_ref.h"

// A field the file did not set.
inline constexpr std::int32_t kMaterialUnset = 0x7FFFFFFF;

// A texture name with one value (the bump and normal maps, the cube map with its texture).
template <class Value>
struct SMaterialMapValue {
  std::string name;
  Value value{};
};

// A texture name with two values (the second texture layer).
struct SMaterialLayerValues {
  std::string name;
  std::array<float, 2> values{1.0f, 1.0f};
};

// The vertex box of a "@trans" subset: minimum and maximum corners, then two words nothing uses.
struct SMaterialTransBox {
  std::array<float, 3> minimum{};
  std::array<float, 3> maximum{};
  std::array<std::uint32_t, 2> unused{};
};

struct SCommonMaterialExtend {
  std::int32_t depth_test = kMaterialUnset;   // 0 off, 1 on, 2 w-buffer
  std::int32_t depth_write = kMaterialUnset;  // 0 off, 1 on, 2 depth only
  std::int32_t culling = kMaterialUnset;      // 1 none, 2 cw, 3 ccw, 12 cw then ccw, 13 ccw then cw
  float depth_bias = 0.0f;
  SMaterialMapValue<std::int32_t> bump_map{{}, 255};
  SMaterialMapValue<float> normal_map{{}, 0.0f};
  SMaterialLayerValues second_layer;
  std::int32_t scroll_mode = 0;  // 0, 1 or 2
  std::array<float, 3> scroll{};
  // Transparency: the file sets the value, the strength and the level; the material preparation
  // fills the box and the base alpha, the drawing keeps the current alpha of the fade.
  std::int32_t trans_value = 0;
  SMaterialTransBox trans_box;
  float trans_strength = 4.0f;
  float trans_base_alpha = 1.0f;
  float trans_level = 0.4f;
  float trans_alpha = 1.0f;
  // Frame animation: one slot per frame, filled by the field map, and the interval between frames.
  std::vector<D3DTextureRef> anime_frames;
  float anime_interval = 0.0f;
  std::array<float, 2> water{0.06f, 0.02f};
  SMaterialMapValue<CountedRef<D3DCubeTexture>> cube_map;
};

// Kinds of entry.
inline constexpr std::int32_t kMaterialEntryTexture = 1;   // opened by "@texture"
inline constexpr std::int32_t kMaterialEntryMaterial = 2;  // opened by "@material"

// Flag bits of an entry.
namespace material_flag {
inline constexpr std::uint32_t kPlain = 0x1;
inline constexpr std::uint32_t kPocket = 0x2;
inline constexpr std::uint32_t kClip = 0x4;
inline constexpr std::uint32_t kTrans = 0x8;
inline constexpr std::uint32_t kWater = 0x10;
inline constexpr std::uint32_t kReflect = 0x20;
inline constexpr std::uint32_t kMulti = 0x40;
inline constexpr std::uint32_t kBump = 0x80;
inline constexpr std::uint32_t kNormalMap = 0x100;
inline constexpr std::uint32_t kReflectionOnly = 0x200;
inline constexpr std::uint32_t kNotReflected = 0x400;
inline constexpr std::uint32_t kCubeMap = 0x800;
inline constexpr std::uint32_t kCaster = 0x1000;
inline constexpr std::uint32_t kReceiver = 0x2000;
inline constexpr std::uint32_t kEffectOnly = 0x4000;
inline constexpr std::uint32_t kNormalLight = 0x8000;
inline constexpr std::uint32_t kFogDisable = 0x10000;
inline constexpr std::uint32_t kTrace1 = 0x20000;
inline constexpr std::uint32_t kTrace2 = 0x40000;
inline constexpr std::uint32_t kTrace3 = 0x80000;
inline constexpr std::uint32_t kLightDisable = 0x100000;
inline constexpr std::uint32_t kWaterBelow = 0x4000000;
inline constexpr std::uint32_t kDefault = kPlain | kCaster | kReceiver;
}  // namespace material_flag

// Blend modes, the words "none" to "sub" after "@blend".
enum material_blend_t : std::int32_t {
  kBlendNone = 0,
  kBlendCopy = 1,
  kBlendCopyA = 2,
  kBlendCopyM = 3,
  kBlendMask = 4,
  kBlendStep = 5,
  kBlendMulti = 6,
  kBlendAnti = 7,
  kBlendAlpha0 = 8,
  kBlendAlpha = 9,
  kBlendAlpha2 = 10,
  kBlendAlpha3 = 11,
  kBlendAdd0 = 12,
  kBlendAdd = 13,
  kBlendSub = 14,
};

struct SXFileMaterialEntry : SCommonMaterialExtend {
  std::int32_t kind = kMaterialEntryTexture;
  std::string name;  // the texture file name or material name the entry applies to
  std::int32_t blend = kBlendCopy;
  std::int32_t layer = 0;  // 0 to 15
  std::uint32_t flags = material_flag::kDefault;
};

// The base of the field map's material records.
struct _SMaterialExtend {
  _SMaterialExtend() = default;
  _SMaterialExtend(const _SMaterialExtend&) = default;
  _SMaterialExtend& operator=(const _SMaterialExtend&) = default;
  virtual ~_SMaterialExtend() = default;
};

// The field map's record of one material: the shared properties and what the preparation adds.
struct SFieldMaterialExtend : _SMaterialExtend, SCommonMaterialExtend {
  std::int32_t draw_category = 1;           // the subset's own, set by the material preparation
  std::vector<std::uint32_t> saved_colors;  // the vertex colours of a "@bump" subset (none at first)
  // The normal map, loaded when first drawn; a slot of its own, apart from the second layer's.
  D3DTextureRef normal_texture;
  std::int32_t reserved = 0;
};
